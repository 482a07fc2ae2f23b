// Parents' corner: the way to the family's recorder, "Our voice".
#pragma once

#include "core/base_kinds.h"

namespace db {

class obj_our_voice : public obj_multitouchable {
public:
    DB_KIND(obj_our_voice)
    void on_create() override;
    void on_release() override;
};

}  // namespace db
