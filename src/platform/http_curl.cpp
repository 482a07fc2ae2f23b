#include "platform/http_curl.h"

#include <cstdio>
#include <cstring>

#include <arpa/inet.h>
#include <SDL_loadso.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace db {

struct CurlHttp::Transfer {
    int handle = 0;
    CURL* easy = nullptr;
    std::string url;
    bool is_file = false;
    std::string dest, temp;
    FILE* fp = nullptr;
    std::string body;
    long long announced = -1;  // Content-Length of the current response
    bool progress_sent = false;
    bool loopback_only = true;
    std::vector<HttpEvent>* pending = nullptr;
    char error[CURL_ERROR_SIZE] = {};
};

namespace {

// libcurl and the forty libraries it brings are loaded with the first request, not at the
// start of the program: a start without network never loads them, and one with network
// loads them after its first frame is on the screen.
struct CurlApi {
    bool ok = false;
    CURLcode (*global_init)(long);
    CURL* (*easy_init)();
    CURLcode (*easy_setopt)(CURL*, CURLoption, ...);
    CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...);
    void (*easy_cleanup)(CURL*);
    CURLM* (*multi_init)();
    CURLMcode (*multi_add_handle)(CURLM*, CURL*);
    CURLMcode (*multi_remove_handle)(CURLM*, CURL*);
    CURLMcode (*multi_perform)(CURLM*, int*);
    CURLMsg* (*multi_info_read)(CURLM*, int*);
    CURLMcode (*multi_cleanup)(CURLM*);
};

#if defined(_WIN32)
constexpr const char* kCurlLibrary = "libcurl-4.dll";
#elif defined(__APPLE__)
constexpr const char* kCurlLibrary = "libcurl.4.dylib";
#else
constexpr const char* kCurlLibrary = "libcurl.so.4";
#endif

template <class F>
bool bind(void* lib, F& f, const char* name) {
    f = reinterpret_cast<F>(SDL_LoadFunction(lib, name));
    return f != nullptr;
}

// Loaded once and kept for the rest of the run; ok is false when there is no libcurl.
const CurlApi& curl() {
    static const CurlApi api = [] {
        CurlApi a{};
        void* lib = SDL_LoadObject(kCurlLibrary);
        if (!lib) return a;
        a.ok = bind(lib, a.global_init, "curl_global_init") && bind(lib, a.easy_init, "curl_easy_init") &&
               bind(lib, a.easy_setopt, "curl_easy_setopt") &&
               bind(lib, a.easy_getinfo, "curl_easy_getinfo") &&
               bind(lib, a.easy_cleanup, "curl_easy_cleanup") &&
               bind(lib, a.multi_init, "curl_multi_init") &&
               bind(lib, a.multi_add_handle, "curl_multi_add_handle") &&
               bind(lib, a.multi_remove_handle, "curl_multi_remove_handle") &&
               bind(lib, a.multi_perform, "curl_multi_perform") &&
               bind(lib, a.multi_info_read, "curl_multi_info_read") &&
               bind(lib, a.multi_cleanup, "curl_multi_cleanup");
        if (a.ok) a.global_init(CURL_GLOBAL_DEFAULT);
        return a;
    }();
    return api;
}

CURLM* multi(void* p) { return static_cast<CURLM*>(p); }

size_t on_body(char* data, size_t size, size_t n, void* user) {
    auto* t = static_cast<CurlHttp::Transfer*>(user);
    size_t len = size * n;
    if (!t->is_file) {
        t->body.append(data, len);
        return len;
    }
    // A short write makes curl fail the transfer with CURLE_WRITE_ERROR.
    return t->fp ? std::fwrite(data, 1, len, t->fp) : 0;
}

bool starts_with_nocase(const char* s, size_t len, const char* prefix) {
    size_t pl = std::strlen(prefix);
    return len >= pl && strncasecmp(s, prefix, pl) == 0;
}

// Headers arrive one line at a time; the blank line ends a response's headers. The
// length is parsed here rather than asked of curl so that it is known at that moment.
size_t on_header(char* data, size_t size, size_t n, void* user) {
    auto* t = static_cast<CurlHttp::Transfer*>(user);
    size_t len = size * n;
    if (starts_with_nocase(data, len, "HTTP/")) {
        t->announced = -1;  // a new response (after a 100 Continue, say)
    } else if (starts_with_nocase(data, len, "content-length:")) {
        std::string v(data + 15, len - 15);
        char* end = nullptr;
        long long x = std::strtoll(v.c_str(), &end, 10);
        if (end != v.c_str() && x >= 0) t->announced = x;
    } else if ((len == 2 && data[0] == '\r') || (len == 1 && data[0] == '\n')) {
        long code = 0;
        curl().easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &code);
        if (t->is_file && code >= 200 && !t->progress_sent && t->announced >= 0) {
            t->progress_sent = true;
            HttpEvent ev;
            ev.handle = t->handle;
            ev.status = 1;
            ev.result = t->dest;
            ev.url = t->url;
            ev.http_code = static_cast<int>(code);
            ev.length = t->announced;
            t->pending->push_back(std::move(ev));
        }
    }
    return len;
}

bool is_loopback(const sockaddr* sa) {
    if (sa->sa_family == AF_INET) {
        auto* in = reinterpret_cast<const sockaddr_in*>(sa);
        return (ntohl(in->sin_addr.s_addr) >> 24) == 127;
    }
    if (sa->sa_family == AF_INET6) {
        auto* in6 = reinterpret_cast<const sockaddr_in6*>(sa);
        if (IN6_IS_ADDR_LOOPBACK(&in6->sin6_addr)) return true;
        if (IN6_IS_ADDR_V4MAPPED(&in6->sin6_addr)) return in6->sin6_addr.s6_addr[12] == 127;
    }
    return false;
}

curl_socket_t on_open_socket(void* user, curlsocktype, curl_sockaddr* addr) {
    auto* t = static_cast<CurlHttp::Transfer*>(user);
    if (t->loopback_only && !is_loopback(&addr->addr)) return CURL_SOCKET_BAD;
    return ::socket(addr->family, addr->socktype, addr->protocol);
}

}  // namespace

CurlHttp::CurlHttp(Storage& storage, CurlOptions options)
    : storage_(storage), options_(options) {}

CurlHttp::~CurlHttp() {
    for (auto& [h, t] : transfers_) {
        if (t->easy) {
            curl().multi_remove_handle(multi(multi_), t->easy);
            curl().easy_cleanup(t->easy);
        }
        if (t->fp) std::fclose(t->fp);
        if (!t->temp.empty()) storage_.remove(t->temp);
    }
    transfers_.clear();
    if (multi_) curl().multi_cleanup(multi(multi_));
}

int CurlHttp::get_text(const std::string& url) { return start(url, nullptr); }

int CurlHttp::get_file(const std::string& url, const std::string& dest) {
    return start(url, &dest);
}

int CurlHttp::start(const std::string& url, const std::string* dest) {
    int handle = next_handle_++;
    auto fail_later = [&] {
        HttpEvent ev;
        ev.handle = handle;
        ev.status = -1;
        ev.url = url;
        pending_.push_back(std::move(ev));
        return handle;
    };

    auto t = std::make_unique<Transfer>();
    t->handle = handle;
    t->url = url;
    t->pending = &pending_;
    t->loopback_only = options_.loopback_only;
    if (dest) {
        t->is_file = true;
        t->dest = *dest;
        if (!Storage::safe_name(t->dest) || !storage_.make_parent(t->dest)) return fail_later();
        t->temp = storage_.temp_name(t->dest);
        t->fp = std::fopen(storage_.path(t->temp).c_str(), "wb");
        if (!t->fp) return fail_later();
    }
    // Handed to curl at the next poll.
    transfers_.emplace(handle, std::move(t));
    return handle;
}

bool CurlHttp::begin(Transfer& tr) {
    Transfer* t = &tr;
    const std::string& url = t->url;
    const CurlApi& api = curl();
    if (!api.ok) return false;
    if (!multi_) multi_ = api.multi_init();
    CURL* e = api.easy_init();
    if (!e || !multi_) {
        if (e) api.easy_cleanup(e);
        return false;
    }
    t->easy = e;
    auto set = api.easy_setopt;
    set(e, CURLOPT_URL, url.c_str());
    set(e, CURLOPT_PRIVATE, t);
    set(e, CURLOPT_WRITEFUNCTION, on_body);
    set(e, CURLOPT_WRITEDATA, t);
    set(e, CURLOPT_HEADERFUNCTION, on_header);
    set(e, CURLOPT_HEADERDATA, t);
    set(e, CURLOPT_OPENSOCKETFUNCTION, on_open_socket);
    set(e, CURLOPT_OPENSOCKETDATA, t);
    set(e, CURLOPT_ERRORBUFFER, t->error);
    // Plain web requests only: no file:// or other schemes from a server's answer, no
    // redirects, no proxy from the environment.
    set(e, CURLOPT_PROTOCOLS_STR, "http,https");
    set(e, CURLOPT_FOLLOWLOCATION, 0L);
    set(e, CURLOPT_PROXY, "");
    set(e, CURLOPT_NOSIGNAL, 1L);
    set(e, CURLOPT_CONNECTTIMEOUT_MS, options_.connect_timeout_ms);
    set(e, CURLOPT_LOW_SPEED_LIMIT, options_.low_speed_bytes);
    set(e, CURLOPT_LOW_SPEED_TIME, options_.low_speed_secs);
    set(e, CURLOPT_USERAGENT, "Dialbee");

    if (api.multi_add_handle(multi(multi_), e) != CURLM_OK) {
        api.easy_cleanup(e);
        t->easy = nullptr;
        return false;
    }
    return true;
}

void CurlHttp::finish(Transfer& t, int curl_code, std::vector<HttpEvent>& out) {
    HttpEvent ev;
    ev.handle = t.handle;
    ev.url = t.url;
    long code = 0;
    curl().easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &code);
    bool ok = curl_code == CURLE_OK;
    if (t.is_file) {
        if (t.fp && std::fclose(t.fp) != 0) ok = false;
        t.fp = nullptr;
        if (ok && !storage_.rename(t.temp, t.dest)) ok = false;
        if (!ok) storage_.remove(t.temp);
        t.temp.clear();
    }
    if (ok) {
        ev.status = 0;
        ev.result = t.is_file ? t.dest : std::move(t.body);
        ev.http_code = code > 0 ? static_cast<int>(code) : -1;
        ev.length = t.announced;
    } else {
        ev.status = -1;
    }
    out.push_back(std::move(ev));
}

void CurlHttp::poll(std::vector<HttpEvent>& out) {
    // Requests made since the last poll go to curl now; one that cannot start fails here.
    for (auto it = transfers_.begin(); it != transfers_.end();) {
        Transfer& t = *it->second;
        if (t.easy || begin(t)) {
            ++it;
            continue;
        }
        if (t.fp) std::fclose(t.fp);
        if (!t.temp.empty()) storage_.remove(t.temp);
        HttpEvent ev;
        ev.handle = t.handle;
        ev.status = -1;
        ev.url = t.url;
        pending_.push_back(std::move(ev));
        it = transfers_.erase(it);
    }
    if (multi_ && !transfers_.empty()) {
        int running = 0;
        curl().multi_perform(multi(multi_), &running);
    }
    // Progress reports (and requests refused at the start) come before completions.
    for (auto& ev : pending_) out.push_back(std::move(ev));
    pending_.clear();
    if (!multi_) return;

    int left = 0;
    const CurlApi& api = curl();
    while (CURLMsg* msg = api.multi_info_read(multi(multi_), &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        CURL* e = msg->easy_handle;
        int code = msg->data.result;
        Transfer* t = nullptr;
        api.easy_getinfo(e, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
        api.multi_remove_handle(multi(multi_), e);
        if (!t) {
            api.easy_cleanup(e);
            continue;
        }
        finish(*t, code, out);
        api.easy_cleanup(e);
        const int handle = t->handle;  // the key must not live inside what erase frees
        transfers_.erase(handle);
    }
}

}  // namespace db
