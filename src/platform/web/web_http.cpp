#include "platform/web/web_http.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include <emscripten.h>
#include <emscripten/fetch.h>

#include "platform/storage.h"

namespace db {

struct FetchHttp::Transfer {
    int handle = 0;
    std::string url;
    bool is_file = false;
    std::string dest;
    emscripten_fetch_t* fetch = nullptr;  // while the browser still works on it
    long long announced = -1;
    bool headers_seen = false;
    double last_activity = 0;
    bool done = false;    // the browser has finished with it (answer or failure)
    bool answer = false;  // ... with an HTTP answer: code and body below
    int code = -1;
    std::string body;
    std::vector<HttpEvent>* pending = nullptr;
};

namespace {

// The browser's own URL parser decides which host a request goes to; "" when the address
// does not parse or is not http(s).
EM_JS(char*, web_url_host, (const char* url), {
    var host = "";
    try {
        var u = new URL(UTF8ToString(url));
        if (u.protocol === "http:" || u.protocol === "https:") host = u.hostname;
    } catch (e) {}
    return stringToNewUTF8(host);
});

// emscripten_fetch_close() of this emscripten frees the request's record without stopping
// its XMLHttpRequest, whose later events would then write into freed memory. abort() first:
// it ends the request at once (its last readystatechange comes inside this call), and then
// the close only frees.
EM_JS(void, web_fetch_abort, (unsigned id), {
    var xhr = Fetch.xhrs[id - 1];
    if (xhr) xhr.abort();
});

bool has_prefix_nocase(const std::string& s, size_t at, const char* p) {
    size_t n = std::strlen(p);
    if (s.size() - at < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(s[at + i])) != p[i]) return false;
    return true;
}

// Content-Length of the headers as the browser shows them; -1 when there is none, or when
// the body was compressed (the browser hands over the inflated body, the length is not its
// size).
long long announced_length(emscripten_fetch_t* f) {
    size_t n = emscripten_fetch_get_response_headers_length(f);
    if (n == 0) return -1;
    std::string h(n + 1, '\0');
    emscripten_fetch_get_response_headers(f, h.data(), h.size());
    h.resize(std::strlen(h.c_str()));
    long long length = -1;
    size_t at = 0;
    while (at < h.size()) {
        size_t end = h.find('\n', at);
        if (end == std::string::npos) end = h.size();
        if (has_prefix_nocase(h, at, "content-length:")) {
            char* stop = nullptr;
            long long v = std::strtoll(h.c_str() + at + 15, &stop, 10);
            if (stop != h.c_str() + at + 15 && v >= 0) length = v;
        } else if (has_prefix_nocase(h, at, "content-encoding:")) {
            std::string v = h.substr(at + 17, end - at - 17);
            if (v.find("identity") == std::string::npos &&
                v.find_first_not_of(" \t\r") != std::string::npos)
                return -1;
        }
        at = end + 1;
    }
    return length;
}

FetchHttp::Transfer* of(emscripten_fetch_t* f) {
    return static_cast<FetchHttp::Transfer*>(f->userData);
}

void on_state(emscripten_fetch_t* f) {
    auto* t = of(f);
    if (!t || t->done) return;
    t->last_activity = emscripten_get_now();
    if (t->headers_seen || f->readyState < 2) return;
    t->headers_seen = true;
    t->announced = announced_length(f);
    // One progress report as soon as the headers end with a length, for any HTTP code.
    if (t->is_file && f->status >= 200 && t->announced >= 0) {
        HttpEvent ev;
        ev.handle = t->handle;
        ev.status = 1;
        ev.result = t->dest;
        ev.url = t->url;
        ev.http_code = f->status;
        ev.length = t->announced;
        t->pending->push_back(std::move(ev));
    }
}

void on_progress(emscripten_fetch_t* f) {
    auto* t = of(f);
    if (t && !t->done) t->last_activity = emscripten_get_now();
}

void settle(emscripten_fetch_t* f, bool answer) {
    auto* t = of(f);
    if (!t || t->done) return;
    t->done = true;
    t->answer = answer;
    if (answer) {
        t->code = f->status;
        if (f->data && f->numBytes > 0) t->body.assign(f->data, static_cast<size_t>(f->numBytes));
    }
    t->fetch = nullptr;
    f->userData = nullptr;
    emscripten_fetch_close(f);
}

void on_success(emscripten_fetch_t* f) { settle(f, true); }

// The browser reports every answer outside 200-299 as an error too; an answer is an answer
// (the app checks codes itself). Status 0 is no answer at all: refused, cut, timed out,
// blocked by the browser.
void on_error(emscripten_fetch_t* f) {
    settle(f, f->readyState == 4 && f->status > 0 && f->status != 0xffff);
}

void cancel(FetchHttp::Transfer& t) {
    emscripten_fetch_t* f = t.fetch;
    if (!f) return;
    t.done = true;
    t.fetch = nullptr;
    f->userData = nullptr;
    web_fetch_abort(f->id);
    emscripten_fetch_close(f);
}

}  // namespace

bool loopback_host(const std::string& url) {
    char* h = web_url_host(url.c_str());
    std::string host = h ? h : "";
    std::free(h);
    if (host == "localhost" || host == "[::1]") return true;
    // Dotted quads only, 127 first; the parser has already turned other forms into these.
    int parts = 0, first = -1;
    size_t at = 0;
    while (at <= host.size()) {
        size_t end = host.find('.', at);
        if (end == std::string::npos) end = host.size();
        std::string p = host.substr(at, end - at);
        if (p.empty() || p.size() > 3 || p.find_first_not_of("0123456789") != std::string::npos)
            return false;
        if (parts == 0) first = std::atoi(p.c_str());
        ++parts;
        at = end + 1;
    }
    return parts == 4 && first == 127;
}

FetchHttp::FetchHttp(Storage& storage, FetchOptions options)
    : storage_(storage), options_(options) {}

FetchHttp::~FetchHttp() {
    for (auto& [h, t] : transfers_) cancel(*t);
}

int FetchHttp::get_text(const std::string& url) { return start(url, nullptr); }

int FetchHttp::get_file(const std::string& url, const std::string& dest) {
    return start(url, &dest);
}

int FetchHttp::start(const std::string& url, const std::string* dest) {
    int handle = next_handle_++;
    auto fail_later = [&] {
        HttpEvent ev;
        ev.handle = handle;
        ev.status = -1;
        ev.url = url;
        pending_.push_back(std::move(ev));
        return handle;
    };
    if (dest && !Storage::safe_name(*dest)) return fail_later();
    if (options_.loopback_only && !loopback_host(url)) return fail_later();
    if (!options_.loopback_only) {
        char* h = web_url_host(url.c_str());
        bool parses = h && *h;
        std::free(h);
        if (!parses) return fail_later();
    }

    auto t = std::make_unique<Transfer>();
    t->handle = handle;
    t->url = url;
    t->pending = &pending_;
    t->last_activity = emscripten_get_now();
    if (dest) {
        t->is_file = true;
        t->dest = *dest;
    }

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.userData = t.get();
    attr.onsuccess = on_success;
    attr.onerror = on_error;
    attr.onprogress = on_progress;
    attr.onreadystatechange = on_state;
    Transfer* raw = t.get();
    transfers_.emplace(handle, std::move(t));
    // A request the browser refuses at once is reported from inside this call; it then
    // waits in the table like any other.
    emscripten_fetch_t* f = emscripten_fetch(&attr, url.c_str());
    if (!raw->done) raw->fetch = f;
    if (!f && !raw->done) raw->done = true;
    return handle;
}

void FetchHttp::finish(Transfer& t, std::vector<HttpEvent>& out) {
    HttpEvent ev;
    ev.handle = t.handle;
    ev.url = t.url;
    bool ok = t.answer;
    if (ok && t.is_file) {
        // Whole or not at all under the final name: written beside it, then renamed.
        std::string temp = storage_.temp_name(t.dest);
        ok = storage_.make_parent(t.dest) && storage_.write(temp, t.body) &&
             storage_.rename(temp, t.dest);
        if (!ok) storage_.remove(temp);
    }
    if (ok) {
        ev.status = 0;
        ev.result = t.is_file ? t.dest : std::move(t.body);
        ev.http_code = t.code > 0 ? t.code : -1;
        ev.length = t.announced;
    } else {
        ev.status = -1;
    }
    out.push_back(std::move(ev));
}

void FetchHttp::poll(std::vector<HttpEvent>& out) {
    const double now = emscripten_get_now();
    for (auto& [h, t] : transfers_)
        if (!t->done && now - t->last_activity > options_.idle_ms) cancel(*t);
    // Progress reports (and requests refused at the start) come before completions.
    for (auto& ev : pending_) out.push_back(std::move(ev));
    pending_.clear();
    for (auto it = transfers_.begin(); it != transfers_.end();) {
        if (!it->second->done) {
            ++it;
            continue;
        }
        finish(*it->second, out);
        it = transfers_.erase(it);
    }
}

}  // namespace db
