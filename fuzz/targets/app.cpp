// The whole app, with every server answer, stored file, push and touch from the input.
// The input is made of sections, each a header line and a body: the lines up to the next
// line that begins with "@".
//   @answer MATCH CODE [fail]   the body answers every address containing MATCH
//   @store NAME                 the body is stored as NAME before the next start
//   @script                     a runner script (F VERB ARGS), frames from the section's start
//   @restart on|off             the app starts again over the same storage, network on or off
//   @kids on|off                the kids-store variant (or not) from the next start on
// The app starts at the first @script or @restart.
#include <memory>
#include <sstream>

#include "app/sim_script.h"
#include "core/game.h"
#include "harness.h"

namespace {

struct Section {
    std::vector<std::string> head;
    std::string body;
};

std::vector<Section> sections(const std::string& in) {
    std::vector<Section> out;
    bool first = true;
    for (size_t at = 0; at < in.size();) {
        size_t eol = in.find('\n', at);
        if (eol == std::string::npos) eol = in.size();
        const std::string line = in.substr(at, eol - at);
        at = eol + 1;
        if (!line.empty() && line[0] == '@') {
            if (out.size() == 64) break;
            Section s;
            std::istringstream w(line);
            for (std::string x; w >> x;) s.head.push_back(x);
            out.push_back(std::move(s));
            first = true;
        } else if (!out.empty()) {
            if (!first) out.back().body += '\n';
            out.back().body += line;
            first = false;
        }
    }
    return out;
}

}  // namespace

DB_FUZZ_TARGET(app) {
    constexpr int kMaxFrames = 3000;  // over the whole input
    struct Answer {
        std::string match, body;
        int code, status;
    };
    std::vector<Answer> answers;        // not yet given to the app
    std::vector<dbf::StoredFile> files;  // stored before the next start
    dbf::AppRun::Setup setup;
    std::unique_ptr<dbf::AppRun> a;
    int frames = 0;

    for (const Section& s : sections(dbf::text(data, size))) {
        const auto& h = s.head;
        if (h[0] == "@answer" && h.size() >= 3) {
            answers.push_back({h[1], s.body, std::atoi(h[2].c_str()),
                               h.size() >= 4 && h[3] == "fail" ? -1 : 0});
            if (!a) continue;
        } else if (h[0] == "@kids" && h.size() >= 2) {
            setup.kids_store = h[1] == "on" ? 1 : 0;
            if (a) a->kids_store(setup.kids_store);
            continue;
        } else if (h[0] == "@store" && h.size() >= 2) {
            files.push_back({h[1], s.body});
            continue;
        } else if (h[0] == "@restart" || h[0] == "@script") {
            const bool network = !(h.size() >= 2 && h[1] == "off");
            if (!a) {
                setup.files = std::move(files);
                setup.network = h[0] == "@script" || network;
                a = std::make_unique<dbf::AppRun>(setup);
            } else if (h[0] == "@restart") {
                a->restart(network, files);
            }
            files.clear();
        } else {
            continue;
        }
        for (auto& x : answers) a->answer(x.match, x.body, x.code, x.status);
        answers.clear();
        if (h[0] != "@script") continue;

        std::istringstream in(s.body);
        std::vector<db::ScriptEvent> events;
        std::string error;
        if (!db::read_script(in, events, error)) continue;
        frames += a->play(std::move(events), kMaxFrames - frames);
    }
    if (!a) {
        setup.files = std::move(files);
        a = std::make_unique<dbf::AppRun>(setup);
        for (auto& x : answers) a->answer(x.match, x.body, x.code, x.status);
    }
    a->frames(60);
}
