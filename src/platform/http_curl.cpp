#include "platform/http_curl.h"

#include <cstdio>
#include <cstring>
#include <mutex>

#include <curl/curl.h>

#if defined(_WIN32)
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <strings.h>
#include <sys/socket.h>
#endif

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
#if defined(_WIN32)
    return len >= pl && _strnicmp(s, prefix, pl) == 0;
#else
    return len >= pl && strncasecmp(s, prefix, pl) == 0;
#endif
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
        curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &code);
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

void global_init() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

CurlHttp::CurlHttp(Storage& storage, CurlOptions options)
    : storage_(storage), options_(options) {
    global_init();
    multi_ = curl_multi_init();
}

CurlHttp::~CurlHttp() {
    for (auto& [h, t] : transfers_) {
        curl_multi_remove_handle(multi(multi_), t->easy);
        curl_easy_cleanup(t->easy);
        if (t->fp) std::fclose(t->fp);
        if (!t->temp.empty()) storage_.remove(t->temp);
    }
    transfers_.clear();
    if (multi_) curl_multi_cleanup(multi(multi_));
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

    CURL* e = curl_easy_init();
    if (!e || !multi_) {
        if (e) curl_easy_cleanup(e);
        if (t->fp) std::fclose(t->fp);
        if (!t->temp.empty()) storage_.remove(t->temp);
        return fail_later();
    }
    t->easy = e;
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, on_body);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, on_header);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
    curl_easy_setopt(e, CURLOPT_OPENSOCKETFUNCTION, on_open_socket);
    curl_easy_setopt(e, CURLOPT_OPENSOCKETDATA, t.get());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->error);
    // Plain web requests only: no file:// or other schemes from a server's answer, no
    // redirects, no proxy from the environment.
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_PROXY, "");
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, options_.connect_timeout_ms);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, options_.low_speed_bytes);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, options_.low_speed_secs);
    curl_easy_setopt(e, CURLOPT_USERAGENT, "Dialbee");

    if (curl_multi_add_handle(multi(multi_), e) != CURLM_OK) {
        curl_easy_cleanup(e);
        if (t->fp) std::fclose(t->fp);
        if (!t->temp.empty()) storage_.remove(t->temp);
        return fail_later();
    }
    transfers_.emplace(handle, std::move(t));
    return handle;
}

void CurlHttp::finish(Transfer& t, int curl_code, std::vector<HttpEvent>& out) {
    HttpEvent ev;
    ev.handle = t.handle;
    ev.url = t.url;
    long code = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &code);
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
    if (multi_ && !transfers_.empty()) {
        int running = 0;
        curl_multi_perform(multi(multi_), &running);
    }
    // Progress reports (and requests refused at the start) come before completions.
    for (auto& ev : pending_) out.push_back(std::move(ev));
    pending_.clear();
    if (!multi_) return;

    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi(multi_), &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        CURL* e = msg->easy_handle;
        int code = msg->data.result;
        Transfer* t = nullptr;
        curl_easy_getinfo(e, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
        curl_multi_remove_handle(multi(multi_), e);
        if (!t) {
            curl_easy_cleanup(e);
            continue;
        }
        finish(*t, code, out);
        curl_easy_cleanup(e);
        const int handle = t->handle;  // the key must not live inside what erase frees
        transfers_.erase(handle);
    }
}

}  // namespace db
