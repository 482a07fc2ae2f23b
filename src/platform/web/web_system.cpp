#include "platform/web/web_system.h"

#include <cstdio>

#include <emscripten.h>
#include <emscripten/html5.h>

#include "platform/traced.h"

namespace db {

namespace {

// The page's side (page.js) is reached through the global `Dialbee`; each call does
// nothing when the page has none.
EM_JS(int, web_online, (), { return navigator.onLine ? 1 : 0; });

EM_JS(void, web_trace, (const char* line), {
    if (globalThis.Dialbee) Dialbee.trace(UTF8ToString(line));
});

// A new tab that cannot reach back into this page (no opener), and is not told where the
// visitor came from: the link may come from a server's answer.
EM_JS(void, web_open_tab, (const char* url), {
    window.open(UTF8ToString(url), "_blank", "noopener,noreferrer");
});

EM_JS(int, web_download, (const char* name, const char* bytes, int size), {
    return globalThis.Dialbee ? Dialbee.download(UTF8ToString(name), HEAPU8.slice(bytes, bytes + size)) : 0;
});

EM_JS(int, web_pick, (), { return globalThis.Dialbee ? Dialbee.pick() : 0; });

EM_JS(void, web_quit, (), {
    if (globalThis.Dialbee) Dialbee.quit();
});

}  // namespace

bool WebSystem::network() { return web_online() != 0; }

DisplayInfo WebSystem::display() {
    DisplayInfo d = SdlSystem::display();
    double w = 0, h = 0;
    emscripten_get_element_css_size("#canvas", &w, &h);
    if (w >= 1 && d.w > 0) d.dpi = static_cast<float>(96.0 * d.w / w);
    return d;
}

void WebSystem::log(const std::string& line) {
    trace_line::text(*this, "debug", line);
    if (debug_mode()) std::printf("%s\n", line.c_str());
}

void WebSystem::crumb(const std::string& line) { trace_line::text(*this, "crumb", line); }

void WebSystem::analytics(const std::string& name) {
    trace_line::analytics(*this, name);
}

void WebSystem::open_url(const std::string& url) {
    trace_line::url(*this, url);
    if (!url_allowed(url)) {
        if (debug_mode()) std::printf("url refused: %s\n", url.c_str());
        return;
    }
    web_open_tab(url.c_str());
}

// A browser has no window of the system's own for it: the app draws the message.
bool WebSystem::message_dialog(const std::string& text) {
    trace_line::text(*this, "dialog", text);
    return false;
}

std::string WebSystem::save_file(const std::string& name, const std::string& bytes) {
    trace_line::save(*this, name, bytes.size());
    // Where the browser keeps downloads is its own; the name is what the user looks for.
    return web_download(name.c_str(), bytes.data(), static_cast<int>(bytes.size())) ? name : "";
}

bool WebSystem::pick_file() {
    trace_line::pick(*this);
    return web_pick() != 0;
}

void WebSystem::quit() {
    if (!quit_requested()) trace_line::quit(*this);
    SdlSystem::quit();
    web_quit();
}

void WebSystem::trace(json line) { web_trace(trace_text(frame(), line).c_str()); }

}  // namespace db
