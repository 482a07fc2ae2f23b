// Clock, display, language, logs and the rest of the system on a desktop (or phone) SDL
// build. Analytics, breadcrumbs and message dialogs go to the log (the app itself draws
// its messages over the screen).
#pragma once

#include <chrono>
#include <string>

#include <SDL.h>

#include "platform/platform.h"

namespace db {

class SdlSystem : public System {
public:
    explicit SdlSystem(bool debug = false);

    PlatformKind kind() override { return kind_; }
    bool debug_mode() override { return debug_; }
    LocalTime local_time() override;
    long long now_us() override;
    DisplayInfo display() override;
    std::string os_lang() override;
    bool network() override { return network_; }
    void log(const std::string& line) override;
    void crumb(const std::string& line) override;
    void crash_text_on() override;
    void analytics(const std::string& name) override;
    void open_url(const std::string& url) override;
    bool message_dialog(const std::string& text) override;
    // Into the user's downloads folder; files come in dropped on the window.
    std::string save_file(const std::string& name, const std::string& bytes) override;
    bool pick_file() override { return false; }
    void quit() override;
    bool quit_requested() override { return quit_; }
    void trace(json line) override;
    void set_frame(int frame) override { frame_ = frame; }

    // --- backend side ---------------------------------------------------------------------
    void set_kind(PlatformKind k) { kind_ = k; }  // tests
    void set_network(bool on) { network_ = on; }
    void set_window(SDL_Window* w) { window_ = w; }
    SDL_Window* window() const { return window_; }
    int frame() const { return frame_; }
    // Only links a desktop can open harmlessly are passed on.
    static bool url_allowed(const std::string& url);

private:
    PlatformKind kind_;
    bool debug_;
    bool network_ = true;
    bool quit_ = false;
    int frame_ = 0;
    SDL_Window* window_ = nullptr;
    std::chrono::steady_clock::time_point start_;
};

}  // namespace db
