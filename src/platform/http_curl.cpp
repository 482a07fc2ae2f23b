#include "platform/http_curl.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

#include <curl/curl.h>

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#define poll WSAPoll
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace db {

struct CurlHttp::Transfer {
    Transfer(Storage& st, int h, std::string u, const std::string* dest)
        : handle(h), url(std::move(u)), answer(st, dest) {}
    int handle = 0;
    std::string url;
    Answer answer;
    CURL* easy = nullptr;
    long long length = -1;  // Content-Length of the current response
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
    // A short count makes curl fail the transfer (CURLE_WRITE_ERROR).
    return t->answer.body(data, len) ? len : 0;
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
        t->length = -1;  // a new response (after a 100 Continue, say)
    } else if (starts_with_nocase(data, len, "content-length:")) {
        std::string v(data + 15, len - 15);
        char* end = nullptr;
        long long x = std::strtoll(v.c_str(), &end, 10);
        if (end != v.c_str() && x >= 0) t->length = x;
    } else if ((len == 2 && data[0] == '\r') || (len == 1 && data[0] == '\n')) {
        long code = 0;
        curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &code);
        if (code < 200) return len;  // an interim response; the final one follows
        if (!t->answer.head(static_cast<int>(code), t->length)) return 0;  // refused now
        if (t->answer.is_file() && !t->progress_sent && t->length >= 0) {
            t->progress_sent = true;
            HttpEvent ev;
            ev.handle = t->handle;
            ev.status = 1;
            ev.result = t->answer.dest();
            ev.url = t->url;
            ev.http_code = static_cast<int>(code);
            ev.length = t->length;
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

struct CurlHttp::Hooks {
    // The sockets curl waits on, and for what.
    static int socket(CURL*, curl_socket_t s, int what, void* self, void*) {
        auto* c = static_cast<CurlHttp*>(self);
        if (what == CURL_POLL_REMOVE)
            c->sockets_.erase(static_cast<long long>(s));
        else
            c->sockets_[static_cast<long long>(s)] = what;
        return 0;
    }
    // When curl next wants to be run for its own timeouts (-1: never).
    static int timer(CURLM*, long timeout_ms, void* self) {
        auto* c = static_cast<CurlHttp*>(self);
        c->timer_on_ = timeout_ms >= 0;
        if (c->timer_on_) c->timer_at_ = Clock::now() + std::chrono::milliseconds(timeout_ms);
        return 0;
    }
};

CurlHttp::CurlHttp(Storage& storage, CurlOptions options)
    : storage_(storage), options_(options), queue_(options.max_in_flight) {
    global_init();
    clear_stale_downloads(storage_);
    multi_ = curl_multi_init();
    if (!multi_) return;
    curl_multi_setopt(multi(multi_), CURLMOPT_SOCKETFUNCTION, &Hooks::socket);
    curl_multi_setopt(multi(multi_), CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(multi(multi_), CURLMOPT_TIMERFUNCTION, &Hooks::timer);
    curl_multi_setopt(multi(multi_), CURLMOPT_TIMERDATA, this);
}

CurlHttp::~CurlHttp() {
    for (auto& [h, t] : transfers_) {
        if (t->easy) {
            curl_multi_remove_handle(multi(multi_), t->easy);
            curl_easy_cleanup(t->easy);
        }
        t->answer.drop();
    }
    transfers_.clear();
    if (multi_) curl_multi_cleanup(multi(multi_));
}

int CurlHttp::get_text(const std::string& url) { return start(url, nullptr); }

int CurlHttp::get_file(const std::string& url, const std::string& dest) {
    return start(url, &dest);
}

void CurlHttp::fail_later(int handle, const std::string& url) {
    HttpEvent ev;
    ev.handle = handle;
    ev.status = -1;
    ev.url = url;
    pending_.push_back(std::move(ev));
}

int CurlHttp::start(const std::string& url, const std::string* dest) {
    int handle = next_handle_++;
    auto t = std::make_unique<Transfer>(storage_, handle, url, dest);
    t->pending = &pending_;
    t->loopback_only = options_.loopback_only;
    if (!multi_ || (dest && !Storage::safe_name(*dest))) {
        fail_later(handle, url);
        return handle;
    }
    // It starts at the next poll, once its turn has come (its temporary only then, so
    // requests waiting their turn hold no file open).
    queue_.add(handle);
    transfers_.emplace(handle, std::move(t));
    return handle;
}

void CurlHttp::begin(Transfer& t) {
    CURL* e = t.answer.open() ? curl_easy_init() : nullptr;
    if (!e) {
        fail_later(t.handle, t.url);
        end(t.handle);
        return;
    }
    t.easy = e;
    const int rule = deadline_ms_for(t.answer.expect());
    long deadline = rule == kFileDeadlineMs ? options_.file_deadline_ms : options_.text_deadline_ms;
    if (deadline <= 0) deadline = rule;
    curl_easy_setopt(e, CURLOPT_URL, t.url.c_str());
    curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, on_body);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, on_header);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(e, CURLOPT_OPENSOCKETFUNCTION, on_open_socket);
    curl_easy_setopt(e, CURLOPT_OPENSOCKETDATA, &t);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.error);
    // Plain web requests only: no file:// or other schemes from a server's answer, no
    // redirects, no proxy from the environment.
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_PROXY, "");
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, options_.connect_timeout_ms);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, options_.low_speed_bytes);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, options_.low_speed_secs);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, deadline);
    curl_easy_setopt(e, CURLOPT_USERAGENT, "Dialbee");
    if (curl_multi_add_handle(multi(multi_), e) != CURLM_OK) {
        curl_easy_cleanup(e);
        t.easy = nullptr;
        fail_later(t.handle, t.url);
        end(t.handle);
    }
}

// The transfer is gone from the client: its easy handle, its temporary, its turn.
void CurlHttp::end(int handle) {
    auto it = transfers_.find(handle);
    if (it == transfers_.end()) return;
    Transfer& t = *it->second;
    if (t.easy) {
        curl_multi_remove_handle(multi(multi_), t.easy);
        curl_easy_cleanup(t.easy);
        t.easy = nullptr;
    }
    t.answer.drop();
    queue_.ended(handle);
    transfers_.erase(it);
}

void CurlHttp::cancel(int handle) {
    end(handle);
    // Nothing more is told of it, not even what was already due.
    std::erase_if(pending_, [&](const HttpEvent& e) { return e.handle == handle; });
}

void CurlHttp::finish(Transfer& t, int curl_code, std::vector<HttpEvent>& out) {
    HttpEvent ev;
    ev.handle = t.handle;
    ev.url = t.url;
    if (curl_code == CURLE_OK && t.answer.finish()) {
        ev.status = 0;
        ev.result = t.answer.is_file() ? t.answer.dest() : t.answer.take_text();
        ev.http_code = t.answer.http_code() > 0 ? t.answer.http_code() : -1;
        ev.length = t.answer.announced();
    } else {
        t.answer.drop();
        ev.status = -1;
        ev.http_code = t.answer.http_code();  // of the answer refused or cut, -1 when none came
    }
    out.push_back(std::move(ev));
}

void CurlHttp::poll(std::vector<HttpEvent>& out) {
    if (multi_) {
        for (int h : queue_.admit()) {
            auto it = transfers_.find(h);
            if (it != transfers_.end()) begin(*it->second);
        }
        int running = 0;
        // One poll of every socket without waiting; curl only hears of the ones with news,
        // so a frame with transfers waiting on their servers costs a single system call.
        if (!sockets_.empty()) {
            std::vector<pollfd> fds;
            fds.reserve(sockets_.size());
            for (auto& [fd, what] : sockets_) {
                short ev = 0;
                if (what == CURL_POLL_IN || what == CURL_POLL_INOUT) ev |= POLLIN;
                if (what == CURL_POLL_OUT || what == CURL_POLL_INOUT) ev |= POLLOUT;
                fds.push_back(pollfd{static_cast<decltype(pollfd::fd)>(fd), ev, 0});
            }
            if (::poll(fds.data(), static_cast<decltype(fds.size())>(fds.size()), 0) > 0) {
                for (auto& p : fds) {
                    if (!p.revents) continue;
                    int mask = 0;
                    if (p.revents & (POLLIN | POLLHUP)) mask |= CURL_CSELECT_IN;
                    if (p.revents & POLLOUT) mask |= CURL_CSELECT_OUT;
                    if (p.revents & (POLLERR | POLLNVAL)) mask |= CURL_CSELECT_ERR;
                    curl_multi_socket_action(multi(multi_), static_cast<curl_socket_t>(p.fd), mask,
                                             &running);
                }
            }
        }
        if (timer_on_ && Clock::now() >= timer_at_) {
            timer_on_ = false;
            curl_multi_socket_action(multi(multi_), CURL_SOCKET_TIMEOUT, 0, &running);
        }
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
        if (!t) {
            curl_multi_remove_handle(multi(multi_), e);
            curl_easy_cleanup(e);
            continue;
        }
        finish(*t, code, out);
        end(t->handle);
    }
}

}  // namespace db
