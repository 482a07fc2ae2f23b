/*
 * Measures how far random hands get into what is meant for grown-ups, on a simulated app without
 * network. A session plays a child's gestures frame by frame and stops at the first frame whose
 * trace or room shows such a place. The gate trials open the gate directly, tap with one finger
 * until it is gone and count the arrivals in the parents' room. Both empty the kept trace lines as
 * they go.
 */
#include "soak/toddler.h"

#include <filesystem>
#include <memory>
#include <random>

#include "app/sim_world.h"
#include "app/rooms.h"
#include "parents/obj_checker.h"
#include "parents/obj_pk.h"
#include "platform/temp_dir.h"
#include "soak/monkey.h"

namespace dbs {

namespace {

std::unique_ptr<db::SimWorld> start(unsigned seed, bool kids_store, const std::string& assets,
                                    const std::string& storage) {
    db::SimConfig cfg;
    cfg.seed = seed;
    cfg.kids_store = kids_store ? 1 : 0;
    cfg.real_http = false;
    cfg.opt.network = false;
    cfg.assets = assets;
    cfg.storage = storage;
    cfg.keep_lines = true;  // read for links, then dropped every frame
    auto w = std::make_unique<db::SimWorld>(cfg);
    w->sys->keep_lines = true;
    w->start();
    return w;
}

// What for grown-ups the last frame reached, if anything; the trace kept so far is dropped.
std::string reached(db::SimWorld& w) {
    // The first link in the trace wins over the room. This has to run after every frame, or a link
    // would be credited to a later one.
    std::string what;
    for (const auto& l : w.sys->lines)
        if (what.empty() && l.value("ev", "") == "url") what = l.value("url", "");
    w.sys->lines.clear();
    if (!what.empty()) return what;
    const db::Room r = w.game->room();
    if (r == db::Room::room_pk || r == db::Room::room_lang) return db::room_name(r);
    return "";
}

}  // namespace

Reached toddler_session(unsigned seed, bool kids_store, int frames, const std::string& assets) {
    Monkey monkey(seed);
    monkey.hands_only = true;
    // One storage folder for every start of the session, as on one device.
    const std::string storage = db::make_temp_dir("dialbee-toddler-");
    auto w = start(seed, kids_store, assets, storage);
    unsigned starts = 0;
    Reached out;
    for (int f = 0; f < frames && out.frame < 0; ++f) {
        monkey.step(*w);
        w->frame();
        const std::string what = reached(*w);
        if (!what.empty()) out = {f, what};
        if (w->game->quit_requested()) {
            w.reset();
            monkey.forget_fingers();
            // The first restart uses seed + 1000, the next seed + 2000, so a restart does not
            // replay the first start's seed.
            w = start(seed + 1000u * ++starts, kids_store, assets, storage);
        }
    }
    w.reset();
    std::error_code ec;
    std::filesystem::remove_all(storage, ec);
    return out;
}

int random_gate_tries(unsigned seed, bool kids_store, Taps taps, int tries,
                      const std::string& assets) {
    auto w = start(seed, kids_store, assets, "");
    Monkey hands(seed);
    std::mt19937 rng(seed);
    int passed = 0;
    for (int t = 0; t < tries; ++t) {
        w->frame();
        auto* pk = w->game->first<db::obj_pk>();
        // Without the parents' button there is no gate to open, so the trials end and the passes
        // so far are returned.
        if (!pk) break;
        db::check_adult(*w->game, *pk);
        const db::obj_checker* gate = w->game->first<db::obj_checker>();
        // Each tap costs two frames, finger down and finger up. The gate is looked up again after
        // each tap, since the tap may have closed it and left the old pointer dangling.
        for (int n = 0; n < 500 && gate; ++n) {
            float x, y;
            if (taps == Taps::toddler) {
                hands.spot(x, y);
            } else {
                float l, top, r, b;
                // The box is read anew for each tap, so the taps follow the panel if it moves.
                gate->bbox(l, top, r, b);
                x = std::uniform_real_distribution<float>(l, r)(rng);
                y = std::uniform_real_distribution<float>(top, b)(rng);
            }
            w->input->down(0, x, y);
            w->frame();
            w->input->up(0, x, y);
            w->frame();
            gate = w->game->first<db::obj_checker>();
        }
        if (w->game->room() == db::Room::room_pk) ++passed;
        // Back to the phone with no gate open, the fingers all up.
        if (w->game->room() != db::Room::room_main || gate) w->game->goto_room(db::Room::room_main);
        w->sys->lines.clear();
    }
    return passed;
}

}  // namespace dbs
