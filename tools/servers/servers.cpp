// dialbee-servers: local stand-ins for the maker's voice-pack server and ads-and-push
// server, on one loopback port, with switchable faults for tests.
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <cctype>
#include <map>
#include <memory>
#include <set>
#include <optional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#if !defined(_WIN32)
#include <sys/socket.h>
#endif

#ifndef DIALBEE_SERVER_DATA
// Used only when the build defines no folder of its own; being relative, it is then looked up from
// the working directory.
#define DIALBEE_SERVER_DATA "server_data"
#endif

namespace fs = std::filesystem;
using json = nlohmann::json;
using ordered_json = nlohmann::ordered_json;

namespace {

// Printed as it stands by --help. The defaults named here are written by hand and repeat those in
// Config, and the fault names repeat fault_names, so a change to one needs the other.
const char* const usage_text = R"(usage: dialbee-servers [options]

Serves, on 127.0.0.1 only:
  voice packs     http://127.0.0.1:PORT/num_ogg_loc/
                    get_list.php?ln=CODE&mode=M   JSON list: [id, name, code] per language,
                                                  then ["f", the file names every pack
                                                  shares: 0.wav ... 9.wav (--pack-format)]
                    set_loc.php?loc=CODE          "ok"
                    CODE/NAME                     a pack file
  ads and push    http://127.0.0.1:PORT/
                    gcm/adsrv.php?game=           "noads", the plan code, or the ads folder
                                                  http://127.0.0.1:PORT/ads1 (see --adsrv)
                    ads1/ads_dat.php?loc=&game=   the ads list
                    ads1/house.png                the house-ad picture
                    gcm/get_plan.php?code=&game=  the plan
                    plan/slot<i>/ads_dat.php      slot i's ads list
                    plan/slot<i>/pic.png          slot i's picture
                    gcm/reg_ads.php, gcm/reg.php, gcm/reg_press.php   "ok"

Options:
  --port N           port to listen on (default 8370; 0 picks a free one). The first line
                     written to standard output is "listening on 127.0.0.1:N".
  --data DIR         served files: DIR/voice/<code>/<name> and DIR/ads/<name>
                     (default: the build's generated folder)
  --fault NAME[:MATCH[:TIMES]]
                     repeatable; applies to request paths containing MATCH (all paths
                     without MATCH), to the first TIMES such requests only when given;
                     the first matching fault wins. NAME is one of
                       404        status 404 with a small HTML body
                       500        status 500 with an HTML error page
                       redirect   status 302 to the same path, with a small HTML body
                       short      Content-Length announces more than is sent, then close
                       cut        headers and half the body, then the connection drops
                       nolen      no Content-Length; the first 10 KiB (at most half) of
                                  the body, then the connection closes as if done
                       empty      status 200 with an empty body
                       html200    status 200 with an HTML error page
                       stall      accept and send nothing (see --stall-secs), then 503
                       delay      hold back --stall-secs, then answer as usual
                       drip       the whole length announced, then one byte (or
                                  --drip-bytes) every --drip-ms
                       huge       status 200, --huge-mb MiB of "a" with their length
                       huge-nolen the same without a length
                       bomb       status 200 with a small PNG of 16000 x 16000 pixels
  --stall-secs S     how long a stalled or delayed request holds back (default 120)
  --drip-ms MS       the pause between two bytes of a drip (default 900)
  --drip-bytes N     the bytes sent at once by a drip (default 1): a slow but steady
                     server
  --fault-cycle S    every S seconds (a decimal) switch to the next fault of a fixed,
                     seeded sequence: one fault name and one path match (or none) at a
                     time, with stretches of no fault between; replaces --fault
  --cycle-seed N     the sequence's seed (default 1)
  --huge-mb N        the size of a huge body in MiB (default 1024)
  --pack-format wav|ogg
                     the one file set every pack answers (default wav)
  --adsrv noads|folder|plan
                     what gcm/adsrv.php answers (default folder)
  --plan-code CODE   the plan code answered in plan mode (default p1)
  --ads-ver V        "ver" of the ads list (default 3)
  --ads-list FILE    answer ads1/ads_dat.php with this file's text instead
  --plan FILE        answer gcm/get_plan.php with this file's text instead
  --lang-list FILE   answer get_list.php with this file's text instead (any ln and mode)
  --allow-origin ORIGIN
                     answer requests from a web page of this origin (e.g.
                     http://127.0.0.1:8371, the web build's page) with
                     Access-Control-Allow-Origin, so the browser lets them through
                     (repeatable)
  --log FILE         one JSON line per request received:
                     {"method", "path", "query": {key: value}, "raw": raw query text}
                     and one as a stalled request is given its 503:
                     {"stall_ended": path, "status": 503}
  --write-site DIR   serve nothing: write into DIR, as plain files at their paths, every
                     answer the options above give (no fault): the lists and start-up
                     answer, every pack in both formats, the ads list and picture, the
                     plan and each of its slots, the registration and report answers. A
                     static host then answers as these servers do, query strings and all
  --root URL         the servers' own root address in their answers (default
                     http://127.0.0.1:PORT/), for a site published elsewhere
  --help             this text
)";

// One --fault option, or the pick of the current --fault-cycle stretch. An empty match applies to
// every path.
struct Fault {
    std::string name, match;
    long long times = -1;  // matching requests it applies to, -1 for all
    // Shared by all copies of a Fault: the list is copied and moved on its way from parse to the
    // server, and fault_for hands out copies, yet they must all count the same requests. Atomic
    // because handler threads raise it at the same time.
    std::shared_ptr<std::atomic<long long>> seen = std::make_shared<std::atomic<long long>>(0);
};

// parse refuses names that are not here, and cycled_fault picks from the list by position. Adding,
// removing or moving an entry therefore changes the sequence that a given --cycle-seed produces. A
// new name also needs its branch in Servers::handle, or it answers as if there were no fault.
const char* const fault_names[] = {"404",   "500",   "redirect", "short", "cut",
                                   "nolen", "empty", "html200",  "stall", "delay",
                                   "drip",  "huge",  "huge-nolen", "bomb"};

// Filled by parse and then moved into Servers, which only reads it afterwards; the handler threads
// can share it without a lock.
struct Config {
    int port = 8370;
    std::string data = DIALBEE_SERVER_DATA;
    std::vector<Fault> faults;
    int stall_secs = 120;
    int drip_ms = 900;
    int drip_bytes = 1;
    double cycle_secs = 0;  // 0 = the --fault list holds all the time
    unsigned cycle_seed = 1;
    long long huge_mb = 1024;
    std::string pack_format = "wav";
    std::string adsrv = "folder";
    std::string plan_code = "p1";
    std::string ads_ver = "3";
    std::string ads_list;  // file contents, empty = built in
    std::string plan;
    std::string lang_list;  // file contents, empty = built from the packs
    std::string log_path;
    std::vector<std::string> origins;  // web pages allowed to read the answers
    std::string site;  // --write-site
    std::string root;  // --root
};

// Languages the app has flags for, in its flag order; the id is the flag's number + 1.
struct LangInfo {
    const char* code;
    const char* name;
};
// The position decides the id that lang_list sends: "de" stands at index 4 and gets 5. An entry
// put in the middle moves every id after it, and packs unknown to this table are numbered from
// behind its end.
const LangInfo known_langs[] = {
    {"en", "English"},    {"es", "Español"},   {"ru", "Русский"},    {"fr", "Français"},
    {"de", "Deutsch"},    {"pt", "Português"}, {"ar", "العربية"},    {"ch", "中文"},
    {"du", "Nederlands"}, {"he", "עברית"},     {"in", "Indonesia"},  {"it", "Italiano"},
    {"kr", "한국어"},     {"pl", "Polski"},    {"th", "ไทย"},        {"tk", "Türkçe"},
    {"vi", "Tiếng Việt"},
};

// Set by the signal handler and again at the end of main; read by the watcher thread, by hold and
// by the body providers of huge and drip, so that waiting or endless answers end soon after a stop
// is asked for.
std::atomic<bool> stopping{false};
// Keeps the log lines of different handler threads from mixing. The stream is opened in main
// before any of those threads exist, so asking is_open() needs no lock.
std::mutex log_mutex;
std::ofstream log_out;

// Whether s may be one part of a path below the data folder. Slashes are not among the allowed
// characters and a leading dot is refused, so neither "..", nor hidden files, nor "a/b" pass;
// "0.wav" does. An empty name and one of more than 64 characters fail too.
bool plain_name(const std::string& s) {
    if (s.empty() || s.size() > 64 || s[0] == '.') return false;
    return std::all_of(s.begin(), s.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '_' || c == '-' || c == '.';
    });
}

// No value when the file cannot be opened; an empty file gives an empty string, which the callers
// can tell apart.
std::optional<std::string> read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Goes by the extension alone and is case-sensitive: "A.PNG" is sent as application/octet-stream.
std::string content_type(const std::string& name) {
    auto ext = fs::path(name).extension().string();
    if (ext == ".wav") return "audio/wav";
    if (ext == ".ogg") return "audio/ogg";
    if (ext == ".png") return "image/png";
    return "application/octet-stream";
}

// Answers each request in two layers: route finds the fault-free answer, and handle replaces,
// delays or damages it as the fault for that path says. The packs are scanned once in the
// constructor, so files added to a pack later are served but a new pack folder is not listed.
// set_port has to come before the first request, because root() puts the port into answers.
class Servers {
public:
    explicit Servers(Config c) : cfg_(std::move(c)) { scan_packs(); }

    void set_port(int p) { port_ = p; }

    // Faults that need no real answer return before route is called. The others let route fill the
    // response first and then rework its body, so they also act on a 404 that route gave. Runs on
    // many threads at once.
    void handle(const httplib::Request& req, httplib::Response& res) {
        // Logged before the fault is chosen, so a stalled request shows up in the log at its
        // arrival and not only when it ends.
        log_request(req);
        const std::optional<Fault> f = fault_for(req.path);
        const std::string name = f ? f->name : "";
        if (name == "stall" || name == "delay") {
            // The handler's thread is held for the whole wait. A delay falls through to the
            // ordinary answer afterwards, while a stall ends in a 503 without a body.
            hold(std::chrono::seconds(cfg_.stall_secs));
            if (name == "stall") {
                res.status = 503;
                log_stall_end(req);
                return;
            }
        }
        if (name == "404") return page(res, 404, "<html><body><h1>404 Not Found</h1></body></html>\n");
        if (name == "500")
            return page(res, 500, "<html><body><h1>500 Internal Server Error</h1></body></html>\n");
        if (name == "redirect") {
            res.set_header("Location", root() + req.path.substr(1));
            return page(res, 302, "<html><body><a href=\"" + req.path + "\">Moved</a></body></html>\n");
        }
        if (name == "html200")
            return page(res, 200,
                        "<!DOCTYPE html>\n<html><head><title>Error</title></head>"
                        "<body><h1>Service temporarily unavailable</h1>"
                        "<p>Please try again later.</p></body></html>\n");
        if (name == "empty") {
            res.status = 200;
            res.set_content("", "application/octet-stream");
            return;
        }
        if (name == "huge" || name == "huge-nolen") return huge(res, name == "huge");
        // The picture is a ready file in the data folder, served like any other; without it the
        // answer is a 404.
        if (name == "bomb") return file(res, fs::path("ads") / "bomb.png");
        route(req, res);
        if (name == "short" || name == "cut") break_body(*f, res);
        if (name == "nolen") no_length(res);
        if (name == "drip") drip(res);
    }

private:
    // Every pack folder with files of the chosen format is offered; the list names one
    // shared set of files, those of the first such pack.
    void scan_packs() {
        // With an error code given, a voice folder that does not exist reads as an empty one
        // instead of throwing, and the server starts without packs.
        std::error_code ec;
        fs::path voice = fs::path(cfg_.data) / "voice";
        const std::string ext = "." + cfg_.pack_format;
        std::vector<fs::path> dirs;
        for (auto& d : fs::directory_iterator(voice, ec))
            if (d.is_directory() && plain_name(d.path().filename().string())) dirs.push_back(d.path());
        // Directory order is up to the file system. Sorting makes "the first pack", whose files
        // become the shared list, the same on every machine.
        std::sort(dirs.begin(), dirs.end());
        for (auto& d : dirs) {
            std::vector<std::string> files;
            for (auto& f : fs::directory_iterator(d, ec))
                if (f.is_regular_file() && plain_name(f.path().filename().string()) &&
                    f.path().extension() == ext)
                    files.push_back(f.path().filename().string());
            std::sort(files.begin(), files.end());
            // A folder with files of the other format only is not a pack in this run, though
            // voice() still serves its files when asked by name.
            if (files.empty()) continue;
            packs_.insert(d.filename().string());
            if (shared_files_.empty()) shared_files_ = files;
        }
        // With no pack found the list still names ten files, "0.wav" to "9.wav" or the same in
        // ogg, so its last entry is never left without names.
        if (shared_files_.empty())
            for (int d = 0; d <= 9; ++d) shared_files_.push_back(std::to_string(d) + ext);
    }

    // Gives the fault for this path, or none. With --fault-cycle the current stretch alone decides
    // and the --fault list is not looked at. Otherwise the list is tried in the order of the
    // command line, with match as a plain substring of the path, not a pattern.
    std::optional<Fault> fault_for(const std::string& path) const {
        if (cfg_.cycle_secs > 0) {
            Fault f = cycled_fault();
            if (!f.name.empty() && (f.match.empty() || path.find(f.match) != std::string::npos))
                return f;
            return std::nullopt;
        }
        for (auto& f : cfg_.faults)
            if (f.match.empty() || path.find(f.match) != std::string::npos) {
                // fetch_add gives the count before this request, so with times 2 the requests that
                // see 0 and 1 get the fault and the one that sees 2 moves on to later entries. One
                // atomic step keeps two threads from both taking the last turn. Uncounted faults
                // skip it, and times 0 never applies.
                if (f.times >= 0 && f.seen->fetch_add(1) >= f.times) continue;
                return f;
            }
        return std::nullopt;
    }

    // The fault of the current stretch of --fault-cycle: a pure function of the time since
    // the start, so every handler thread agrees without a lock.
    Fault cycled_fault() const {
        // Each entry is a piece of a path that route knows, and the empty one hits every request.
        // The order matters as it does for fault_names: changing it changes what a seed gives.
        static const char* const matches[] = {"", "get_list", "set_loc", ".wav", ".ogg", "/ads1/",
                                              "adsrv", "get_plan", "plan/slot", ".png", "reg"};
        const double secs =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
        // The number of the stretch, mixed with the seed. With a cycle of 2 seconds, 5.3 seconds
        // after the start is stretch 2. The steps below scatter the bits, so that neighbouring
        // stretches do not get neighbouring faults. The same seed always gives the same sequence.
        uint64_t x = static_cast<uint64_t>(secs / cfg_.cycle_secs) * 0x9E3779B97F4A7C15ull +
                     cfg_.cycle_seed;
        x ^= x >> 31;
        x *= 0xBF58476D1CE4E5B9ull;
        x ^= x >> 29;
        const size_t n = std::size(fault_names), m = std::size(matches);
        // With 14 names pick runs from 0 to 17, and 14 to 17 mean no fault. For example, seed 0 in
        // stretch 0 leaves x at 0: pick 0 is "404" and match 0 is the empty one, so every request
        // gets a 404.
        const size_t pick = x % (n + n / 3);  // a quarter of the stretches have no fault
        if (pick >= n) return Fault{};
        Fault f;
        f.name = fault_names[pick];
        // Takes higher bits than pick's lowest ones, so that the path does not simply follow from
        // the fault's name.
        f.match = matches[(x >> 8) % m];
        return f;
    }

    // Sleeps in steps of 10 ms instead of once, so a thread held for two minutes still lets go
    // almost at once when the server is stopping.
    template <class Duration>
    static void hold(Duration d) {
        auto until = std::chrono::steady_clock::now() + d;
        while (!stopping && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    static void page(httplib::Response& res, int status, const std::string& html) {
        res.status = status;
        res.set_content(html, "text/html");
    }

    // A body of "a" as large as asked, with or without its length; never held in memory.
    void huge(httplib::Response& res, bool with_length) {
        // The shift turns MiB into bytes: 1024 becomes 1073741824.
        const size_t total = static_cast<size_t>(cfg_.huge_mb) << 20;
        // One block of 64 KiB that every write sends again. It is shared because the library calls
        // the provider after this method has returned, when a local would be gone.
        auto chunk = std::make_shared<std::string>(size_t{64} << 10, 'a');
        res.status = 200;
        // Sends the next block, the last one cut to what remains. Returning false makes the
        // library give up the connection, which is how a stop ends a transfer half way.
        auto write = [chunk, total](size_t offset, httplib::DataSink& sink) {
            if (stopping || offset >= total) return false;
            return sink.write(chunk->data(), std::min(chunk->size(), total - offset));
        };
        if (with_length) {
            res.set_content_provider(total, "text/plain",
                                     [write](size_t offset, size_t, httplib::DataSink& sink) {
                                         return write(offset, sink);
                                     });
        } else {
            // Without a length the library cannot tell by itself when the body is complete, so the
            // provider has to say done() at the end; the form with a length above needs no such
            // call.
            res.set_content_provider("text/plain", [write, total](size_t offset, httplib::DataSink& sink) {
                if (offset >= total) {
                    sink.done();
                    return true;
                }
                return write(offset, sink);
            });
        }
    }

    // No length, and the body ends early as if it were whole.
    void no_length(httplib::Response& res) {
        // Moved out of the response into shared ownership, since the provider reads it after this
        // method has returned. break_body and drip do the same.
        auto body = std::make_shared<std::string>(std::move(res.body));
        // A body of 8000 bytes is cut to 4000, one of 100000 to 10240, so something always lacks
        // unless the body was empty.
        const size_t sent = std::min<size_t>(10 << 10, body->size() / 2);
        // Read before the erase below takes the header away; the provider call sets it again.
        std::string type = res.get_header_value("Content-Type");
        res.body.clear();
        res.headers.erase("Content-Type");
        res.set_content_provider(type.empty() ? "application/octet-stream" : type,
                                 [body, sent](size_t offset, httplib::DataSink& sink) {
                                     if (offset < sent) return sink.write(body->data() + offset, sent - offset);
                                     // The proper end of a body, although half or more is held
                                     // back: the client sees a transfer without any error and has
                                     // to notice the loss from the content.
                                     sink.done();
                                     return true;
                                 });
    }

    // The whole length announced, then a byte at a time: fast enough for a low-speed
    // limit of 1 byte a second, too slow to end in any reasonable time.
    void drip(httplib::Response& res) {
        auto body = std::make_shared<std::string>(std::move(res.body));
        std::string type = res.get_header_value("Content-Type");
        const auto pause = std::chrono::milliseconds(cfg_.drip_ms);
        const size_t step = static_cast<size_t>(cfg_.drip_bytes);
        res.body.clear();
        res.headers.erase("Content-Type");
        res.set_content_provider(body->size(), type.empty() ? "application/octet-stream" : type,
                                 [body, pause, step](size_t offset, size_t, httplib::DataSink& sink) {
                                     // No pause before the first piece, so headers and first bytes
                                     // come at once. With the defaults a body of 1000 bytes takes
                                     // 999 pauses of 0.9 seconds, about 15 minutes.
                                     if (offset > 0) hold(pause);
                                     if (stopping || offset >= body->size()) return false;
                                     return sink.write(body->data() + offset,
                                                       std::min(step, body->size() - offset));
                                 });
    }

    void log_request(const httplib::Request& req) {
        if (!log_out.is_open()) return;
        json q = json::object();
        // A key given twice keeps only its last value here; the "raw" text below still has both.
        for (auto& [k, v] : req.params) q[k] = v;
        auto qm = req.target.find('?');
        json line = {{"method", req.method},
                     {"path", req.path},
                     {"query", q},
                     {"raw", qm == std::string::npos ? "" : req.target.substr(qm + 1)}};
        write_log(line);
    }

    // A stalled request's late answer is logged as it is given, so a test can wait for it.
    void log_stall_end(const httplib::Request& req) {
        if (log_out.is_open()) write_log({{"stall_ended", req.path}, {"status", 503}});
    }

    static void write_log(const json& line) {
        std::lock_guard lock(log_mutex);
        // Bytes that are not valid UTF-8, which a request may well carry, are replaced; the
        // default handling would throw out of the request handler. The flush lets a test that
        // follows the file see the line while the server runs.
        log_out << line.dump(-1, ' ', false, json::error_handler_t::replace) << '\n';
        log_out.flush();
    }

    // short: the whole body, announced longer. cut: half the body, announced whole.
    void break_body(const Fault& f, httplib::Response& res) {
        auto body = std::make_shared<std::string>(std::move(res.body));
        std::string type = res.get_header_value("Content-Type");
        if (type.empty()) type = "application/octet-stream";
        // For a body of 1000 bytes, short sends all 1000 and announces 1100, while cut sends 500
        // and announces 1000.
        size_t sent = f.name == "short" ? body->size() : body->size() / 2;
        size_t announced = f.name == "short" ? body->size() + 100 : body->size();
        // Only cut on an empty body gets here with 0. An announced length of nothing could not be
        // left unmet, so one byte is promised and the connection still breaks.
        if (announced == 0) announced = 1;
        res.body.clear();
        res.set_header("Connection", "close");
        res.set_content_provider(
            announced, type, [body, sent](size_t offset, size_t, httplib::DataSink& sink) {
                if (offset < sent) return sink.write(body->data() + offset, sent - offset);
                return false;  // drops the connection with the announced length unmet
            });
    }

    // The base for every absolute address in the answers. It ends in a slash, from the literal
    // here or by parse's check of --root, and callers append paths without one.
    std::string root() const {
        return cfg_.root.empty() ? "http://127.0.0.1:" + std::to_string(port_) + "/" : cfg_.root;
    }

public:
    // Every answer of these servers, fault-free, as a file at its path below dir: what a
    // static host serves in their place. Answers do not depend on query values, so a host
    // that ignores them answers alike. Gives the number of files, -1 on a failure.
    int write_site(const std::string& dir) {
        int files = 0;
        // Asks route directly, with a request that holds nothing but a path. That leaves out the
        // faults and the log, and it is why route must not depend on anything else in the request.
        auto answer = [&](const std::string& path) -> std::optional<std::string> {
            httplib::Request req;
            req.path = path;
            httplib::Response res;
            route(req, res);
            if (res.status != 200) return std::nullopt;
            return res.body;
        };
        // Stops the whole run at the first path that has no answer or cannot be written; files
        // written before that stay. Query strings are not part of the file names.
        auto put = [&](const std::string& path) {
            auto body = answer(path);
            if (!body) {
                std::cerr << "dialbee-servers: no answer for " << path << "\n";
                return false;
            }
            fs::path out = fs::path(dir) / path.substr(1);
            std::error_code ec;
            fs::create_directories(out.parent_path(), ec);
            std::ofstream f(out, std::ios::binary | std::ios::trunc);
            f << *body;
            // Flushed here so that an error such as a full disk is seen before the file is
            // counted.
            if (!f.flush()) return false;
            ++files;
            return true;
        };
        // With one pack and the built-in plan and lists the count comes to 33: these 7, 20 pack
        // files, and a list and a picture for each of 3 folders. Every pack must have all 20
        // files, or put fails.
        std::vector<std::string> paths = {"/num_ogg_loc/get_list.php", "/num_ogg_loc/set_loc.php",
                                          "/gcm/adsrv.php",  "/gcm/get_plan.php",
                                          "/gcm/reg_ads.php", "/gcm/reg.php",
                                          "/gcm/reg_press.php"};
        // Each pack in both formats, whichever the list names: a device that took the
        // other list earlier still finds its files.
        for (auto& code : packs_)
            for (const char* ext : {".wav", ".ogg"})
                for (int d = 0; d <= 9; ++d)
                    paths.push_back("/num_ogg_loc/" + code + "/" + std::to_string(d) + ext);
        // The ads folder's list and picture, and every slot of the plan with its picture.
        std::vector<std::string> folders = {"ads1"};
        // The folders come from the plan as it is really served, including one given with --plan.
        // Text that is not JSON gives a discarded value instead of an exception, and the loop then
        // does not run.
        json plan = json::parse(answer("/gcm/get_plan.php").value_or(""), nullptr, false);
        // Tries all numbers from 0 to 99, the range of slots that route accepts, rather than
        // stopping at the first gap: the built-in plan has ads0 and ads2 but no ads1. A folder
        // named twice is taken once.
        for (int i = 0; i < 100 && plan.is_object(); ++i) {
            auto it = plan.find("ads" + std::to_string(i));
            if (it != plan.end() && it->is_string() &&
                std::find(folders.begin(), folders.end(), it->get<std::string>()) == folders.end())
                folders.push_back(it->get<std::string>());
        }
        for (auto& folder : folders) {
            const std::string list = "/" + folder + "/ads_dat.php";
            json ad = json::parse(answer(list).value_or(""), nullptr, false);
            paths.push_back(list);
            // The picture's name is read out of the list, so a list given with --ads-list may name
            // another file; that file must then exist in the data folder's ads part.
            if (ad.is_object() && ad.contains("fil") && ad["fil"].is_string())
                paths.push_back("/" + folder + "/" + ad["fil"].get<std::string>());
        }
        for (auto& p : paths)
            if (!put(p)) return -1;
        return files;
    }

private:

    // Picks the fault-free answer by path alone, and always sets a status. The exact paths come
    // before the prefixes that would also match them: "/ads1/ads_dat.php" is made here, while
    // other names under "/ads1/" are files.
    void route(const httplib::Request& req, httplib::Response& res) {
        const std::string& p = req.path;
        const std::string vp = "/num_ogg_loc/";
        if (p.rfind(vp, 0) == 0) return voice(p.substr(vp.size()), req, res);
        if (p == "/gcm/adsrv.php") {
            if (cfg_.adsrv == "noads") return text(res, "noads");
            if (cfg_.adsrv == "plan") return text(res, cfg_.plan_code);
            // Any mode but the two above is "folder", since parse lets no fourth value through.
            return text(res, root() + "ads1");
        }
        if (p == "/gcm/get_plan.php") {
            if (!cfg_.plan.empty()) return text(res, cfg_.plan);
            return text(res,
                        R"({"length": 3, "ads0": "plan/slot0", "start0": 0, "cnt0": 2, )"
                        R"("ads2": "plan/slot2", "start2": 1, "cnt2": 0})");
        }
        if (p == "/gcm/reg_ads.php" || p == "/gcm/reg.php" || p == "/gcm/reg_press.php")
            return text(res, "ok");
        if (p == "/ads1/ads_dat.php") {
            if (!cfg_.ads_list.empty()) return text(res, cfg_.ads_list);
            // The ordered kind keeps the keys as written here; plain json would sort them by name.
            ordered_json j = {{"ver", cfg_.ads_ver},
                      {"lnk", "market://details?id=com.nestlark.other&referrer=dialbee"},
                      {"fil", "house.png"}};
            return text(res, j.dump());
        }
        if (p.rfind("/ads1/", 0) == 0) return file(res, fs::path("ads") / p.substr(6));
        const std::string pp = "/plan/slot";
        if (p.rfind(pp, 0) == 0) {
            std::string rest = p.substr(pp.size());  // "<i>/ads_dat.php"
            auto slash = rest.find('/');
            std::string num = rest.substr(0, slash);
            // One or two digits only, so the number fits what std::stoi takes below and the text
            // can go into a file name as it is. "/plan/slot123/pic.png" ends as a 404.
            if (slash != std::string::npos && !num.empty() && num.size() <= 2 &&
                std::all_of(num.begin(), num.end(), ::isdigit)) {
                std::string what = rest.substr(slash + 1);
                if (what == "ads_dat.php") {
                    ordered_json j = {{"lnk", "market://details?id=com.nestlark.slot" + num +
                                          "&referrer=dialbee"},
                              {"fil", "pic.png"}};
                    return text(res, j.dump());
                }
                if (what == "pic.png") {
                    // A slot's own picture wins; other slots share three by remainder. Slot 7
                    // without a slot7.png gets slot1.png.
                    fs::path own = fs::path("ads") / ("slot" + num + ".png");
                    std::error_code ec;
                    if (fs::is_regular_file(fs::path(cfg_.data) / own, ec)) return file(res, own);
                    return file(res, fs::path("ads") /
                                         ("slot" + std::to_string(std::stoi(num) % 3) + ".png"));
                }
            }
        }
        not_found(res);
    }

    // rest is the path after "/num_ogg_loc/": one of the two scripts, or CODE/NAME. "de/3.wav" is
    // read from voice/de/3.wav in the data folder. A second slash would fall into the name and is
    // refused by plain_name.
    void voice(const std::string& rest, const httplib::Request& req, httplib::Response& res) {
        if (rest == "get_list.php")
            return text(res, cfg_.lang_list.empty() ? lang_list() : cfg_.lang_list);
        if (rest == "set_loc.php") return text(res, "ok");
        auto slash = rest.find('/');
        if (slash == std::string::npos) return not_found(res);
        std::string code = rest.substr(0, slash), name = rest.substr(slash + 1);
        if (!plain_name(code) || !plain_name(name)) return not_found(res);
        file(res, fs::path("voice") / code / name);
    }

    // Builds one array per language and then the file names, for example
    // [[1,"English","en"],[5,"Deutsch","de"],["f","0.wav", ...]]. It is made anew for each
    // request, from data that no longer changes after the constructor.
    std::string lang_list() const {
        json list = json::array();
        std::vector<std::string> listed;
        for (size_t i = 0; i < std::size(known_langs); ++i) {
            std::string code = known_langs[i].code;
            // English is listed even without a pack folder; the others only when scan_packs found
            // one.
            if (code == "en" || packs_.count(code)) {
                list.push_back({static_cast<int>(i) + 1, known_langs[i].name, code});
                listed.push_back(code);
            }
        }
        // Packs outside the table follow from 18 on, in the set's alphabetical order and with the
        // code as their name. A new pack folder can therefore shift the ids of those that sort
        // after it.
        int id = static_cast<int>(std::size(known_langs));
        for (auto& code : packs_)
            if (std::find(listed.begin(), listed.end(), code) == listed.end())
                list.push_back({++id, code, code});
        json f = json::array({"f"});
        for (auto& name : shared_files_) f.push_back(name);
        list.push_back(f);
        return list.dump();
    }

    void text(httplib::Response& res, const std::string& body) {
        res.status = 200;
        res.set_content(body, "text/plain; charset=utf-8");
    }

    void not_found(httplib::Response& res) {
        res.status = 404;
        res.set_content("not found\n", "text/plain");
    }

    // rel is made of plain names only (checked by the callers).
    void file(httplib::Response& res, const fs::path& rel) {
        // Checks every part again, because the "/ads1/" branch of route passes on the rest of the
        // path unchecked. An absolute path or one with ".." has a part that plain_name refuses,
        // and ends as a 404.
        for (auto& part : rel)
            if (!plain_name(part.string())) return not_found(res);
        std::error_code ec;
        fs::path p = fs::path(cfg_.data) / rel;
        if (!fs::is_regular_file(p, ec)) return not_found(res);
        auto bytes = read_file(p);
        if (!bytes) return not_found(res);
        res.status = 200;
        res.set_content(*bytes, content_type(rel.filename().string()));
    }

    Config cfg_;
    int port_ = 0;
    // Taken when the object is made and never changed; the stretches of --fault-cycle are counted
    // from here. The steady clock keeps them even when the system time is set.
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
    std::set<std::string> packs_;
    std::vector<std::string> shared_files_;
};

// Never returns, which lets parse use it in places where a value would otherwise have to follow.
// Exit code 2 stands for a wrong call or a setup that cannot work.
[[noreturn]] void bad(const std::string& msg) {
    std::cerr << "dialbee-servers: " << msg << " (see --help)\n";
    std::exit(2);
}

// Goes through the arguments once from left to right; a repeated option overwrites the earlier
// value, except --fault and --allow-origin, which add to their lists. Any problem ends the program
// through bad, so a Config that comes back has passed the checks here.
Config parse(int argc, char** argv) {
    Config c;
    // Moves the loop's own index on to the value, so the loop does not take that value for an
    // option next.
    auto need = [&](int& i) -> std::string {
        if (i + 1 >= argc) bad(std::string("missing value after ") + argv[i]);
        return argv[++i];
    };
    auto number = [&](const std::string& s, const char* what) {
        try {
            size_t used = 0;
            int v = std::stoi(s, &used);
            // stoi stops at the first character it cannot use, so "80x" would pass as 80 without
            // the comparison. This throw, and stoi's own for text without digits or numbers too
            // large for int, all land in the catch below.
            if (used != s.size() || v < 0) throw std::invalid_argument(s);
            return v;
        } catch (...) {
            bad(std::string("bad ") + what + ": " + s);
        }
    };
    // Reads at start-up, so later changes to the file have no effect. An empty file gives an empty
    // string, which Servers takes as the option not being given.
    auto slurp = [&](const std::string& path) {
        auto t = read_file(path);
        if (!t) bad("cannot read " + path);
        return *t;
    };
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::cout << usage_text;
            std::exit(0);
        } else if (a == "--port") {
            c.port = number(need(i), "port");
            if (c.port > 65535) bad("bad port");
        } else if (a == "--data") {
            c.data = need(i);
        } else if (a == "--fault") {
            std::string v = need(i);
            // Splits at the first two colons, so match itself cannot hold one. "404:.wav:2" gives
            // the match ".wav" and 2 times; "404::2" has an empty match and hits the first two
            // requests of any kind. Without a colon, substr takes the whole text as the name.
            auto colon = v.find(':');
            Fault f;
            f.name = v.substr(0, colon);
            if (colon != std::string::npos) {
                f.match = v.substr(colon + 1);
                auto second = f.match.find(':');
                if (second != std::string::npos) {
                    // Read before the resize on the next line cuts the count off the text.
                    f.times = number(f.match.substr(second + 1), "fault count");
                    f.match.resize(second);
                }
            }
            if (std::find(std::begin(fault_names), std::end(fault_names), f.name) ==
                std::end(fault_names))
                bad("unknown fault " + f.name);
            c.faults.push_back(f);
        } else if (a == "--stall-secs") {
            c.stall_secs = number(need(i), "seconds");
        } else if (a == "--fault-cycle") {
            std::string v = need(i);
            char* end = nullptr;
            c.cycle_secs = std::strtod(v.c_str(), &end);
            // Written as !(x > 0) so that NaN, which strtod accepts, is refused too. The first
            // test catches trailing text, as in "5s".
            if (end != v.c_str() + v.size() || !(c.cycle_secs > 0) || c.cycle_secs > 3600)
                bad("bad --fault-cycle: " + v);
        } else if (a == "--cycle-seed") {
            c.cycle_seed = static_cast<unsigned>(number(need(i), "seed"));
        } else if (a == "--drip-ms") {
            c.drip_ms = number(need(i), "milliseconds");
        } else if (a == "--drip-bytes") {
            c.drip_bytes = number(need(i), "size");
            // With 0 bytes a step the drip would never move forward.
            if (c.drip_bytes < 1) bad("bad --drip-bytes: " + std::to_string(c.drip_bytes));
        } else if (a == "--huge-mb") {
            c.huge_mb = number(need(i), "size");
        } else if (a == "--pack-format") {
            c.pack_format = need(i);
            if (c.pack_format != "wav" && c.pack_format != "ogg") bad("--pack-format takes wav or ogg");
        } else if (a == "--adsrv") {
            c.adsrv = need(i);
            if (c.adsrv != "noads" && c.adsrv != "folder" && c.adsrv != "plan")
                bad("--adsrv takes noads, folder or plan");
        } else if (a == "--plan-code") {
            c.plan_code = need(i);
        } else if (a == "--ads-ver") {
            c.ads_ver = need(i);
        } else if (a == "--ads-list") {
            c.ads_list = slurp(need(i));
        } else if (a == "--plan") {
            c.plan = slurp(need(i));
        } else if (a == "--lang-list") {
            c.lang_list = slurp(need(i));
        } else if (a == "--write-site") {
            c.site = need(i);
        } else if (a == "--root") {
            c.root = need(i);
            // An empty value already fails the first test, so back() is not called on an empty
            // string. The closing slash is required because paths are appended to the root
            // directly.
            if (c.root.rfind("http", 0) != 0 || c.root.back() != '/') bad("--root takes http(s)://HOST/");
        } else if (a == "--log") {
            c.log_path = need(i);
        } else if (a == "--allow-origin") {
            c.origins.push_back(need(i));
        } else {
            bad("unknown option " + a);
        }
    }
    return c;
}

// Does no more than set the atomic flag, since little else is allowed inside a signal handler; the
// watcher thread in main does the actual stopping.
void on_signal(int) { stopping = true; }

}  // namespace

int main(int argc, char** argv) {
    Config cfg = parse(argc, argv);
    if (!cfg.log_path.empty()) {
        log_out.open(cfg.log_path, std::ios::trunc);
        if (!log_out) bad("cannot write " + cfg.log_path);
    }
#if defined(SIGPIPE)
    // A client may hang up in the middle of a body, which the tests do on purpose with large or
    // slow ones; without this the write to the closed socket would end the process.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    std::signal(SIGTERM, on_signal);
    std::signal(SIGINT, on_signal);

    // These three are copied out because cfg is moved into the Servers object below and must not
    // be read after that.
    int want = cfg.port;
    const std::vector<std::string> origins = cfg.origins;
    const std::string site = cfg.site;
    Servers servers(std::move(cfg));
    // Writes the files and leaves before any socket is opened.
    if (!site.empty()) {
        const int n = servers.write_site(site);
        if (n < 0) return 1;
        std::cout << "wrote " << n << " files into " << site << std::endl;
        return 0;
    }
    httplib::Server svr;
    // Many downloads arrive at once, and stalled requests hold their thread.
    svr.new_task_queue = [] { return new httplib::ThreadPool(128); };
    svr.set_tcp_nodelay(true);
    // The library listens with a backlog of 5, too few for a pack's downloads arriving
    // at once; keep the listening socket to widen it after the bind.
    socket_t listen_fd = INVALID_SOCKET;
    svr.set_socket_options([&](socket_t fd) {
        int one = 1;
#if defined(_WIN32)
        // Windows' SO_REUSEADDR would let another program take the port; this keeps it ours.
        setsockopt(fd, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&one),
                   sizeof one);
#else
        // Lets a restarted server take the same port while old connections on it are still in
        // TIME_WAIT.
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
#endif
        // The hook may be called for more than one socket, so the first is kept; whether it really
        // is the listening one is checked after the bind.
        if (listen_fd == INVALID_SOCKET) listen_fd = fd;
    });
    auto h = [&](const httplib::Request& req, httplib::Response& res) { servers.handle(req, res); };
    svr.Get(".*", h);
    svr.Post(".*", h);
    // Only the pages named may read the answers; the length stays readable to them, as the
    // app's checks need it.
    svr.set_post_routing_handler([&origins](const httplib::Request& req, httplib::Response& res) {
        // Requests without an Origin header, such as those of a native client, and those of pages
        // not named get the plain answer; a browser then keeps it from the page. The comparison is
        // exact, port included.
        std::string o = req.get_header_value("Origin");
        if (o.empty() || std::find(origins.begin(), origins.end(), o) == origins.end()) return;
        res.set_header("Access-Control-Allow-Origin", o);
        res.set_header("Access-Control-Expose-Headers", "Content-Length");
        // The answer's headers differ from origin to origin, so a cache must not hand one page's
        // copy to another.
        res.set_header("Vary", "Origin");
    });

    int port = want;
    if (want == 0) {
        // The system chooses the port, and it is known only from here on; want stays 0.
        port = svr.bind_to_any_port("127.0.0.1");
        if (port <= 0) bad("cannot listen on 127.0.0.1");
    } else if (!svr.bind_to_port("127.0.0.1", want)) {
        bad("cannot listen on 127.0.0.1:" + std::to_string(want));
    }
    // The kept descriptor is asked whether it is listening before it is touched. Calling listen
    // again on such a socket only replaces its backlog. If any of this fails, the server simply
    // goes on with the library's own backlog.
    int listening = 0;
    socklen_t len = sizeof listening;
    if (listen_fd != INVALID_SOCKET &&
        getsockopt(listen_fd, SOL_SOCKET, SO_ACCEPTCONN, reinterpret_cast<char*>(&listening),
                   &len) == 0 &&
        listening)
        ::listen(listen_fd, 512);
    // Before the line is printed and before any request is handled, so that no answer carries port
    // 0.
    servers.set_port(port);
    // Comes after the bind, so a test that has read this line can connect at once: the connection
    // waits in the backlog until the loop below accepts it. endl flushes, without which the line
    // could stay in the buffer when the output is a pipe.
    std::cout << "listening on 127.0.0.1:" << port << std::endl;

    // Polls the flag and stops the server from an ordinary thread, because stop() must not be
    // called from the signal handler itself.
    std::thread watcher([&] {
        while (!stopping) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        svr.stop();
    });
    svr.listen_after_bind();
    // listen_after_bind may also return without a signal. The watcher leaves its loop only on this
    // flag, so without setting it the join would wait for ever.
    stopping = true;
    watcher.join();
    return 0;
}
