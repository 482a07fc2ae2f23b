// The rest of the system in a browser: the SDL build's clock, display and language, with
// the runner's trace lines handed to the page (a JS hook), links opened in a new tab, the
// network as the browser reports it.
#pragma once

#include <string>

#include "platform/sdl/sdl_system.h"

namespace db {

class WebSystem : public SdlSystem {
public:
    explicit WebSystem(bool debug = false) : SdlSystem(debug) {}

    bool network() override;
    // The canvas's pixels, at 96 dpi for each CSS pixel they span.
    DisplayInfo display() override;
    void log(const std::string& line) override;
    void crumb(const std::string& line) override;
    void crash_text_on() override {}
    void analytics(const std::string& name) override;
    void open_url(const std::string& url) override;
    // The app draws its messages itself; this only traces them, as the runner does.
    bool message_dialog(const std::string& text) override;
    // A download of the browser's; the page's file chooser.
    std::string save_file(const std::string& name, const std::string& bytes) override;
    bool pick_file() override;
    void quit() override;
    // Every line goes to the page's hook `dialbeeTrace(line)` when the page has one.
    void trace(json line) override;
};

}  // namespace db
