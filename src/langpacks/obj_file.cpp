#include "langpacks/obj_file.h"

#include "app/services.h"
#include "core/texts.h"
#include "core/util.h"
#include "langpacks/audio_files.h"
#include "langpacks/obj_btn_get_list.h"
#include "platform/url.h"

namespace db {

int dl_finished(Game& g) {
    int busy = 0;
    g.each<obj_file>([&](obj_file& f) { busy += !f.file_get.none(); });
    return busy == 0 ? 1 : 0;
}

int get_mod_loaded_cnt(Game& g, const std::string& code) {
    int n = 0;
    g.each<obj_file>([&](obj_file& f) { n += f.present(code); });
    return n;
}

// Asked of every file element in every frame of the loading screen (the bar and each
// element's own picture): a lookup of the file system each time was most of the frame.
bool obj_file::present(const std::string& code) {
    const std::string path = code + "/" + name;
    const auto now = g().p.storage->changes();
    if (seen_path_.empty() || now != seen_at_ || path != seen_path_) {
        seen_ = g().p.storage->exists(path);
        seen_path_ = path;
        seen_at_ = now;
    }
    return seen_;
}

void obj_file::on_create() {
    obj_multitouchable::on_create();
    set_sprite("spr_file");
    name = "";
    file_get.clear();
    got_packet = 0;
    need_size = -1;
}

void obj_file::start_download(const std::string& code) {
    // A download still in flight for this element is nobody's now.
    abandon();
    const std::string dest = code + "/" + name;
    file_get.get_file(*g().p.http, app().srv + url_encode(code) + "/" + url_encode(name), dest);
    dest_ = dest;
    got_packet = 0;
}

void obj_file::abandon() {
    // Nobody waits for it any more: cancelled, its temporary gone; the pack file's name
    // only ever holds a whole file, so nothing else needs watching.
    file_get.cancel(*g().p.http);
}

void obj_file::on_screen_leave() { abandon(); }
void obj_file::on_destroy() { abandon(); }

void obj_file::on_press() {
    const std::string& code = app().current_mod;
    if (code.empty()) return;
    if (g().p.storage->exists(code + "/" + name)) {
        play_file(g(), code + "/" + name);
        return;
    }
    services(g()).packs.single_file();
    start_download(code);
}

void obj_file::failed(const std::string& bulk_text, const std::string& shown) {
    services(g()).packs.file_failed(g(), bulk_text, shown);
}

void obj_file::ended() {
    got_packet = 0;
    file_get.clear();
    need_size = 0;
}

void obj_file::on_http(const HttpEvent& e) {
    if (!file_get.claim(e)) return;
    const std::string code = app().current_mod;
    // "404 французский 9.wav": a code run into the HTTP status ("404fr") read as a muddle.
    const std::string which = language_name_ru(code) + " " + name;
    // The file this download saves to, even if the language changed since it started:
    // deleting "<current_mod>/<name>" could remove another pack's good file.
    const std::string path = dest_;
    if (e.status < 0) {
        // The client saves nothing that is not a whole good file: a failure tells by the
        // code of the answer it refused which check a saved file would have failed.
        const std::string http = std::to_string(e.http_code);
        if (e.http_code > 0 && e.http_code != 200)
            failed("Ошибка http: " + http + " " + which, "Ошибка http: " + http);
        else if (e.http_code == 200)
            failed("Разрыв соединения " + which, "Разрыв соединения");
        else
            failed("status < 0 " + which, "Ошибка сети! " + std::to_string(e.status));
        file_delete(g(), path);
        ended();
        return;
    }
    if (e.status == 1 && got_packet == 0) {
        need_size = e.length;
        got_packet = 1;
    }
    if (e.status == 0) {
        long long size = g().p.storage->size(path);
        if ((need_size > 0 && size != need_size) || size <= 0) {
            failed("Разрыв соединения " + which, "Разрыв соединения");
            file_delete(g(), path);
        }
        ended();
    }
    if (e.http_code >= 0 && e.http_code != 200 && e.status != 1) {
        failed("Ошибка http: " + std::to_string(e.http_code) + " " + which,
               "Ошибка http: " + std::to_string(e.http_code));
        file_delete(g(), path);
        ended();
    }
}

void obj_file::on_end_update() {
    const std::string& code = app().current_mod;
    frame = code.empty() ? 0 : (present(code) ? 2 : 1);
}

void obj_file::draw() const {
    draw_me_big(*this);
    g().p.gfx->draw_text(name, {{x, y}}, HAlign::center, VAlign::middle, {c_black});
}

}  // namespace db
