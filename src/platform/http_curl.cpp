#include "platform/http_curl.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <thread>

#include <curl/curl.h>

#include "platform/load_symbol.h"

#if defined(_WIN32)
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace db {

static_assert(sizeof(CurlTransfer::error) >= CURL_ERROR_SIZE);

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
    CURLMcode (*multi_setopt)(CURLM*, CURLMoption, ...);
    CURLMcode (*multi_add_handle)(CURLM*, CURL*);
    CURLMcode (*multi_remove_handle)(CURLM*, CURL*);
    CURLMcode (*multi_socket_action)(CURLM*, curl_socket_t, int, int*);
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

// Loaded once and kept for the rest of the run; ok is false when there is no libcurl.
const CurlApi& curl() {
    static const CurlApi api = [] {
        CurlApi a{};
#if defined(DIALBEE_CURL_LINKED)
        // Linked in (the Windows build links everything statically): nothing to load.
        a = CurlApi{true,
                    curl_global_init,
                    curl_easy_init,
                    curl_easy_setopt,
                    curl_easy_getinfo,
                    curl_easy_cleanup,
                    curl_multi_init,
                    curl_multi_setopt,
                    curl_multi_add_handle,
                    curl_multi_remove_handle,
                    curl_multi_socket_action,
                    curl_multi_info_read,
                    curl_multi_cleanup};
        a.global_init(CURL_GLOBAL_DEFAULT);
        return a;
#endif
        void* lib = SDL_LoadObject(kCurlLibrary);
        if (!lib) return a;
        a.ok = load_symbol(lib, a.global_init, "curl_global_init") && load_symbol(lib, a.easy_init, "curl_easy_init") &&
               load_symbol(lib, a.easy_setopt, "curl_easy_setopt") &&
               load_symbol(lib, a.easy_getinfo, "curl_easy_getinfo") &&
               load_symbol(lib, a.easy_cleanup, "curl_easy_cleanup") &&
               load_symbol(lib, a.multi_init, "curl_multi_init") &&
               load_symbol(lib, a.multi_setopt, "curl_multi_setopt") &&
               load_symbol(lib, a.multi_add_handle, "curl_multi_add_handle") &&
               load_symbol(lib, a.multi_remove_handle, "curl_multi_remove_handle") &&
               load_symbol(lib, a.multi_socket_action, "curl_multi_socket_action") &&
               load_symbol(lib, a.multi_info_read, "curl_multi_info_read") &&
               load_symbol(lib, a.multi_cleanup, "curl_multi_cleanup");
        if (a.ok) a.global_init(CURL_GLOBAL_DEFAULT);
        return a;
    }();
    return api;
}

CURLM* multi(void* p) { return static_cast<CURLM*>(p); }

// One look at every socket of the transfers, waiting up to ms for news.
int poll_sockets(pollfd* fds, size_t n, int ms) {
#if defined(_WIN32)
    return WSAPoll(fds, static_cast<ULONG>(n), ms);
#else
    return ::poll(fds, static_cast<nfds_t>(n), ms);
#endif
}

size_t on_body(char* data, size_t size, size_t n, void* user) {
    auto* t = static_cast<CurlTransfer*>(user);
    size_t len = size * n;
    // A short count makes curl fail the transfer (CURLE_WRITE_ERROR).
    return t->answer.body(data, len) ? len : 0;
}

// Headers arrive one line at a time; the blank line ends a response's headers. The
// length is parsed here rather than asked of curl so that it is known at that moment.
size_t on_header(char* data, size_t size, size_t n, void* user) {
    auto* t = static_cast<CurlTransfer*>(user);
    size_t len = size * n;
    if (header_is(data, len, "HTTP/")) {
        t->length = -1;  // a new response (after a 100 Continue, say)
    } else if (header_is(data, len, "content-length:")) {
        const long long x = length_value(std::string(data + 15, len - 15).c_str());
        if (x >= 0) t->length = x;
    } else if ((len == 2 && data[0] == '\r') || (len == 1 && data[0] == '\n')) {
        long code = 0;
        curl().easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &code);
        if (code < 200) return len;  // an interim response; the final one follows
        if (!t->answer.head(static_cast<int>(code), t->length)) return 0;  // refused now
        HttpEvent ev;
        if (t->answer.progress(t->handle, t->url, t->length, ev)) t->pending->push_back(std::move(ev));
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
    auto* t = static_cast<CurlTransfer*>(user);
    if (t->loopback_only && !is_loopback(&addr->addr)) return CURL_SOCKET_BAD;
    return ::socket(addr->family, addr->socktype, addr->protocol);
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
    : QueuedHttp(storage, options.max_in_flight), options_(options) {}

CurlHttp::~CurlHttp() {
    stop_all();
    if (multi_) curl().multi_cleanup(multi(multi_));
}

// The multi handle, made (and libcurl loaded) for the first transfer; null without libcurl.
bool CurlHttp::ready() {
    if (multi_) return true;
    const CurlApi& api = curl();
    if (!api.ok || !(multi_ = api.multi_init())) return false;
    api.multi_setopt(multi(multi_), CURLMOPT_SOCKETFUNCTION, &Hooks::socket);
    api.multi_setopt(multi(multi_), CURLMOPT_SOCKETDATA, this);
    api.multi_setopt(multi(multi_), CURLMOPT_TIMERFUNCTION, &Hooks::timer);
    api.multi_setopt(multi(multi_), CURLMOPT_TIMERDATA, this);
    return true;
}

// A request starts now if its turn has come, else once it has (its temporary only then, so
// requests waiting their turn hold no file open); it runs while the loop waits. The very
// first waits for the frame's poll: libcurl is loaded then, after the drawing.
void CurlHttp::queued() {
    if (multi_) admit();
}

void CurlHttp::begin(CurlTransfer& t) {
    t.loopback_only = options_.loopback_only;
    CURL* e = ready() && t.answer.open() ? curl().easy_init() : nullptr;
    if (!e) {
        fail_later(t.handle, t.url);
        end(t.handle);
        return;
    }
    t.easy = e;
    const int rule = deadline_ms_for(t.answer.expect());
    long deadline = rule == kFileDeadlineMs ? options_.file_deadline_ms : options_.text_deadline_ms;
    if (deadline <= 0) deadline = rule;
    auto set = curl().easy_setopt;
    set(e, CURLOPT_URL, t.url.c_str());
    set(e, CURLOPT_PRIVATE, &t);
    set(e, CURLOPT_WRITEFUNCTION, on_body);
    set(e, CURLOPT_WRITEDATA, &t);
    set(e, CURLOPT_HEADERFUNCTION, on_header);
    set(e, CURLOPT_HEADERDATA, &t);
    set(e, CURLOPT_OPENSOCKETFUNCTION, on_open_socket);
    set(e, CURLOPT_OPENSOCKETDATA, &t);
    set(e, CURLOPT_ERRORBUFFER, t.error);
    // Plain web requests only: no file:// or other schemes from a server's answer, no
    // redirects, no proxy from the environment.
    set(e, CURLOPT_PROTOCOLS_STR, "http,https");
    set(e, CURLOPT_FOLLOWLOCATION, 0L);
    set(e, CURLOPT_PROXY, "");
    set(e, CURLOPT_NOSIGNAL, 1L);
    set(e, CURLOPT_CONNECTTIMEOUT_MS, options_.connect_timeout_ms);
    set(e, CURLOPT_LOW_SPEED_LIMIT, options_.low_speed_bytes);
    set(e, CURLOPT_LOW_SPEED_TIME, options_.low_speed_secs);
    set(e, CURLOPT_TIMEOUT_MS, deadline);
    set(e, CURLOPT_USERAGENT, "Dialbee");
    if (!options_.ca_file.empty()) {
        set(e, CURLOPT_CAINFO, options_.ca_file.c_str());
        set(e, CURLOPT_CAPATH, static_cast<const char*>(nullptr));
    }
    if (curl().multi_add_handle(multi(multi_), e) != CURLM_OK) {
        curl().easy_cleanup(e);
        t.easy = nullptr;
        fail_later(t.handle, t.url);
        end(t.handle);
    }
}

// Its easy handle goes.
void CurlHttp::stop(CurlTransfer& t) {
    if (!t.easy) return;
    curl().multi_remove_handle(multi(multi_), t.easy);
    curl().easy_cleanup(t.easy);
    t.easy = nullptr;
}

// One poll of every socket, waiting up to ms for news (and no longer than curl's own timer);
// curl only hears of the sockets with news, so a look at transfers waiting on their servers
// costs a single system call.
void CurlHttp::drive(int ms) {
    if (!multi_) return;
    int running = 0;
    if (timer_on_) {
        const auto until = std::chrono::duration_cast<std::chrono::milliseconds>(timer_at_ - Clock::now());
        ms = std::clamp(static_cast<int>(until.count()) + 1, 0, ms);
    }
    if (!sockets_.empty()) {
        std::vector<pollfd> fds;
        fds.reserve(sockets_.size());
        for (auto& [fd, what] : sockets_) {
            short ev = 0;
            if (what == CURL_POLL_IN || what == CURL_POLL_INOUT) ev |= POLLIN;
            if (what == CURL_POLL_OUT || what == CURL_POLL_INOUT) ev |= POLLOUT;
            fds.push_back(pollfd{static_cast<decltype(pollfd::fd)>(fd), ev, 0});
        }
        if (poll_sockets(fds.data(), fds.size(), ms) > 0) {
            for (auto& p : fds) {
                if (!p.revents) continue;
                int mask = 0;
                if (p.revents & (POLLIN | POLLHUP)) mask |= CURL_CSELECT_IN;
                if (p.revents & POLLOUT) mask |= CURL_CSELECT_OUT;
                if (p.revents & (POLLERR | POLLNVAL)) mask |= CURL_CSELECT_ERR;
                curl().multi_socket_action(multi(multi_), static_cast<curl_socket_t>(p.fd), mask,
                                           &running);
            }
        }
    } else if (ms > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));  // only curl's timer to wait for
    }
    if (timer_on_ && Clock::now() >= timer_at_) {
        timer_on_ = false;
        curl().multi_socket_action(multi(multi_), CURL_SOCKET_TIMEOUT, 0, &running);
    }
    collect();
}

// Transfers that ended: their file takes its name now and their final notification waits
// for the next poll behind what came before it; their turn goes to the next request.
void CurlHttp::collect() {
    int left = 0;
    bool ended = false;
    while (CURLMsg* msg = curl().multi_info_read(multi(multi_), &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        CURL* e = msg->easy_handle;
        int code = msg->data.result;
        CurlTransfer* t = nullptr;
        curl().easy_getinfo(e, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
        if (!t) {
            curl().multi_remove_handle(multi(multi_), e);
            curl().easy_cleanup(e);
            continue;
        }
        pending_.push_back(t->answer.ended(t->handle, t->url, code == CURLE_OK, t->answer.announced()));
        end(t->handle);
        ended = true;
    }
    if (ended) admit();
}

bool CurlHttp::wait(int ms) {
    if (!multi_ || (sockets_.empty() && !timer_on_)) return false;
    drive(std::max(ms, 0));
    return true;
}

void CurlHttp::poll(std::vector<HttpEvent>& out) {
    // Requests whose turn has come go to curl now; one that cannot start fails here.
    admit();
    drive(0);
    // In the order they came: progress reports, requests refused at the start, completions.
    hand_over(out);
}

}  // namespace db
