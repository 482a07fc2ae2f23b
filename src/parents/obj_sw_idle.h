// Parents' corner: the switch for the calls and messages that come when the phone is left
// alone (the dialer's idle call). Stored in "mod.ini", on by default.
#pragma once

#include "parents/obj_switch.h"

namespace db {

class obj_sw_idle : public obj_switch {
public:
    DB_KIND(obj_sw_idle)

protected:
    bool stored() override;
    void store(bool on) override;
    Words label() const override {
        return {"Звонки и сообщения,#когда телефон лежит без дела",
                "Calls and messages when#the phone is left alone"};
    }
};

}  // namespace db
