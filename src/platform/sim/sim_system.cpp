#include <ctime>

#include "platform/sim/sim.h"
#include "platform/traced.h"
#include "platform/user_files.h"

namespace db {

SimSystem::SimSystem(const SimOptions& o, std::FILE* trace_out)
    : o_(o), out_(trace_out), network_(o.network), random_(0x6a09e667f3bcc908ull ^ o.seed) {}

LocalTime SimSystem::local_time() {
    std::tm t{};
    t.tm_year = o_.clock.year - 1900;
    t.tm_mon = o_.clock.month - 1;
    t.tm_mday = o_.clock.day;
    t.tm_hour = o_.clock.hour;
    t.tm_min = o_.clock.minute;
    t.tm_sec = o_.clock.second + frame_ / R;
    t.tm_isdst = 0;
    // The clock is a plain calendar time: UTC both ways, so no zone of the machine enters.
    std::tm n{};
#if defined(_WIN32)
    std::time_t s = _mkgmtime(&t);
    gmtime_s(&n, &s);
#else
    std::time_t s = timegm(&t);
    gmtime_r(&s, &n);
#endif
    return LocalTime{n.tm_year + 1900, n.tm_mon + 1, n.tm_mday, n.tm_hour, n.tm_min, n.tm_sec,
                     (frame_ % R) * 1000 / R};
}

void SimSystem::trace(json line) {
    ++written_;
    if (out_) {
        std::string s = trace_text(frame_, line);
        s += '\n';
        std::fputs(s.c_str(), out_);
    }
    if (keep_lines) {
        line["f"] = frame_;
        lines.push_back(std::move(line));
    }
}

void SimSystem::log(const std::string& line) { trace_line::text(*this, "debug", line); }
void SimSystem::crumb(const std::string& line) { trace_line::text(*this, "crumb", line); }
void SimSystem::analytics(const std::string& name) {
    trace_line::analytics(*this, name);
}
void SimSystem::open_url(const std::string& url) { trace_line::url(*this, url); }
bool SimSystem::message_dialog(const std::string& text) {
    trace_line::text(*this, "dialog", text);
    return false;
}
// Into the runner's --downloads folder, as a desktop saves into the user's downloads.
std::string SimSystem::save_file(const std::string& name, const std::string& bytes) {
    trace_line::save(*this, name, bytes.size());
    return save_in_folder(o_.downloads, name, bytes);
}

// The script's `drop` brings the file, as a file dropped on a desktop's window.
bool SimSystem::pick_file() {
    trace_line::pick(*this);
    return false;
}

void SimSystem::quit() {
    if (!quit_) trace_line::quit(*this);
    quit_ = true;
}

}  // namespace db
