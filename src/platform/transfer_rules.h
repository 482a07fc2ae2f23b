// What every HTTP client does alike, whatever carries the bytes (libcurl on a desktop,
// fetch in a browser): the limits and deadlines of a request, the transfers in flight,
// and when a downloaded file may take its final name.
//
// A client makes one Answer per request and feeds it what arrives: head() when the
// response's headers have ended, body() for each piece of the body, then finish() when
// the transfer completed (or drop() when it failed or was cancelled). A false from
// head() or body() means: refuse the answer now, the request fails. A TransferQueue
// keeps at most kMaxInFlight transfers running; the rest wait their turn.
#pragma once

#include <cstdio>
#include <deque>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/storage.h"

namespace db {

// What an answer must be, by the request (text) or the file's name.
enum class Expect { text, document, wav, ogg, picture, other };
Expect expect_for(const std::string* dest);  // nullptr: a text answer

inline constexpr long long kTextCap = 1ll << 20;   // text answers and stored documents
inline constexpr long long kFileCap = 32ll << 20;  // sounds, pictures and other files
inline constexpr int kTextDeadlineMs = 15000;      // text answers and documents
inline constexpr int kFileDeadlineMs = 60000;      // sounds, pictures and other files
inline constexpr int kMaxInFlight = 16;

long long cap_for(Expect e);
int deadline_ms_for(Expect e);

// Whether bytes are a whole file of the kind: a playable WAV, a whole Ogg, a picture
// within the size limits; documents and other files only need to be non-empty.
bool content_ok(Expect e, const std::string& bytes);

// The notification of a request that failed before any answer came.
HttpEvent failed_event(int handle, const std::string& url);

// Whether a header line starts with `name` (such as "content-length:"), in any case.
bool header_is(const char* line, size_t len, const char* name);
// A Content-Length value: the number it starts with, or -1 when it holds none.
long long length_value(const char* value);

// Stale temporaries of earlier runs go when a client starts.
void clear_stale_downloads(Storage& st);

class Answer {
public:
    // A text answer (no dest) or a file saved to dest, a storage name.
    Answer(Storage& st, const std::string* dest);
    ~Answer() { drop(); }
    Answer(const Answer&) = delete;
    Answer& operator=(const Answer&) = delete;

    // False when the request cannot even start (a refused name, no folder, no temporary).
    bool open();
    // The final response's headers: its code and announced length (-1 for none). A file
    // takes only a 200 within its cap; a text any code within its cap.
    bool head(int http_code, long long announced);
    bool body(const char* data, size_t n);
    // The transfer completed. A text stands as it came; a file only with code 200, the
    // announced length (when there was one) and a whole file of its kind, and then it has
    // been renamed to dest. False: the request failed, dest is as it was.
    bool finish();
    // Failed or cancelled: the temporary goes; dest is untouched.
    void drop();
    // The request's final notification: finished when the transfer completed and finish()
    // takes the answer, else failed (the temporary dropped) with the code that came.
    HttpEvent ended(int handle, const std::string& url, bool completed, long long length);
    // A file download's one progress report, due once head() took an answer that
    // announced its length; false when none is due (a text, no length, already told).
    bool progress(int handle, const std::string& url, long long length, HttpEvent& ev);

    Expect expect() const { return expect_; }
    bool is_file() const { return expect_ != Expect::text; }
    const std::string& dest() const { return dest_; }
    int http_code() const { return code_; }  // -1 until head()
    long long announced() const { return announced_; }
    long long received() const { return received_; }
    std::string take_text() { return std::move(text_); }

private:
    Storage& st_;
    Expect expect_;
    std::string dest_, temp_;
    std::FILE* fp_ = nullptr;
    std::string text_;
    int code_ = -1;
    long long announced_ = -1;
    long long received_ = 0;
    bool headed_ = false;
    bool progress_told_ = false;
};

// Admission of transfers: at most `max` run at once, the others wait in request order.
class TransferQueue {
public:
    explicit TransferQueue(int max = kMaxInFlight) : max_(max) {}
    void add(int handle) { waiting_.push_back(handle); }
    // The handles to start now, in request order.
    std::vector<int> admit();
    // A running transfer ended, or a request was given up (waiting or running).
    void ended(int handle);
    int running() const { return static_cast<int>(running_.size()); }
    int waiting() const { return static_cast<int>(waiting_.size()); }

private:
    int max_;
    std::deque<int> waiting_;
    std::set<int> running_;
};

}  // namespace db
