// The browser's HTTP client on its own, for the browser tests: the page calls these to make
// requests, poll them and look at the storage folder, as the native client's tests do.
#include <emscripten.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/storage.h"
#include "platform/web/web_http.h"

namespace {

std::unique_ptr<db::Storage> storage;
std::unique_ptr<db::FetchHttp> http;
std::string reply;

const char* give(const nlohmann::json& j) {
    reply = j.dump();
    return reply.c_str();
}

}  // namespace

extern "C" {

// A fresh client on an empty folder; idle_ms and max_in_flight as the client's options.
EMSCRIPTEN_KEEPALIVE void probe_open(int max_in_flight, double idle_ms) {
    http.reset();
    std::filesystem::remove_all("/probe");
    std::filesystem::create_directories("/probe");
    storage = std::make_unique<db::FolderStorage>("/probe");
    db::FetchOptions o;
    o.max_in_flight = max_in_flight;
    o.idle_ms = idle_ms;
    http = std::make_unique<db::FetchHttp>(*storage, o);
}

EMSCRIPTEN_KEEPALIVE int probe_get_text(const char* url) { return http->get_text(url); }
EMSCRIPTEN_KEEPALIVE int probe_get_file(const char* url, const char* dest) {
    return http->get_file(url, dest);
}
EMSCRIPTEN_KEEPALIVE void probe_cancel(int handle) { http->cancel(handle); }
EMSCRIPTEN_KEEPALIVE int probe_running() { return http->running(); }
EMSCRIPTEN_KEEPALIVE int probe_in_flight() { return http->in_flight(); }

// The notifications due now, as a JSON list.
EMSCRIPTEN_KEEPALIVE const char* probe_poll() {
    std::vector<db::HttpEvent> evs;
    http->poll(evs);
    nlohmann::json out = nlohmann::json::array();
    for (const auto& e : evs)
        out.push_back({{"handle", e.handle}, {"status", e.status}, {"result", e.result},
                       {"url", e.url}, {"code", e.http_code}, {"length", e.length}});
    return give(out);
}

EMSCRIPTEN_KEEPALIVE bool probe_write(const char* name, const char* text) {
    return storage->write(name, text);
}

// Every file in the folder (temporaries included) with its size.
EMSCRIPTEN_KEEPALIVE const char* probe_files() {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& f : std::filesystem::recursive_directory_iterator("/probe"))
        if (f.is_regular_file())
            out[std::filesystem::relative(f.path(), "/probe").string()] = f.file_size();
    return give(out);
}

EMSCRIPTEN_KEEPALIVE const char* probe_read(const char* name) {
    return give(storage->read_all(name).value_or(""));
}

}  // extern "C"
