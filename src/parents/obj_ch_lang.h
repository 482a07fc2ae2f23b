// The language button: the current voice language's flag; leads to the language picker.
#pragma once

#include "parents/obj_pk.h"

namespace db {

// Rides with the drawer and sits behind the parental gate like the parents' button: the
// picker can start downloads.
class obj_ch_lang : public obj_pk {
public:
    DB_KIND(obj_ch_lang)
    void on_create() override;
    void on_screen_enter() override;
    void action(int n) override;  // 0: the gate was answered right
};

}  // namespace db
