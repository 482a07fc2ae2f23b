// A switch of the parents' corner: its picture (on: green, knob right), a label above it and
// the word for its state beside it, in the device's language. A press flips it and stores
// the choice at once.
#pragma once

#include "core/base_kinds.h"

namespace db {

class obj_switch : public obj_multitouchable {
public:
    DB_KIND(obj_switch)
    int on = 1;
    void on_create() override;
    void on_press() override;
    void draw() const override;
    DB_FIELDS(on)

protected:
    struct Words {
        const char *ru, *en;
    };
    virtual bool stored() = 0;
    virtual void store(bool on) = 0;
    // The label: one line, or two split at "#".
    virtual Words label() const = 0;
    virtual Words on_word() const { return {"Вкл.", "On"}; }
    virtual Words off_word() const { return {"Выкл.", "Off"}; }
};

}  // namespace db
