// The whole platform in a browser, and the frame loop the browser drives: the SDL backend
// on the page's canvas (pictures, text, sound, fingers), with the browser's own services for
// HTTP (fetch), storage (IndexedDB), back gestures, messages and links. Every service
// writes the runner's trace lines, which the page can read.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/platform.h"

namespace db {

struct WebOptions {
    bool debug = false;
    std::string storage_root = "/dialbee";  // mounted on IndexedDB before the app starts
    std::string assets = "/assets";         // the preloaded data
};

class WebPlatform {
public:
    explicit WebPlatform(const WebOptions& o);
    ~WebPlatform();
    WebPlatform(const WebPlatform&) = delete;
    WebPlatform& operator=(const WebPlatform&) = delete;

    Platform& platform() { return p_; }
    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
    Platform p_;
    bool ok_ = false;
    std::string error_;
};

// Loads the storage from IndexedDB, then calls ready() (once, whatever the browser gave).
void web_open_storage(const std::string& root, std::function<void()> ready);

// Calls step once per frame at 60 frames a second from the browser's animation frames,
// until step returns false. After a stall (a hidden tab) a few frames run back to back and
// the rest of the backlog is dropped.
void web_run(std::function<bool()> step);

// Tells the page that the first frame is on screen (for the start-up figures).
void web_first_frame();

}  // namespace db
