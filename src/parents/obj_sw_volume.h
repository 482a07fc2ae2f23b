// Parents' corner: the volume switch, as a toy phone has one: normal, or every sound the app
// plays kQuietDb softer. Stored in "mod.ini", normal by default.
#pragma once

#include "parents/obj_switch.h"

namespace db {

class obj_sw_volume : public obj_switch {
public:
    DB_KIND(obj_sw_volume)

protected:
    bool stored() override;  // on: normal
    void store(bool on) override;
    Words label() const override { return {"Громкость звуков", "Sound volume"}; }
    Words on_word() const override { return {"Обычная", "Normal"}; }
    Words off_word() const override { return {"Тихая", "Quiet"}; }
};

}  // namespace db
