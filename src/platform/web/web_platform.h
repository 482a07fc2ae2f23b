// The whole platform in a browser: the SDL backend on the page's canvas (pictures, text,
// sound, fingers), with the browser's own services for HTTP (fetch), storage (IndexedDB),
// back gestures, messages and links. Every service writes the runner's trace lines, which
// the page can read. The frames come from the browser's animation frames.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/platform.h"

namespace db {

struct WebPlatformOptions {
    bool debug = false;
    std::string storage = "/dialbee";  // the folder kept in IndexedDB (web_open_storage)
    std::string assets = "/assets";    // the preloaded data
};

// How long the start waits for IndexedDB: a browser whose open never answers (a known fault
// of some Safari versions) must not keep the app from starting.
inline constexpr int kStorageWaitMs = 1500;

// Reads what IndexedDB keeps of the storage folder into it, then calls ready() (once,
// whatever the browser gave, at the latest after wait_ms). The platform is made after that.
void web_open_storage(const std::string& folder, int wait_ms, std::function<void()> ready);

// nullptr when the app cannot run here; error says why. Its run() returns at once: the
// browser calls the step from then on, so the platform and what the step uses must outlive
// the call.
std::unique_ptr<Platform> make_web_platform(const WebPlatformOptions& options, std::string& error);

}  // namespace db
