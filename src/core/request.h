// A request an element made, by the handle its client gave. An answer is the owner's only
// when it carries that handle (claim); an owner that goes, or asks anew, cancels what has
// not ended, so nothing arrives for nobody. A state dump shows the handle, -1 for none.
#pragma once

#include <cassert>
#include <string>

#include "core/fields.h"
#include "platform/platform.h"

namespace db {

class Request {
public:
    // One owner: a copy would let two claim and cancel the same request. A moved-from one
    // is none.
    Request() = default;
    Request(const Request&) = delete;
    Request& operator=(const Request&) = delete;
    Request(Request&& o) noexcept : handle_(o.handle_), open_(o.open_) { o.clear(); }
    Request& operator=(Request&& o) noexcept {
        assert(!open_ || this == &o);  // a running one is cancelled, not overwritten
        if (this != &o) {
            handle_ = o.handle_;
            open_ = o.open_;
            o.clear();
        }
        return *this;
    }

    // Asks for a text, or a file saved to a storage name; one still running is cancelled.
    void get_text(Http& http, const std::string& url) {
        cancel(http);
        start(http.get_text(url));
    }
    void get_file(Http& http, const std::string& url, const std::string& dest) {
        cancel(http);
        start(http.get_file(url, dest));
    }
    // Whether the notification is this request's; a final one (done or failed) ends it, and
    // the handle stays for the dump until cleared.
    bool claim(const HttpEvent& e) {
        if (handle_ < 0 || e.handle != handle_) return false;
        if (e.status <= 0) open_ = false;
        return true;
    }
    // Stops it if it has not ended, and forgets it.
    void cancel(Http& http) {
        if (open_) http.cancel(handle_);
        clear();
    }
    // Forgets an ended request (its handle is no longer shown).
    void clear() {
        handle_ = -1;
        open_ = false;
    }
    bool none() const { return handle_ < 0; }  // never asked, or forgotten
    bool open() const { return open_; }        // asked and not ended
    int handle() const { return handle_; }

private:
    void start(int handle) {
        handle_ = handle;
        open_ = handle >= 0;
    }
    int handle_ = -1;
    bool open_ = false;
};

inline void write_field(FieldSink& s, const Request& r) { s.whole(r.handle()); }

}  // namespace db
