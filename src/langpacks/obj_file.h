// One file of a voice pack: carries its download, checks what arrived, removes a broken
// file, and plays the file when pressed.
#pragma once

#include <string>

#include "core/base_kinds.h"
#include "core/request.h"

namespace db {

class obj_file : public obj_multitouchable {
public:
    DB_KIND(obj_file)
    std::string name;          // the pack file's name, as the list gave it
    Request file_get;          // its download, claimed by its handle
    int got_packet = 0;        // 1 once the download's first progress report came
    long long need_size = -1;  // the length that report announced; -1 unknown

    void on_create() override;
    void on_press() override;
    void on_http(const HttpEvent& e) override;
    void on_screen_leave() override;
    void on_destroy() override;
    void on_end_update() override;
    void draw() const override;

    // Requests "<code>/<name>" from the server.
    void start_download(const std::string& code);
    // Cancels the download in flight: nobody listens to it any more.
    void abandon();
    // Whether "<code>/<name>" exists; looked up again only once storage has changed.
    bool present(const std::string& code);
    DB_FIELDS(name, file_get, got_packet, need_size)

private:
    std::string dest_;  // where the download in flight saves
    std::string seen_path_;
    unsigned long long seen_at_ = 0;
    bool seen_ = false;
    void failed(const std::string& bulk_text, const std::string& shown);
    void ended();
};

// 1 when no file element has a download in flight.
int dl_finished(Game& g);
// How many file elements have their file "<code>/<name>".
int get_mod_loaded_cnt(Game& g, const std::string& code);

}  // namespace db
