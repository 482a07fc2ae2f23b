/*
 * Answers what the app asks of the system (time, display, language) and carries out its requests
 * to open a link, show a message or save a file. Crumbs, analytics, traces and the outcome of
 * requests go through log, which writes to standard output. The display and dialog code also works
 * before there is a window, with the first display or no dialog.
 */
#include "platform/sdl/sdl_system.h"

#include "config.h"
#include "platform/traced.h"

#include <cstdio>
#include <ctime>

#include "platform/user_files.h"

#if defined(_WIN32)
#include <SDL_syswm.h>

#include "platform/win/win_shell.h"
#endif

namespace db {

namespace {

PlatformKind build_kind() {
#if defined(__ANDROID__)
    return PlatformKind::android;
#elif defined(__IPHONEOS__)
    return PlatformKind::ios;
#elif defined(_WIN32)
    return PlatformKind::windows;
#else
    return PlatformKind::other;
#endif
}

}  // namespace

// start_ is the zero point of now_us, so those times count from the making of this object.
SdlSystem::SdlSystem(bool debug)
    : kind_(build_kind()), debug_(debug), start_(std::chrono::steady_clock::now()) {}

LocalTime SdlSystem::local_time() {
    // One reading serves both the second and the millisecond. With two, 11:59:59.999 followed by
    // 12:00:00.001 could come out as 11:59:59.001.
    const auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                             now.time_since_epoch()).count() % 1000;
    std::tm tm{};
#if defined(_WIN32)
    localtime_s(&tm, &t);
#else
    localtime_r(&t, &tm);
#endif
    // The C library counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
    return LocalTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                     tm.tm_sec, static_cast<int>(ms)};
}

// The steady clock does not jump when the user or the network sets the time, so differences
// between two calls can be relied on.
long long SdlSystem::now_us() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now() - start_)
        .count();
}

DisplayInfo SdlSystem::display() {
    DisplayInfo d;
    int index = window_ ? SDL_GetWindowDisplayIndex(window_) : 0;
    // SDL answers with a negative index on failure; the first display is used then.
    if (index < 0) index = 0;
    SDL_DisplayMode mode;
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetCurrentDisplayMode(index, &mode) == 0) {
        d.w = mode.w;
        d.h = mode.h;
    }
    float ddpi = 0, hdpi = 0, vdpi = 0;
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetDisplayDPI(index, &ddpi, &hdpi, &vdpi) == 0 &&
        hdpi > 0)
        d.dpi = hdpi;
    else
        d.dpi = (kind_ == PlatformKind::android || kind_ == PlatformKind::ios) ? 320 : 96;
    // The monitor's size stands in for the window's until there is a window with a real size.
    d.window_w = d.w;
    d.window_h = d.h;
    if (window_) {
        int w = 0, h = 0;
        SDL_GetWindowSizeInPixels(window_, &w, &h);
        if (w > 0 && h > 0) {
            d.window_w = w;
            d.window_h = h;
#if !defined(__ANDROID__) && !defined(__IPHONEOS__)
            // On a desktop the app's drawing area is its window, not the monitor: the view
            // is fitted to it and the banner placed in it.
            d.w = w;
            d.h = h;
#endif
        }
    }
    return d;
}

std::string SdlSystem::os_lang() {
    std::string lang = "en";
    if (SDL_Locale* loc = SDL_GetPreferredLocales()) {
        // The list is in order of preference, so only its first entry counts, cut to two
        // lower-case letters. No list or a shorter code leaves "en".
        if (loc[0].language && SDL_strlen(loc[0].language) >= 2) {
            lang.assign(loc[0].language, 2);
            for (auto& c : lang) c = static_cast<char>(SDL_tolower(c));
        }
        SDL_free(loc);
    }
    return lang;
}

void SdlSystem::quit() {
    // The trace line is written for the first request only, however often quit is called.
    if (!quit_) trace_line::quit(*this);
    quit_ = true;
}

void SdlSystem::log(const std::string& line) {
    // A release build keeps its debug lines to itself unless asked (--debug).
    if (DIALBEE_CFG_RELEASE && !debug_) return;
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    // Flushed at each line, so the last lines before a crash are not lost in the buffer.
    std::fflush(stdout);
}

void SdlSystem::crumb(const std::string& line) { log("crumb: " + line); }

void SdlSystem::crash_text_on() { log("crumb: on-screen crash text on"); }

void SdlSystem::analytics(const std::string& name) { log("analytics: " + name); }

bool SdlSystem::url_allowed(const std::string& url) {
    // The byte is taken as unsigned: where char is signed, the bytes of UTF-8 letters would be
    // negative and be refused here as control characters.
    for (unsigned char c : url)
        if (c <= ' ' || c == 0x7f) return false;
    for (const char* scheme : {"http://", "https://", "mailto:", "market://"})
        if (url.rfind(scheme, 0) == 0) return url.size() > SDL_strlen(scheme);
    return false;
}

void SdlSystem::open_url(const std::string& url) {
    if (!url_allowed(url)) {
        log("url refused: " + url);
        return;
    }
    log("url: " + url);
#if defined(_WIN32)
    if (!win_open_url(url)) log("url: cannot open: no program took it");
#else
    if (SDL_OpenURL(url.c_str()) != 0) log(std::string("url: cannot open: ") + SDL_GetError());
#endif
}

bool SdlSystem::message_dialog(const std::string& text) {
    log("dialog: " + text);
#if defined(_WIN32)
    // Windows shows it in a native window of its own over the app's (where SDL has one).
    std::string shown = text;
    // The app's texts mark a line break with '#', so "One#Two" is shown on two lines; the log
    // above keeps the text as it came.
    for (auto& c : shown)
        if (c == '#') c = '\n';
    SDL_SysWMinfo info;
    // SDL needs the version filled in before the call, to know which layout of the struct it is
    // given.
    SDL_VERSION(&info.version);
    if (window_ && SDL_GetWindowWMInfo(window_, &info) && info.subsystem == SDL_SYSWM_WINDOWS)
        return win_show_message(shown, info.info.win.window);
#endif
    // False tells the caller that no native dialog was shown.
    return false;
}

std::string SdlSystem::save_file(const std::string& name, const std::string& bytes) {
    const std::string at = save_in_folder(downloads_folder(), name, bytes);
    log(at.empty() ? "save: could not save " + name : "save: " + at);
    return at;
}

void SdlSystem::trace(json line) {
    // The JSON is turned into text only when debug is on, which also lets the line through log in
    // a release build.
    if (debug_) log("trace: " + line.dump());
}

}  // namespace db
