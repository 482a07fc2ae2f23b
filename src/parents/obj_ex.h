// The exit prompt: a second back key within three seconds leaves the app.
#pragma once

#include "core/element.h"

namespace db {

class obj_ex : public Element {
public:
    DB_KIND(obj_ex)
    enum { t_prompt = 0 };  // timer: the prompt's time on screen
    int exitable = 0;  // the prompt shows; a back key now leaves
    void on_create() override;
    void on_back() override;
    void on_timer(int n) override;
    void draw() const override;
    DB_FIELDS(exitable)
};

}  // namespace db
