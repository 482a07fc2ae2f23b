// dialbee-servers: local stand-ins for the maker's voice-pack server and ads-and-push
// server, on one loopback port, with switchable faults for tests.
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <cctype>
#include <map>
#include <optional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include <sys/socket.h>

#ifndef DIALBEE_SERVER_DATA
#define DIALBEE_SERVER_DATA "server_data"
#endif

namespace fs = std::filesystem;
using json = nlohmann::json;
using ordered_json = nlohmann::ordered_json;

namespace {

const char* const usage_text = R"(usage: dialbee-servers [options]

Serves, on 127.0.0.1 only:
  voice packs     http://127.0.0.1:PORT/num_ogg_loc/
                    get_list.php?ln=CODE&mode=M   JSON list: [id, name, code] per language,
                                                  then ["f", file names of CODE's pack]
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
  --fault NAME[:MATCH]
                     repeatable; applies to request paths containing MATCH (all paths
                     without MATCH); the first matching fault wins. NAME is one of
                       404      status 404 with a small HTML body
                       short    Content-Length announces more than is sent, then close
                       cut      headers and half the body, then the connection drops
                       html200  status 200 with an HTML error page
                       stall    accept and send nothing (see --stall-secs)
  --stall-secs S     how long a stalled request holds back (default 120)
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
  --help             this text
)";

struct Fault {
    std::string name, match;
};

struct Config {
    int port = 8370;
    std::string data = DIALBEE_SERVER_DATA;
    std::vector<Fault> faults;
    int stall_secs = 120;
    std::string adsrv = "folder";
    std::string plan_code = "p1";
    std::string ads_ver = "3";
    std::string ads_list;  // file contents, empty = built in
    std::string plan;
    std::string lang_list;  // file contents, empty = built from the packs
    std::string log_path;
    std::vector<std::string> origins;  // web pages allowed to read the answers
};

// Languages the app has flags for, in its flag order; the id is the flag's number + 1.
struct LangInfo {
    const char* code;
    const char* name;
};
const LangInfo known_langs[] = {
    {"en", "English"},    {"es", "Español"},   {"ru", "Русский"},    {"fr", "Français"},
    {"de", "Deutsch"},    {"pt", "Português"}, {"ar", "العربية"},    {"ch", "中文"},
    {"du", "Nederlands"}, {"he", "עברית"},     {"in", "Indonesia"},  {"it", "Italiano"},
    {"kr", "한국어"},     {"pl", "Polski"},    {"th", "ไทย"},        {"tk", "Türkçe"},
    {"vi", "Tiếng Việt"},
};

std::atomic<bool> stopping{false};
std::mutex log_mutex;
std::ofstream log_out;

bool plain_name(const std::string& s) {
    if (s.empty() || s.size() > 64 || s[0] == '.') return false;
    return std::all_of(s.begin(), s.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '_' || c == '-' || c == '.';
    });
}

std::optional<std::string> read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string content_type(const std::string& name) {
    auto ext = fs::path(name).extension().string();
    if (ext == ".wav") return "audio/wav";
    if (ext == ".ogg") return "audio/ogg";
    if (ext == ".png") return "image/png";
    return "application/octet-stream";
}

class Servers {
public:
    explicit Servers(Config c) : cfg_(std::move(c)) { scan_packs(); }

    void set_port(int p) { port_ = p; }

    void handle(const httplib::Request& req, httplib::Response& res) {
        log_request(req);
        const Fault* f = fault_for(req.path);
        if (f && f->name == "stall") {
            auto until = std::chrono::steady_clock::now() + std::chrono::seconds(cfg_.stall_secs);
            while (!stopping && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            res.status = 503;
            return;
        }
        if (f && f->name == "404") {
            res.status = 404;
            res.set_content("<html><body><h1>404 Not Found</h1></body></html>\n", "text/html");
            return;
        }
        if (f && f->name == "html200") {
            res.status = 200;
            res.set_content(
                "<!DOCTYPE html>\n<html><head><title>Error</title></head>"
                "<body><h1>Service temporarily unavailable</h1>"
                "<p>Please try again later.</p></body></html>\n",
                "text/html");
            return;
        }
        route(req, res);
        if (f && (f->name == "short" || f->name == "cut")) break_body(*f, res);
    }

private:
    void scan_packs() {
        std::error_code ec;
        fs::path voice = fs::path(cfg_.data) / "voice";
        for (auto& d : fs::directory_iterator(voice, ec)) {
            if (!d.is_directory() || !plain_name(d.path().filename().string())) continue;
            std::vector<std::string> files;
            for (auto& f : fs::directory_iterator(d.path(), ec))
                if (f.is_regular_file() && plain_name(f.path().filename().string()))
                    files.push_back(f.path().filename().string());
            std::sort(files.begin(), files.end());
            if (!files.empty()) packs_[d.path().filename().string()] = files;
        }
    }

    const Fault* fault_for(const std::string& path) const {
        for (auto& f : cfg_.faults)
            if (f.match.empty() || path.find(f.match) != std::string::npos) return &f;
        return nullptr;
    }

    void log_request(const httplib::Request& req) {
        if (!log_out.is_open()) return;
        json q = json::object();
        for (auto& [k, v] : req.params) q[k] = v;
        auto qm = req.target.find('?');
        json line = {{"method", req.method},
                     {"path", req.path},
                     {"query", q},
                     {"raw", qm == std::string::npos ? "" : req.target.substr(qm + 1)}};
        std::lock_guard lock(log_mutex);
        log_out << line.dump(-1, ' ', false, json::error_handler_t::replace) << '\n';
        log_out.flush();
    }

    // short: the whole body, announced longer. cut: half the body, announced whole.
    void break_body(const Fault& f, httplib::Response& res) {
        auto body = std::make_shared<std::string>(std::move(res.body));
        std::string type = res.get_header_value("Content-Type");
        if (type.empty()) type = "application/octet-stream";
        size_t sent = f.name == "short" ? body->size() : body->size() / 2;
        size_t announced = f.name == "short" ? body->size() + 100 : body->size();
        if (announced == 0) announced = 1;
        res.body.clear();
        res.set_header("Connection", "close");
        res.set_content_provider(
            announced, type, [body, sent](size_t offset, size_t, httplib::DataSink& sink) {
                if (offset < sent) return sink.write(body->data() + offset, sent - offset);
                return false;  // drops the connection with the announced length unmet
            });
    }

    std::string root() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

    void route(const httplib::Request& req, httplib::Response& res) {
        const std::string& p = req.path;
        const std::string vp = "/num_ogg_loc/";
        if (p.rfind(vp, 0) == 0) return voice(p.substr(vp.size()), req, res);
        if (p == "/gcm/adsrv.php") {
            if (cfg_.adsrv == "noads") return text(res, "noads");
            if (cfg_.adsrv == "plan") return text(res, cfg_.plan_code);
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

    void voice(const std::string& rest, const httplib::Request& req, httplib::Response& res) {
        if (rest == "get_list.php")
            return text(res, cfg_.lang_list.empty() ? lang_list(req.get_param_value("ln"))
                                                    : cfg_.lang_list);
        if (rest == "set_loc.php") return text(res, "ok");
        auto slash = rest.find('/');
        if (slash == std::string::npos) return not_found(res);
        std::string code = rest.substr(0, slash), name = rest.substr(slash + 1);
        if (!plain_name(code) || !plain_name(name)) return not_found(res);
        file(res, fs::path("voice") / code / name);
    }

    std::string lang_list(const std::string& ln) const {
        json list = json::array();
        std::vector<std::string> listed;
        for (size_t i = 0; i < std::size(known_langs); ++i) {
            std::string code = known_langs[i].code;
            if (code == "en" || packs_.count(code)) {
                list.push_back({static_cast<int>(i) + 1, known_langs[i].name, code});
                listed.push_back(code);
            }
        }
        int id = static_cast<int>(std::size(known_langs));
        for (auto& [code, files] : packs_)
            if (std::find(listed.begin(), listed.end(), code) == listed.end())
                list.push_back({++id, code, code});
        json f = json::array({"f"});
        auto it = packs_.find(ln);
        if (it != packs_.end()) {
            for (auto& name : it->second) f.push_back(name);
        } else {
            for (int d = 0; d <= 9; ++d) f.push_back(std::to_string(d) + ".wav");
        }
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
    std::map<std::string, std::vector<std::string>> packs_;
};

[[noreturn]] void bad(const std::string& msg) {
    std::cerr << "dialbee-servers: " << msg << " (see --help)\n";
    std::exit(2);
}

Config parse(int argc, char** argv) {
    Config c;
    auto need = [&](int& i) -> std::string {
        if (i + 1 >= argc) bad(std::string("missing value after ") + argv[i]);
        return argv[++i];
    };
    auto number = [&](const std::string& s, const char* what) {
        try {
            size_t used = 0;
            int v = std::stoi(s, &used);
            if (used != s.size() || v < 0) throw std::invalid_argument(s);
            return v;
        } catch (...) {
            bad(std::string("bad ") + what + ": " + s);
        }
    };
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
            auto colon = v.find(':');
            Fault f{v.substr(0, colon), colon == std::string::npos ? "" : v.substr(colon + 1)};
            if (f.name != "404" && f.name != "short" && f.name != "cut" && f.name != "html200" &&
                f.name != "stall")
                bad("unknown fault " + f.name);
            c.faults.push_back(f);
        } else if (a == "--stall-secs") {
            c.stall_secs = number(need(i), "seconds");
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

void on_signal(int) { stopping = true; }

}  // namespace

int main(int argc, char** argv) {
    Config cfg = parse(argc, argv);
    if (!cfg.log_path.empty()) {
        log_out.open(cfg.log_path, std::ios::trunc);
        if (!log_out) bad("cannot write " + cfg.log_path);
    }
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGTERM, on_signal);
    std::signal(SIGINT, on_signal);

    int want = cfg.port;
    const std::vector<std::string> origins = cfg.origins;
    Servers servers(std::move(cfg));
    httplib::Server svr;
    // Many downloads arrive at once, and stalled requests hold their thread.
    svr.new_task_queue = [] { return new httplib::ThreadPool(128); };
    svr.set_tcp_nodelay(true);
    // The library listens with a backlog of 5, too few for a pack's downloads arriving
    // at once; keep the listening socket to widen it after the bind.
    int listen_fd = -1;
    svr.set_socket_options([&](int fd) {
        int one = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        if (listen_fd < 0) listen_fd = fd;
    });
    auto h = [&](const httplib::Request& req, httplib::Response& res) { servers.handle(req, res); };
    svr.Get(".*", h);
    svr.Post(".*", h);
    // Only the pages named may read the answers; the length stays readable to them, as the
    // app's checks need it.
    svr.set_post_routing_handler([&origins](const httplib::Request& req, httplib::Response& res) {
        std::string o = req.get_header_value("Origin");
        if (o.empty() || std::find(origins.begin(), origins.end(), o) == origins.end()) return;
        res.set_header("Access-Control-Allow-Origin", o);
        res.set_header("Access-Control-Expose-Headers", "Content-Length");
        res.set_header("Vary", "Origin");
    });

    int port = want;
    if (want == 0) {
        port = svr.bind_to_any_port("127.0.0.1");
        if (port <= 0) bad("cannot listen on 127.0.0.1");
    } else if (!svr.bind_to_port("127.0.0.1", want)) {
        bad("cannot listen on 127.0.0.1:" + std::to_string(want));
    }
    int listening = 0;
    socklen_t len = sizeof listening;
    if (listen_fd >= 0 &&
        getsockopt(listen_fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &len) == 0 && listening)
        ::listen(listen_fd, 512);
    servers.set_port(port);
    std::cout << "listening on 127.0.0.1:" << port << std::endl;

    std::thread watcher([&] {
        while (!stopping) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        svr.stop();
    });
    svr.listen_after_bind();
    stopping = true;
    watcher.join();
    return 0;
}
