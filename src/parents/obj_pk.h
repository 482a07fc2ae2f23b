// The parents' button: rides with the drawer and opens the parental gate.
#pragma once

#include "core/base_kinds.h"

namespace db {

class obj_pk : public obj_btn_dummy2 {
public:
    DB_KIND(obj_pk)
    void on_create() override;
    void on_update() override;
    void on_resize(const View& before) override;
    void on_press() override;
    void action(int n) override;  // 0: the gate was answered right
    // Out with the drawer it lies over key 4 (the language button over key 7): a grown-up's
    // press here must not also type the key beneath.
    bool covers_touches() const override { return true; }
};

}  // namespace db
