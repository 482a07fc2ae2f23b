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

// 1 on a device set to Russian: the frame of the parents' corner pictures.
int loc_ind(Game& g);

}  // namespace db
