#include "platform/web/web_http.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <emscripten.h>
#include <emscripten/fetch.h>

#include "platform/storage.h"

namespace db {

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

// Content-Length of the headers as the browser shows them; -1 when there is none, or when
// the page may see that the body was compressed.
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
        if (header_is(h.c_str() + at, end - at, "content-length:")) {
            const long long v = length_value(h.c_str() + at + 15);
            if (v >= 0) length = v;
        } else if (header_is(h.c_str() + at, end - at, "content-encoding:")) {
            std::string v = h.substr(at + 17, end - at - 17);
            if (v.find("identity") == std::string::npos &&
                v.find_first_not_of(" \t\r") != std::string::npos)
                return -1;
        }
        at = end + 1;
    }
    return length;
}

FetchTransfer* of(emscripten_fetch_t* f) {
    return static_cast<FetchTransfer*>(f->userData);
}

// The browser stops it and forgets it; it counts as a failed request.
void abort_fetch(FetchTransfer& t) {
    t.done = true;
    t.took = false;
    emscripten_fetch_t* f = t.fetch;
    if (!f) return;
    t.fetch = nullptr;
    f->userData = nullptr;
    web_fetch_abort(f->id);
    emscripten_fetch_close(f);
}

// The final headers: the rules take or refuse the answer now; a file download then gets
// its one progress report when a length was announced. The browser itself fails a body
// that falls short of its length, and it hands over compressed bodies inflated, which the
// page of another origin cannot tell; so the rules see no announced length, only the cap
// holds it.
bool headed(FetchTransfer& t, emscripten_fetch_t* f) {
    if (t.headed) return true;
    t.headed = true;
    t.length = announced_length(f);
    // The rules see the code first, so a refusal for the length still tells it.
    if (!t.answer.head(f->status, -1) || t.length > cap_for(t.answer.expect())) return false;
    HttpEvent ev;
    if (t.answer.progress(t.handle, t.url, t.length, ev)) t.pending->push_back(std::move(ev));
    return true;
}

void on_state(emscripten_fetch_t* f) {
    auto* t = of(f);
    if (!t || t->done) return;
    t->last_activity = emscripten_get_now();
    if (f->readyState >= 2 && f->status > 0 && !headed(*t, f)) abort_fetch(*t);
}

// Bytes received so far (the browser keeps them until the end): past the cap, the answer
// is refused at once.
void on_progress(emscripten_fetch_t* f) {
    auto* t = of(f);
    if (!t || t->done) return;
    t->last_activity = emscripten_get_now();
    const long long got = static_cast<long long>(f->dataOffset + f->numBytes);
    if (got > cap_for(t->answer.expect())) abort_fetch(*t);
}

void settle(emscripten_fetch_t* f, bool answered) {
    auto* t = of(f);
    if (!t || t->done) return;
    t->done = true;
    t->took = answered && headed(*t, f) &&
              t->answer.body(f->data ? f->data : "", static_cast<size_t>(f->numBytes));
    t->fetch = nullptr;
    f->userData = nullptr;
    emscripten_fetch_close(f);
}

void on_success(emscripten_fetch_t* f) { settle(f, true); }

// The browser reports every answer outside 200-299 as an error too; an answer is an answer
// (the rules judge its code). Status 0 is no answer at all: refused, cut, timed out,
// blocked by the browser.
void on_error(emscripten_fetch_t* f) {
    settle(f, f->readyState == 4 && f->status > 0 && f->status != 0xffff);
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
    : QueuedHttp(storage, options.max_in_flight), options_(options) {}

FetchHttp::~FetchHttp() { stop_all(); }

// Loopback hosts only, or any address the browser parses. A request taken starts at the
// next poll, once its turn has come.
bool FetchHttp::allowed(const std::string& url) {
    if (options_.loopback_only) return loopback_host(url);
    char* h = web_url_host(url.c_str());
    bool parses = h && *h;
    std::free(h);
    return parses;
}

void FetchHttp::begin(FetchTransfer& t) {
    if (!t.answer.open()) {
        fail_later(t.handle, t.url);
        end(t.handle);
        return;
    }
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned>(deadline_ms_for(t.answer.expect()));
    attr.userData = &t;
    attr.onsuccess = on_success;
    attr.onerror = on_error;
    attr.onprogress = on_progress;
    attr.onreadystatechange = on_state;
    t.last_activity = emscripten_get_now();
    // A request the browser refuses at once is settled inside this call.
    emscripten_fetch_t* f = emscripten_fetch(&attr, t.url.c_str());
    if (!t.done) t.fetch = f;
    if (!f) t.done = true;
}

void FetchHttp::stop(FetchTransfer& t) { abort_fetch(t); }

void FetchHttp::poll(std::vector<HttpEvent>& out) {
    admit();
    const double now = emscripten_get_now();
    for (auto& [h, t] : transfers_)
        if (t->fetch && now - t->last_activity > options_.idle_ms) abort_fetch(*t);
    // Progress reports (and requests refused at the start) come before completions.
    hand_over(out);
    std::vector<int> ended;
    for (auto& [h, t] : transfers_)
        if (t->done) ended.push_back(h);
    for (int h : ended) {
        FetchTransfer& t = *transfers_.at(h);
        out.push_back(t.answer.ended(t.handle, t.url, t.took, t.length));
        end(h);
    }
}

}  // namespace db
