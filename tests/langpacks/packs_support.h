// Shared by the voice-pack tests: an HTTP client whose answers the test gives, WAV bytes,
// and a world booted with it.
#pragma once

#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/game.h"
#include "core/util.h"
#include "langpacks/obj_btn_get_list.h"
#include "langpacks/obj_english.h"
#include "langpacks/obj_file.h"
#include "platform/wav.h"
#include "support/fixture.h"

namespace dbt {

// Answers exactly what the test tells it to, when it tells it to.
class ScriptedHttp : public db::Http {
public:
    struct Request {
        int handle;
        std::string url, dest;  // dest empty for text requests
    };
    explicit ScriptedHttp(db::Storage& st) : st_(st) {}
    int get_text(const std::string& url) override {
        requests.push_back({next_, url, ""});
        return next_++;
    }
    int get_file(const std::string& url, const std::string& dest) override {
        requests.push_back({next_, url, dest});
        return next_++;
    }
    void poll(std::vector<db::HttpEvent>& out) override {
        for (auto& e : due_) out.push_back(e);
        due_.clear();
    }
    // Text answers.
    void text(int h, const std::string& body, int code = 200) {
        due_.push_back({h, 0, body, url_of(h), code, -1});
    }
    void fail(int h, int status = -1) { due_.push_back({h, status, "", url_of(h), -1, -1}); }
    // A file answer: optional progress report with the announced length, the body saved
    // under its name (the real client renames on completion), then the completion.
    void file(int h, const std::string& body, int code = 200, long long announced = -2) {
        if (announced == -2) announced = static_cast<long long>(body.size());
        const Request* r = find(h);
        if (announced >= 0) due_.push_back({h, 1, r->dest, r->url, code, announced});
        st_.write(r->dest, body);
        due_.push_back({h, 0, r->dest, r->url, code, announced});
    }
    const Request* find(int h) const {
        for (auto& r : requests)
            if (r.handle == h) return &r;
        return nullptr;
    }
    std::string url_of(int h) const {
        auto* r = find(h);
        return r ? r->url : "";
    }
    std::vector<Request> files() const {
        std::vector<Request> out;
        for (auto& r : requests)
            if (!r.dest.empty()) out.push_back(r);
        return out;
    }
    const Request& last() const { return requests.back(); }
    std::vector<Request> requests;

private:
    db::Storage& st_;
    std::vector<db::HttpEvent> due_;
    int next_ = 100;
};

inline std::string wav_of(int n, int rate = 22050) {
    std::vector<int16_t> s(static_cast<size_t>(n), 1000);
    return db::wav_bytes(s, rate);
}

inline db::SimConfig packs_config(bool network = true) {
    db::SimConfig c;
    c.opt.network = network;
    c.real_http = false;
    c.voice_server = "http://127.0.0.1:9/num_ogg_loc/";
    return c;
}

// A booted world whose requests the test answers.
struct PacksWorld {
    App a;
    ScriptedHttp http;
    explicit PacksWorld(db::SimConfig cfg = packs_config()) : a(cfg), http(*a.w->storage) {
        a.w->platform.http = &http;
    }
    PacksWorld& boot() {
        a.boot();
        a.frames(1);
        return *this;
    }
    db::Storage& st() { return *a.w->storage; }
    void go(db::Room r) {
        a.g().goto_room(r);
        a.frames(1);
    }
    std::vector<db::obj_english*> flags() {
        std::vector<db::obj_english*> out;
        a.g().each<db::obj_english>([&](db::obj_english& f) { out.push_back(&f); });
        return out;
    }
    std::vector<std::string> flag_codes() {
        std::vector<std::string> out;
        for (auto* f : flags()) out.push_back(f->code);
        return out;
    }
    void put(const std::string& name, const std::string& body) { st().write(name, body); }
    std::string lang_ini() {
        db::Ini ini(a.g(), "lang.ini");
        return ini.read_text("main", "lang", "<none>");
    }
    // Every file below the storage folder.
    std::vector<std::string> stored() {
        std::vector<std::string> out;
        std::error_code ec;
        for (auto& e : std::filesystem::recursive_directory_iterator(st().root(), ec))
            if (e.is_regular_file())
                out.push_back(std::filesystem::relative(e.path(), st().root()).string());
        std::sort(out.begin(), out.end());
        return out;
    }
};

// The list answer of a server that offers these codes and this pack.
inline std::string list_answer(const std::vector<std::string>& codes,
                               const std::vector<std::string>& names) {
    db::json j = db::json::array();
    int id = 1;
    for (auto& c : codes) j.push_back({id++, c, c});
    db::json f = db::json::array({"f"});
    for (auto& n : names) f.push_back(n);
    j.push_back(f);
    return j.dump();
}

inline std::vector<std::string> digits(const std::string& ext) {
    std::vector<std::string> out;
    for (int d = 0; d <= 9; ++d) out.push_back(std::to_string(d) + "." + ext);
    return out;
}

}  // namespace dbt
