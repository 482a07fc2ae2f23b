// The voice-pack list element: asks the server for the languages and a pack's files,
// keeps copies in "langs.list" and "files.list", and builds the flag grid from them.
// On the loading screen the pack loader (pack_loader.h) runs in it; it draws the bar.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/element.h"
#include "core/request.h"

namespace db {

class obj_btn_get_list : public Element {
public:
    DB_KIND(obj_btn_get_list)
    std::shared_ptr<const json> list;  // the decoded list answer (an array); none while none
    Request list_handle;  // the list request, claimed by its handle
    std::vector<std::string> langs;
    std::vector<std::string> files;
    int mo = 0;
    // Why the grid shows only the languages on the device, for the grown-up to read beside
    // the way to ask again (obj_retry): 0 it does not, 1 no network, 2 no list from the server.
    enum { n_none = 0, n_offline = 1, n_no_answer = 2 };
    int notice = n_none;

    void on_create() override;
    void on_press() override;
    void on_http(const HttpEvent& e) override;
    void on_screen_enter() override;
    void on_screen_leave() override;
    void on_destroy() override;
    void on_back() override;
    void on_end_update() override;
    void draw() const override;

    void load_lang_list();
    void show_loaded_langs();
    // A list answer this element claimed (its request's final notification).
    void take_answer(const HttpEvent& e);
    void fields(FieldSink& out) const override;

private:
    void draw_bar() const;
    // The list request ended without a list: the languages on the device, and why.
    void no_list(const std::string& why);
    void stop_list_request();
    int bar_done_ = 0, bar_total_ = 0;  // the pack's files present, of its file elements
};

// 1 for the built-in language ("en", "EN").
int is_local_lng(const std::string& code);
// 1 when the language is built in or every name of a list naming at least one file
// exists as "<code>/<name>".
int loaded(Game& g, const std::string& code, const std::vector<std::string>& files);
// 2 all (and at least one) present, 1 some, 0 none.
int is_loaded(Game& g, const std::vector<std::string>& files, const std::string& code);

// Limits on what one list (an answer, or a stored copy) may name.
inline constexpr size_t kMaxCodeLength = 16;
inline constexpr size_t kMaxNameLength = 64;
inline constexpr size_t kMaxLanguages = 64;
inline constexpr size_t kMaxPackFiles = 64;

// Codes and names from the server become paths: refused when they could leave their
// folder or hide (a "/", a backslash, a colon, "..", a control character, a device name
// such as "NUL", a leading "." or empty), or are longer than max_length.
bool pack_part_ok(const std::string& s, size_t max_length);
enum class PackPart { code, file };
// Gives whether s may be used as a language code or a pack file name; a refused one gets
// a debug line naming what it was.
bool accept_pack_part(Game& g, PackPart what, const std::string& s);

}  // namespace db
