// Shared by the voice-pack tests: the whole app on the sim backend talking to the real
// local servers over loopback, and what the tests look at (flags, stored files, the bar).
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/game.h"
#include "core/util.h"
#include "langpacks/obj_btn_get_list.h"
#include "langpacks/obj_english.h"
#include "langpacks/obj_file.h"
#include "phone/obj_btn.h"
#include "net/server_fixture.h"
#include "platform/wav.h"
#include "support/fixture.h"

namespace dbt {

inline std::string wav_of(int n, int rate = 22050) {
    std::vector<int16_t> s(static_cast<size_t>(n), 1000);
    return db::wav_bytes(s, rate);
}

struct PacksOptions {
    bool network = true;
    std::vector<std::string> server_args;  // --fault ..., --lang-list ..., --data ...
    db::PlatformKind kind = db::PlatformKind::windows;
    std::string lang = "ru";  // a Russian device reads the messages as the log writes them
    int kids_store = -1;      // the variant under test unless pinned (0 for the ads' own)
    std::string storage;      // the storage folder ("" a new temporary one)
};

inline PacksOptions offline() {
    PacksOptions o;
    o.network = false;
    return o;
}
inline PacksOptions serving(std::vector<std::string> args) {
    PacksOptions o;
    o.server_args = std::move(args);
    return o;
}

// A booted world whose requests go to its own dialbee-servers.
class PacksWorld {
public:
    explicit PacksWorld(PacksOptions o = {})
        : log_(tmp_.file("servers.log")), srv(with_log(o.server_args)), a(config(o)) {}

    PacksWorld& boot() {
        a.boot();
        a.frames(1);
        return *this;
    }
    db::Game& g() { return a.g(); }
    db::Storage& st() { return *a.w->storage; }
    void go(db::Room r) {
        g().goto_room(r);
        a.frames(1);
    }
    bool until(const std::function<bool()>& done, int max_seconds = 30) {
        return a.frames_until(done, max_seconds);
    }
    // The picker opened from the main screen, its list answered or refused.
    bool open_picker() {
        go(db::Room::room_lang);
        return until([&] {
            auto* l = g().first<db::obj_btn_get_list>();
            return l && l->list_handle.none();
        }) && (a.frames(1), true);
    }
    // The ads controller's start-up exchange has ended (its last request answered), so
    // every request in flight from now on is the packs'.
    bool ads_settled() {
        if (g().settings.kids_store) return true;  // it asks for nothing
        return until([&] { return !answered("reg_ads.php").empty(); });
    }
    // From a press on a flag to the main screen again, downloads and all.
    bool back_on_main() {
        return until([&] { return a.room() == db::Room::room_main; });
    }

    std::vector<db::obj_english*> flags() {
        std::vector<db::obj_english*> out;
        g().each<db::obj_english>([&](db::obj_english& f) { out.push_back(&f); });
        return out;
    }
    std::vector<std::string> flag_codes() {
        std::vector<std::string> out;
        for (auto* f : flags()) out.push_back(f->code);
        return out;
    }
    db::obj_english* flag(const std::string& code) {
        for (auto* f : flags())
            if (f->code == code) return f;
        return nullptr;
    }
    // A real tap on the flag of this code.
    bool tap_flag(const std::string& code) {
        auto* f = flag(code);
        if (!f) return false;
        a.tap(f->x, f->y);
        return true;
    }
    void put(const std::string& name, const std::string& body) { st().write(name, body); }
    std::string lang_ini() {
        db::Ini ini(g(), "lang.ini");
        return ini.read_text("main", "lang", "<none>");
    }
    // Every file below the storage folder, temporaries included.
    std::vector<std::string> stored() {
        std::vector<std::string> out;
        std::error_code ec;
        for (auto& e : std::filesystem::recursive_directory_iterator(st().root(), ec))
            if (e.is_regular_file())
                out.push_back(std::filesystem::relative(e.path(), st().root()).generic_string());
        std::sort(out.begin(), out.end());
        return out;
    }
    std::vector<std::string> stored_under(const std::string& folder) {
        std::vector<std::string> out;
        for (auto& f : stored())
            if (f.rfind(folder + "/", 0) == 0) out.push_back(f);
        return out;
    }
    // Requests sent (trace "http") and answers delivered ("http_done") whose address
    // contains this text.
    std::vector<db::json> sent(const std::string& part) { return with_url("http", part); }
    std::vector<db::json> answered(const std::string& part) { return with_url("http_done", part); }
    std::vector<db::json> with_url(const std::string& ev, const std::string& part) {
        std::vector<db::json> out;
        for (auto& l : a.events(ev))
            if (l.value("url", "").find(part) != std::string::npos) out.push_back(l);
        return out;
    }
    std::vector<std::string> dialogs() {
        std::vector<std::string> out;
        for (auto& l : a.events("dialog")) out.push_back(l.value("text", ""));
        return out;
    }
    // Requests the server received: (path, raw query).
    std::vector<std::pair<std::string, std::string>> server_log() {
        std::vector<std::pair<std::string, std::string>> out;
        for (auto& j : server_lines())
            if (j.contains("method")) out.emplace_back(j.value("path", ""), j.value("raw", ""));
        return out;
    }
    // The server has given a stalled request for this path its late answer.
    bool stall_ended(const std::string& path) {
        for (auto& j : server_lines())
            if (j.value("stall_ended", "") == path) return true;
        return false;
    }
    // The filled piece of the loading bar in the last frame drawn, -1 when none.
    float bar_width() {
        for (auto& c : a.w->gfx->calls)
            if (c.op == "part" && c.name == "spr_bar" && c.frame == 1) return c.w;
        return -1;
    }

private:
    std::vector<db::json> server_lines() {
        std::vector<db::json> out;
        std::ifstream in(log_);
        for (std::string line; std::getline(in, line);) {
            auto j = db::json::parse(line, nullptr, false);
            if (j.is_object()) out.push_back(std::move(j));
        }
        return out;
    }
    TempDir tmp_;
    std::string log_;
    std::vector<std::string> with_log(std::vector<std::string> args) {
        args.push_back("--log");
        args.push_back(log_);
        return args;
    }
    db::SimConfig config(const PacksOptions& o) {
        db::SimConfig c;
        c.opt.network = o.network;
        c.opt.kind = o.kind;
        c.opt.lang = o.lang;
        c.kids_store = o.kids_store;
        c.storage = o.storage;
        c.voice_server = srv.voice();
        c.ads_server = srv.root();
        return c;
    }

public:
    dbtest::ServerProcess srv;
    App a;
};

// A tap on the keypad's key of this digit in the spoken-digits mode: the files it played.
inline std::vector<std::string> files_spoken(App& a, int digit) {
    a.app().snd_mode = 2;
    db::obj_btn* key = nullptr;
    a.g().each<db::obj_btn>([&](db::obj_btn& b) { if (b.numb == digit) key = &b; });
    float l = 0, t = 0, r = 0, b = 0;
    if (!key || !key->bbox(l, t, r, b)) return {"<no key " + std::to_string(digit) + ">"};
    size_t m = a.mark();
    a.tap((l + r) / 2, (t + b) / 2);
    std::vector<std::string> played;
    for (auto& e : a.events_since(m, "sound"))
        if (e.contains("file")) played.push_back(e["file"]);
    return played;
}

inline std::vector<std::string> digits(const std::string& ext) {
    std::vector<std::string> out;
    for (int d = 0; d <= 9; ++d) out.push_back(std::to_string(d) + "." + ext);
    return out;
}

// A file with this text, for the server's --lang-list and the like.
inline std::string text_file(const TempDir& d, const std::string& name, const std::string& text) {
    std::ofstream(d.file(name), std::ios::binary) << text;
    return d.file(name);
}

}  // namespace dbt
