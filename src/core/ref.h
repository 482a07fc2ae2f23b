// A reference to an element across frames: the element's serial, looked up each time it is
// used, so it can never dangle. It gives nothing once the element is removed, or when the
// element there is not of the kind asked for.
#pragma once

#include "core/game.h"

namespace db {

template <class T = Element>
class Ref {
public:
    Ref() = default;
    explicit Ref(const T* e) : serial_(e ? e->serial : -1) {}

    T* get(Game& g) const {
        return serial_ < 0 ? nullptr : dynamic_cast<T*>(g.by_serial(serial_));
    }
    int serial() const { return serial_; }  // -1 for none; what a state dump shows

private:
    int serial_ = -1;
};

template <class T>
void write_field(FieldSink& s, const Ref<T>& r) {
    s.whole(r.serial());
}

}  // namespace db
