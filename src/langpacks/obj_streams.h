// Releases the audio streams whose deferred release never ran: a screen change drops
// every pending deferred call, and without a scheduler none is made.
#pragma once

#include <vector>

#include "core/element.h"

namespace db {

class obj_streams : public Element {
public:
    DB_KIND(obj_streams)
    struct Kept {
        int stream = 0;
        int due = 0;          // frame from which it may go
        bool orphaned = false;  // its deferred release is gone
    };
    std::vector<Kept> kept;

    // Notes a playing stream (making the keeper on first use).
    static void keep(Game& g, int stream, int due, bool orphaned);
    // The stream was released by its deferred call.
    static void forget(Game& g, int stream);

    void on_create() override;
    void on_screen_leave() override;
    void on_update() override;
    void draw() const override {}
    int quiet_frames() const override;
    DB_FIELDS(kept)
};

inline void write_field(FieldSink& s, const obj_streams::Kept& k) {
    write_tuple(s, k.stream, k.due, k.orphaned);
}

}  // namespace db
