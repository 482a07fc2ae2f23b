// The call and message screens on the sim backend, with a sound manifest of known lengths
// (a voice of 2 s, as the call timings are easiest to read with), entered straight from the
// phone, and helpers to read sound and screen frames out of the trace.
#pragma once

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/game.h"
#include "support/fixture.h"

namespace callst {

using db::json;

inline constexpr double kVoice = 2.0, kCallEnd = 0.75, kClick = 0.25;

struct CallsTest : ::testing::Test {
    dbt::TempDir sounds;
    std::unique_ptr<dbt::App> a;
    int entered = -1;  // frame stamp of the screen entered by open()

    void write_sounds() {
        json m = json::object();
        auto add = [&](const std::string& n, double s) { m[n] = {{"file", n + ".wav"}, {"seconds", s}}; };
        for (int i = 0; i < 18; ++i) add("snd_l" + std::to_string(i), kVoice);
        for (int i = 0; i <= 9; ++i) add("en_" + std::to_string(i), 0.5);
        for (int i = 1; i <= 10; ++i) add("snd_note" + std::to_string(i), 0.5);
        add("snd_calling", 2.5);
        add("snd_incoming", 2.4);
        add("snd_receiver", kClick);
        add("snd_call_end", kCallEnd);
        add("snd_sms", 1.0);
        add("snd_beep", 0.5);
        for (const char* n : {"snd_clock", "snd_bat1", "snd_bat2", "snd_click"}) add(n, 0.3);
        std::ofstream(sounds.file("sounds.json")) << m.dump();
    }

    // Boots on the phone and opens a screen with call_id set; ends on its first frame
    // not yet run.
    dbt::App& open(db::Room r, int call_id = 4) {
        write_sounds();
        db::SimConfig cfg;
        cfg.opt.sound_dir = sounds.path();
        a = std::make_unique<dbt::App>(cfg);
        a->boot();
        a->frames(1);
        g().app.call_id = call_id;
        g().goto_room(r);
        a->frames(1);
        entered = a->frame();
        return *a;
    }

    db::Game& g() { return a->g(); }
    template <class T>
    T* first() { return a->first<T>(); }

    // Frame stamps of the trace lines of one kind that carry this name, in order.
    std::vector<int> frames_of(const std::string& ev, const std::string& name = "") {
        std::vector<int> out;
        for (auto& l : a->events(ev))
            if (name.empty() || l.value("name", "") == name || l.value("text", "") == name ||
                l.value("op", "") == name)
                out.push_back(l["f"].get<int>());
        return out;
    }
    int first_frame(const std::string& ev, const std::string& name = "") {
        auto v = frames_of(ev, name);
        return v.empty() ? -1 : v.front();
    }
    // Frame stamps of stop_all.
    std::vector<int> stop_alls() {
        std::vector<int> out;
        for (auto& l : a->events("sound_stop"))
            if (l.value("stop_all", false)) out.push_back(l["f"].get<int>());
        return out;
    }
    // Runs frames until the screen is no longer r, at most limit; gives the frames run.
    int run_while_on(db::Room r, int limit) {
        for (int i = 1; i <= limit; ++i) {
            a->frames(1);
            if (a->room() != r) return i;
        }
        return -1;
    }
    static void centre(const db::Element& e, float& x, float& y) {
        float l, t, r, b;
        if (!e.bbox(l, t, r, b)) {
            x = e.x;
            y = e.y;
            return;
        }
        x = (l + r) / 2;
        y = (t + b) / 2;
    }
    // Gives an element a box of a known size around its place, whatever picture it has.
    static void give_box(db::Element& e, float w, float h) {
        static std::vector<std::unique_ptr<db::SpriteDef>> boxes;
        auto s = std::make_unique<db::SpriteDef>();
        s->name = e.sprite ? e.sprite->name : "box";
        s->w = w;
        s->h = h;
        s->xo = w / 2;
        s->yo = h / 2;
        s->frames = e.sprite ? e.sprite->frames : 1;
        e.sprite = s.get();
        boxes.push_back(std::move(s));
    }
};

}  // namespace callst
