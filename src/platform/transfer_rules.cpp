/*
 * Decides what an HTTP answer may be, how large and how slow, and receives it into memory or into
 * a temporary file. The destination's name selects an Expect kind, and that kind sets the cap, the
 * deadline and the content check. An Answer goes through open(), head(), body() for each piece and
 * then ended(), which either completes it through finish() or discards it through drop(). A file
 * reaches its final name only by a rename after all checks have passed. TransferQueue separately
 * limits how many handles run at once.
 */
#include "platform/transfer_rules.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "platform/file_path.h"
#include "platform/image_header.h"
#include "platform/ogg.h"
#include "platform/wav.h"

namespace db {

namespace {
bool ends_with(const std::string& s, const char* tail) {
    const std::string t(tail);
    return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}
}  // namespace

// Suffixes are compared with case, so "a.WAV" counts as other: it gets the file cap and needs only
// to be non-empty.
Expect expect_for(const std::string* dest) {
    if (!dest) return Expect::text;
    const std::string& d = *dest;
    if (ends_with(d, ".wav")) return Expect::wav;
    if (ends_with(d, ".ogg")) return Expect::ogg;
    if (ends_with(d, ".png") || ends_with(d, ".jpg") || ends_with(d, ".jpeg")) return Expect::picture;
    if (ends_with(d, ".dat")) return Expect::document;
    return Expect::other;
}

long long cap_for(Expect e) {
    return e == Expect::text || e == Expect::document ? kTextCap : kFileCap;
}

int deadline_ms_for(Expect e) {
    return e == Expect::text || e == Expect::document ? kTextDeadlineMs : kFileDeadlineMs;
}

bool content_ok(Expect e, const std::string& bytes) {
    switch (e) {
        case Expect::wav: return wav_playable(bytes);
        case Expect::ogg: return ogg_whole(bytes);
        case Expect::picture: return picture_ok(bytes);
        // A text may be empty; a document or other file may not.
        case Expect::text: return true;
        case Expect::document:
        case Expect::other: return !bytes.empty();
    }
    return false;
}

void clear_stale_downloads(Storage& st) { st.remove_stale_temporaries(); }

// ---- one answer --------------------------------------------------------------------------

Answer::Answer(Storage& st, const std::string* dest) : st_(st), expect_(expect_for(dest)) {
    if (dest) dest_ = *dest;
}

bool Answer::open() {
    if (!is_file()) return true;
    // The name is checked before make_parent, so a refused name creates no folders.
    if (!Storage::safe_name(dest_) || !st_.make_parent(dest_)) return false;
    temp_ = st_.temp_name(dest_);
    fp_ = open_file(st_.path(temp_), "wb");
    // With no file opened there is no temporary to remove, and clearing the name keeps drop() from
    // trying.
    if (!fp_) temp_.clear();
    return fp_ != nullptr;
}

bool Answer::head(int http_code, long long announced) {
    headed_ = true;
    code_ = http_code;
    announced_ = announced;
    // An unannounced length is -1 and passes here; body() then enforces the cap as the bytes
    // arrive.
    if (announced > cap_for(expect_)) return false;
    // A file is only worth receiving when it can become the file.
    return !is_file() || http_code == 200;
}

bool Answer::body(const char* data, size_t n) {
    // Both limits are tested before anything is stored. With 10 bytes announced and 8 received, a
    // piece of 3 would make 11: it is refused and received_ stays 8.
    const long long after = received_ + static_cast<long long>(n);
    if (after > cap_for(expect_)) return false;
    if (announced_ >= 0 && after > announced_) return false;
    received_ = after;
    if (!is_file()) {
        text_.append(data, n);
        return true;
    }
    return fp_ && std::fwrite(data, 1, n, fp_) == n;
}

HttpEvent failed_event(int handle, const std::string& url) {
    HttpEvent ev;
    ev.handle = handle;
    ev.status = -1;
    ev.url = url;
    return ev;
}

bool header_is(const char* line, size_t len, const char* name) {
    const size_t n = std::strlen(name);
    if (len < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(line[i])) !=
            std::tolower(static_cast<unsigned char>(name[i])))
            return false;
    return true;
}

// strtoll skips leading blanks and stops at the first non-digit, so " 42\r\n" gives 42. "abc"
// leaves end at value and gives -1, as does "-5".
long long length_value(const char* value) {
    char* end = nullptr;
    const long long v = std::strtoll(value, &end, 10);
    return end != value && v >= 0 ? v : -1;
}

bool Answer::progress(int handle, const std::string& url, long long length, HttpEvent& ev) {
    if (!is_file() || !headed_ || length < 0 || progress_told_) return false;
    progress_told_ = true;
    ev = HttpEvent{};
    ev.handle = handle;
    ev.status = 1;
    ev.result = dest_;
    ev.url = url;
    ev.http_code = code_;
    ev.length = length;
    return true;
}

HttpEvent Answer::ended(int handle, const std::string& url, bool completed, long long length) {
    HttpEvent ev;
    ev.handle = handle;
    ev.url = url;
    // finish() runs only for a completed transfer, and its refusal ends in the same failed event
    // as a broken one.
    if (completed && finish()) {
        ev.status = 0;
        ev.result = is_file() ? dest() : take_text();
        ev.http_code = http_code() > 0 ? http_code() : -1;
        ev.length = length;
    } else {
        drop();
        ev.status = -1;
        ev.http_code = http_code();  // of the answer refused or cut, -1 when none came
    }
    return ev;
}

// Closing comes first, so that buffered bytes reach the file and a failed flush is noticed before
// it is read back. The size read must equal the bytes counted in body(), and the content must suit
// the kind, before the rename.
bool Answer::finish() {
    if (!is_file()) return true;
    bool ok = fp_ && std::fclose(fp_) == 0;
    fp_ = nullptr;
    ok = ok && headed_ && code_ == 200 && (announced_ < 0 || received_ == announced_);
    if (ok) {
        auto bytes = st_.read_all(temp_, static_cast<size_t>(cap_for(expect_)) + 1);
        ok = bytes && static_cast<long long>(bytes->size()) == received_ &&
             content_ok(expect_, *bytes);
    }
    ok = ok && st_.rename(temp_, dest_);
    // After the rename the temporary no longer exists under its old name; on failure temp_ is
    // still set and drop() removes it.
    if (ok) temp_.clear();
    drop();
    return ok;
}

// Can be called repeatedly, and the destructor does so too, because both members are reset. The
// file is closed before removal, as Windows does not delete a file held open this way.
void Answer::drop() {
    if (fp_) std::fclose(fp_);
    fp_ = nullptr;
    if (!temp_.empty()) st_.remove(temp_);
    temp_.clear();
}

// ---- admission ----------------------------------------------------------------------------

std::vector<int> TransferQueue::admit() {
    // With a limit of 16, 14 running and 5 waiting, this returns the two oldest handles and leaves
    // three.
    std::vector<int> out;
    while (!waiting_.empty() && static_cast<int>(running_.size()) < max_) {
        int h = waiting_.front();
        waiting_.pop_front();
        running_.insert(h);
        out.push_back(h);
    }
    return out;
}

// Frees the slot but starts nothing; the next handle is released by a later admit(). An unknown
// handle changes nothing.
void TransferQueue::ended(int handle) {
    if (running_.erase(handle)) return;
    auto it = std::find(waiting_.begin(), waiting_.end(), handle);
    if (it != waiting_.end()) waiting_.erase(it);
}

}  // namespace db
