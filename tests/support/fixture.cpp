/*
 * Drives the game in process through App, and as a separate program through run_sim. App owns one
 * SimWorld: the input helpers pass events to it, frames() moves it on, and the query helpers
 * filter the trace lines it keeps in memory. run_sim writes a script to a temporary folder, starts
 * the sim binary on it and reads the trace back before the folder goes. Both take the variant from
 * kids_pass() unless it is pinned, and both hand their lines to dump_trace.
 */
#include "support/fixture.h"

#include <chrono>
#include <thread>

#include <array>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <utility>
#include <sstream>

#include "parents/obj_panel.h"
#include "platform/temp_dir.h"
#include "support/os.h"

namespace dbt {

namespace {
// SDL's offscreen video and dummy audio drivers, unless the caller chose others.
const bool drivers_chosen = [] {
    // An empty value still counts as chosen where the system can hold one, since only a null from
    // getenv leads to set_env.
    for (auto [name, value] : {std::pair{"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "dummy"}})
        if (!std::getenv(name)) set_env(name, value);
    return true;
}();
}  // namespace

bool kids_pass() {
    const char* v = std::getenv("DIALBEE_TEST_KIDS_STORE");
    return v && std::string(v) == "1";
}

namespace {
// Every trace a test made, one file each, so a change can be checked to leave every trace
// as it was: <dir>/[kids_store.]<suite>.<test>.<n>.<what>.jsonl.
void dump_trace(const char* what, const std::vector<json>& lines) {
    const char* dir = std::getenv("DIALBEE_TRACE_DUMP");
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // Outside a running test there is no name to file the trace under, so nothing is written.
    if (!dir || !*dir || !test) return;
    static std::string last;
    static int n = 0;
    std::string name = std::string(kids_pass() ? "kids_store." : "") + test->test_suite_name() +
                       "." + test->name();
    // Parameterised tests have slashes in their names, which would make folders:
    // Drawing/RecordKeyDrawing becomes Drawing_RecordKeyDrawing.
    for (char& c : name)
        if (c == '/' || c == '\\') c = '_';
    // Numbers the traces made in a row under one name. App and run_sim share the counter: a
    // run_sim trace and then an App's in the same test give 0.sim and 1.app.
    n = name == last ? n + 1 : 0;
    last = name;
    std::filesystem::create_directories(dir);
    std::ofstream out(std::string(dir) + "/" + name + "." + std::to_string(n) + "." + what +
                      ".jsonl");
    for (auto& l : lines) out << l.dump() << '\n';
}
}  // namespace

App::~App() {
    // An App that was moved from has no world left, so it has no trace to write.
    if (w) dump_trace("app", w->sys->lines);
}

App::App(db::SimConfig cfg) {
    // Set whatever the caller passed: events(), mark() and the debug queries all read these lines.
    cfg.keep_lines = true;
    if (cfg.assets.empty()) cfg.assets = DIALBEE_BINARY_DIR "/assets";
    // A negative kids_store means not pinned; a 0 or 1 from the test stays.
    if (cfg.kids_store < 0 && kids_pass()) cfg.kids_store = 1;
    w = std::make_unique<db::SimWorld>(cfg);
}

App& App::boot() {
    w->start();
    return *this;
}

App& App::frames(int n) {
    for (int i = 0; i < n; ++i) w->frame();
    return *this;
}

App& App::drawer_shut() {
    // The panel is looked up again for each frame, so the loop also ends if it is gone.
    while (auto* p = first<db::obj_panel>()) {
        if (p->x <= g().view.left) break;
        frames(1);
    }
    return *this;
}

bool App::frames_until(const std::function<bool()>& done, int max_seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(max_seconds);
    // The condition is tested before the deadline, so one that already holds runs no frame.
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        frames(1);
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    return true;
}

App& App::tap(float x, float y) {
    w->input->down(0, x, y);
    frames(1);
    w->input->up(0, x, y);
    return frames(1);
}

App& App::down(int f, float x, float y) {
    w->input->down(f, x, y);
    return *this;
}

App& App::move(int f, float x, float y) {
    w->input->move(f, x, y);
    return *this;
}

App& App::up(int f) {
    w->input->up(f);
    return *this;
}

App& App::back() {
    w->input->back();
    return *this;
}

App& App::space() {
    w->input->space();
    return *this;
}

std::vector<json> App::events(const std::string& ev) const { return events_since(0, ev); }

std::vector<json> App::events_since(size_t from, const std::string& ev) const {
    std::vector<json> out;
    auto& l = w->sys->lines;
    for (size_t i = from; i < l.size(); ++i)
        if (l[i].value("ev", "") == ev) out.push_back(l[i]);
    return out;
}

bool App::requests_ended() const {
    std::set<int> open;
    for (auto& l : w->sys->lines) {
        const std::string ev = l.value("ev", "");
        // An http_done with a positive or absent status leaves its handle open. With status 1 and
        // later status 0 for handle 4, only the second closes it.
        if (ev == "http") open.insert(l.value("handle", 0));
        else if (ev == "http_cancel" || (ev == "http_done" && l.value("status", 1) <= 0))
            open.erase(l.value("handle", 0));
    }
    return open.empty();
}

std::vector<std::string> App::debug_texts() const {
    std::vector<std::string> out;
    for (auto& l : w->sys->lines)
        if (l.value("ev", "") == "debug") out.push_back(l.value("text", ""));
    return out;
}

bool App::has_debug(const std::string& text) const {
    for (auto& t : debug_texts())
        if (t == text) return true;
    return false;
}

std::vector<json> SimRun::events(const std::string& ev) const {
    std::vector<json> out;
    for (auto& l : lines)
        if (l.value("ev", "") == ev) out.push_back(l);
    return out;
}

SimRun run_sim(const std::string& script, const std::vector<std::string>& args,
               const std::vector<std::string>& wrapper) {
    TempDir tmp;
    std::string script_path = tmp.file("script.txt"), trace_path = tmp.file("trace.jsonl"),
                err_path = tmp.file("err.txt");
    {
        // The unnamed stream closes at the end of this statement, so the script is on disk before
        // the runner starts.
        std::ofstream(script_path) << script;
    }
    std::vector<std::string> argv = wrapper;
    argv.insert(argv.end(), {DIALBEE_SIM_BIN, "--script", script_path, "--trace", trace_path});
    bool pinned = false;
    for (auto& a : args) {
        argv.push_back(a);
        pinned |= a == "--kids-store" || a == "--no-kids-store";
    }
    if (!pinned && kids_pass()) argv.push_back("--kids-store");
    SimRun r;
    r.code = run_program(argv, "", "", err_path);
    {
        std::ifstream in(trace_path, std::ios::binary);
        r.text.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::istringstream in(r.text);
    for (std::string line; std::getline(in, line);) {
        // Parsing without exceptions: a line that is not whole JSON is dropped from lines but
        // stays in text.
        auto j = json::parse(line, nullptr, false);
        if (!j.is_discarded()) r.lines.push_back(j);
    }
    dump_trace("sim", r.lines);
    std::ifstream e(err_path);
    std::stringstream ss;
    ss << e.rdbuf();
    r.err = ss.str();
    return r;
}

Files stored_files(const std::string& root, const std::string& skip) {
    namespace fs = std::filesystem;
    Files out;
    for (auto& e : fs::recursive_directory_iterator(root)) {
        const std::string name = fs::relative(e.path(), root).generic_string();
        // The added slash keeps the match to whole names: skipping "a" drops "a" and "a/b" but
        // keeps "ab".
        if (!e.is_regular_file() || (!skip.empty() && (name == skip || name.rfind(skip + "/", 0) == 0)))
            continue;
        std::ifstream in(e.path(), std::ios::binary);
        out[name] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return out;
}

TempDir::TempDir() : path_(db::make_temp_dir("dialbee-test-")) {}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code form does not throw on a failed removal, which in a destructor would end the
    // test program.
    std::filesystem::remove_all(path_, ec);
}

}  // namespace dbt
