// The main screen on the sim backend, with a sound manifest of known lengths, and touches
// aimed at the elements themselves (their box centres), whatever size their pictures have.
#pragma once

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/game.h"
#include "phone/obj_btn.h"
#include "parents/obj_panel.h"
#include "phone/obj_dialer.h"
#include "support/fixture.h"

namespace phonet {

using db::json;

inline constexpr double kSongSeconds = 30;  // longer than the 20 s idle time

struct PhoneTest : ::testing::Test {
    dbt::TempDir sounds;
    std::unique_ptr<dbt::App> a;

    void write_sounds() {
        json m = json::object();
        auto add = [&](const std::string& n, double s) { m[n] = {{"file", n + ".wav"}, {"seconds", s}}; };
        for (int i = 1; i <= 10; ++i) add("snd_note" + std::to_string(i), 0.5);
        for (int i = 0; i <= 9; ++i) {
            add("snd_" + std::to_string(i), 0.5);
            add("en_" + std::to_string(i), 0.5);
        }
        for (int i = 0; i < 18; ++i) add("snd_l" + std::to_string(i), 1.5);
        for (int i = 1; i <= 6; ++i) add("snd_song" + std::to_string(i), kSongSeconds);
        for (const char* n : {"snd_clock", "snd_bat1", "snd_bat2", "snd_click", "snd_calling",
                              "snd_incoming", "snd_receiver", "snd_call_end", "snd_sms", "snd_beep"})
            add(n, 0.5);
        std::ofstream(sounds.file("sounds.json")) << m.dump();
    }

    dbt::App& boot(db::SimConfig cfg = {}) {
        write_sounds();
        cfg.opt.sound_dir = sounds.path();
        a = std::make_unique<dbt::App>(cfg);
        a->boot();
        a->frames(1);
        return *a;
    }
    // At start the side drawer stands out over the left column of keys (2 s) and keeps
    // their presses; tests that press those keys wait until it has shut.
    void wait_drawer_shut() { a->drawer_shut(); }

    db::Game& g() { return a->g(); }
    db::obj_dialer& dialer() { return *a->first<db::obj_dialer>(); }
    db::obj_btn* key(int d) {
        db::obj_btn* k = nullptr;
        g().each<db::obj_btn>([&](db::obj_btn& b) {
            if (b.numb == d) k = &b;
        });
        return k;
    }
    static void centre(const db::Element& e, float& x, float& y) {
        float l, t, r, b;
        e.bbox(l, t, r, b);
        x = (l + r) / 2;
        y = (t + b) / 2;
    }
    // Finger f down on the element; runs the frame in which the press is dispatched.
    void press(const db::Element& e, int f = 0) {
        float x, y;
        centre(e, x, y);
        a->down(f, x, y);
        a->frames(1);
    }
    void release(int f = 0) {
        a->up(f);
        a->frames(1);
    }
    void tap(const db::Element& e) {
        press(e);
        release();
    }
    template <class T>
    void tap() { tap(*a->first<T>()); }
    void type(const std::string& digits) {
        for (char c : digits) tap(*key(c - '0'));
    }
    // Names of the sounds started since a mark of the trace.
    std::vector<std::string> sounds_since(size_t mark) {
        std::vector<std::string> out;
        for (auto& l : a->events_since(mark, "sound"))
            out.push_back(l.contains("name") ? l["name"].get<std::string>() : "file:" + l.value("file", ""));
        return out;
    }
    // The pictures of a sprite drawn in the last frame, in drawing order.
    std::vector<db::SimGraphics::Call> drawn(const std::string& name) {
        std::vector<db::SimGraphics::Call> out;
        for (auto& c : a->w->gfx->calls)
            if (c.op == "sprite" && c.name == name) out.push_back(c);
        return out;
    }
    std::string playing_song() {
        for (int v = 1; v <= 6; ++v)
            if (g().p.audio->is_playing_name("snd_song" + std::to_string(v))) return "snd_song" + std::to_string(v);
        return "";
    }
};

}  // namespace phonet
