#include "langpacks/obj_btn_get_list.h"

#include <nlohmann/json.hpp>

#include "app/services.h"
#include "core/fields_json.h"
#include "core/game.h"
#include "core/util.h"
#include "langpacks/family_pack.h"
#include "langpacks/obj_english.h"
#include "langpacks/obj_file.h"
#include "platform/url.h"

namespace db {

int is_local_lng(const std::string& code) { return equals_to_oneof(code, "en", "EN"); }

int loaded(Game& g, const std::string& code, const std::vector<std::string>& files) {
    if (is_local_lng(code)) return 1;
    // The family's voice is its ten digits, whatever the server's packs hold.
    if (is_family(code)) return family_ready(g) ? 1 : 0;
    // A list that names nothing proves nothing: no pack would play a digit.
    if (files.empty()) return 0;
    for (auto& n : files)
        if (!g.p.storage->exists(code + "/" + n)) return 0;
    return 1;
}

int is_loaded(Game& g, const std::vector<std::string>& files, const std::string& code) {
    if (is_family(code)) {
        const int n = family_digits(g);
        return n == 0 ? 0 : n == kDigits ? 2 : 1;
    }
    size_t have = 0;
    for (auto& n : files)
        if (g.p.storage->exists(code + "/" + n)) ++have;
    if (have == 0) return 0;
    return have == files.size() ? 2 : 1;
}

bool pack_part_ok(const std::string& s, size_t max_length) {
    if (s.empty() || s[0] == '.' || s.size() > max_length) return false;
    if (s.find("..") != std::string::npos) return false;
    for (unsigned char c : s)
        if (c == '/' || c < 0x20 || c == 0x7f) return false;
    // Also what storage refuses on some system (a drive or stream colon, a backslash, a
    // device name), so a pack has the same files everywhere.
    return Storage::safe_name(s);
}

bool accept_pack_part(Game& g, PackPart what, const std::string& s) {
    const bool code = what == PackPart::code;
    if (pack_part_ok(s, code ? kMaxCodeLength : kMaxNameLength)) return true;
    // Quoted and escaped, so a control character in it cannot break the log line (a long
    // one is cut there).
    sd(g, std::string(code ? "refused language code " : "refused pack file name ") +
              json(s).dump(-1, ' ', true, json::error_handler_t::replace));
    return false;
}

namespace {
// The family's code is the app's own: a server's language of that name is not offered,
// so it can never stand for the family's voice.
bool server_family(Game& g, PackPart what, const std::string& code) {
    if (what != PackPart::code || !is_family(code)) return false;
    sd(g, "refused language code " + json(code).dump() + ": the family's own");
    return true;
}

// A stored list is one line of a list answer's size at most.
constexpr size_t kListFileMax = 64 * 1024;

// A list value as text: strings as they are, numbers by their text form.
bool text_of(const json& v, std::string& out) {
    if (v.is_string()) {
        out = v.get<std::string>();
        return true;
    }
    if (v.is_number()) {
        out = v.dump();
        return true;
    }
    return false;
}

// A stored list; one that is missing, does not decode or names nothing usable reads as
// `missing`, so that damage never makes a pack count as ready.
std::vector<std::string> read_list(Game& g, const std::string& file, PackPart what,
                                   std::vector<std::string> missing) {
    auto line = g.p.storage->read_line(file, kListFileMax);
    if (!line) return missing;
    std::vector<std::string> out;
    const size_t most = what == PackPart::code ? kMaxLanguages : kMaxPackFiles;
    for (auto& s : list_read(*line))
        if (out.size() < most && accept_pack_part(g, what, s) && !server_family(g, what, s))
            out.push_back(s);
    return out.empty() ? missing : out;
}

// "null" read as "0" everywhere in the answer, in one pass.
std::string nulls_as_zeros(const std::string& in) {
    std::string out;
    out.reserve(in.size());
    for (size_t i = 0; i < in.size();) {
        if (in.compare(i, 4, "null") == 0) {
            out += '0';
            i += 4;
        } else {
            out += in[i++];
        }
    }
    return out;
}
}  // namespace

void obj_btn_get_list::on_create() {
    app().srv = g().settings.voice_server;
    {
        Ini ini(g(), "lang.ini");
        std::string code = ini.read_text("main", "lang", "en");
        app().current_mod = accept_pack_part(g(), PackPart::code, code) ? code : "en";
    }
    list.reset();
    list_handle.clear();
    files.clear();
    langs.clear();
    services(g()).packs.attach(this);
}

void obj_btn_get_list::on_press() {
    if (!list) {
        const bool on_lang = g().room() == Room::room_lang;
        mo = on_lang ? 1 : 2;
        if (!g().p.sys->network()) {
            if (on_lang) {
                notice = n_offline;
                show_loaded_langs();
            } else {
                g().goto_room(Room::room_main);
            }
            return;
        }
        notice = n_none;
        // The family's voice is nobody's business but the family's: the server hears "en".
        const std::string ln = is_family(app().current_mod) ? "en" : app().current_mod;
        std::string url = app().srv + "get_list.php?ln=" + url_encode(ln) + "&mode=" + std::to_string(mo);
        // Only the newest is answered: an older one still running is nobody's now.
        list_handle.get_text(*g().p.http, url);
        if (on_lang) sd(g(), url);
        return;
    }
    if (!g().exists<obj_file>()) load_lang_list();
}

void obj_btn_get_list::on_http(const HttpEvent& e) {
    if (list_handle.claim(e) && e.status <= 0) take_answer(e);
}

void obj_btn_get_list::take_answer(const HttpEvent& e) {
    if (e.status != 0) {
        no_list("Ошибка_сети! " + std::to_string(e.status));
        return;
    }
    if (e.http_code != 200) {
        no_list("Ошибка http: " + std::to_string(e.http_code));
        return;
    }
    std::string body = nulls_as_zeros(e.result);
    json j = body.empty() || body[0] != '[' ? json(json::value_t::discarded) : parse_json(body);
    if (!j.is_array()) {
        // The loading screen has nothing else to show, and no key would leave it.
        if (g().room() == Room::room_loading)
            services(g()).packs.give_up(g(), "not a list " + services(g()).packs.to_load);
        else
            no_list("not a list");
        return;
    }
    list = std::make_shared<const json>(std::move(j));
    load_lang_list();
    // A pack that names no file gives the screen nothing to wait for: without that the
    // child would stay on an empty screen that no key leaves.
    if (g().room() == Room::room_loading) services(g()).packs.list_came(g());
    list_handle.clear();
}

void obj_btn_get_list::load_lang_list() {
    langs.clear();
    if (!list) return;
    const bool on_loading = g().room() == Room::room_loading;
    for (auto& entry : *list) {
        if (!entry.is_array()) continue;
        if (!entry.empty() && entry[0].is_string() && entry[0].get<std::string>() == "f") {
            files.clear();
            for (size_t n = 1; n < entry.size() && files.size() < kMaxPackFiles; ++n) {
                std::string name;
                if (!text_of(entry[n], name) || !accept_pack_part(g(), PackPart::file, name))
                    continue;
                files.push_back(name);
                auto* f = g().create<obj_file>(-2280, 120 + 50 * static_cast<float>(files.size() - 1));
                f->name = name;
            }
            write_file(g(), "files.list", list_write(files));
            continue;
        }
        if (on_loading || entry.size() < 3 || langs.size() >= kMaxLanguages) continue;
        std::string code;
        if (text_of(entry[2], code) && accept_pack_part(g(), PackPart::code, code) &&
            !server_family(g(), PackPart::code, code))
            langs.push_back(code);
    }
    if (langs.size() > 1) write_file(g(), "langs.list", list_write(langs));
    create_buttons(*this, 0);
}

void obj_btn_get_list::fields(FieldSink& out) const {
    if (list)
        out.field("list", *list);
    else
        out.field("list", -1);
    out.field("list_handle", list_handle);
    out.field("langs", langs);
    out.field("files", files);
    out.field("mo", mo);
    out.field("pre_mod", services(g()).packs.pre_mod);
    out.field("notice", notice);
}

// The request is over, so no spinner turns; the words for the grown-up and the way to ask
// again are obj_retry's (a message window that said "Network error! -1" told a parent nothing).
void obj_btn_get_list::no_list(const std::string& why) {
    sd(g(), why);
    list_handle.clear();
    notice = n_no_answer;
    show_loaded_langs();
}

void obj_btn_get_list::show_loaded_langs() {
    langs = read_list(g(), "langs.list", PackPart::code, {"en"});
    // A name no pack holds, so that no downloaded language counts as ready.
    files = read_list(g(), "files.list", PackPart::file, {"gopa.ini"});
    create_buttons(*this, 1);
}

void obj_btn_get_list::on_screen_enter() {
    if (g().room() == Room::room_loading && services(g()).packs.enter(g()))
        event(*this, Handler::press);
}

// The screen goes or the element is removed: nobody waits for the list any more.
void obj_btn_get_list::stop_list_request() { list_handle.cancel(*g().p.http); }

void obj_btn_get_list::on_screen_leave() { stop_list_request(); }
void obj_btn_get_list::on_destroy() { stop_list_request(); }

void obj_btn_get_list::on_back() {
    if (g().room() == Room::room_loading) services(g()).packs.back(g());
}

void obj_btn_get_list::draw() const {
    draw_me_big(*this);
    if (!list_handle.none()) {
        float half = sprite ? drawn_w() / 2 : 0;
        g().p.gfx->draw_text("loading", {{x + half, y + 15}}, HAlign::center, VAlign::top,
                             {c_black});
    }
    if (bar_total_ > 0) draw_bar();
}

void obj_btn_get_list::draw_bar() const {
    Game& gm = g();
    const SpriteDef& bar = db::sprite(gm, "spr_bar");
    gm.p.gfx->draw_sprite(bar, 0, {{gm.room_w() / 2, 200 + bar.h / 2}}, {});
    gm.p.gfx->draw_sprite_part(bar, 1, {45, 0, 473.0f * bar_done_ / bar_total_, bar.h},
                               {46 + (gm.room_w() - bar.w) / 2, 200}, {1, 1}, {});
}

// The bulk download's progress, and its end: the pack saved as the language, or given up.
void obj_btn_get_list::on_end_update() { services(g()).packs.progress(g(), bar_done_, bar_total_); }

}  // namespace db
