// Parents' corner: the store page of the maker's other apps.
#pragma once

#include "core/base_kinds.h"

namespace db {

class obj_other : public obj_multitouchable {
public:
    DB_KIND(obj_other)
    void on_create() override;
    void on_release() override;
};

// 1 when the voice language is Russian: the frame of the parents' corner pictures.
int loc_ind(Game& g);

}  // namespace db
