// What the app sends, against docs/sent.md: full sessions of both variants, on Android and on
// a desktop, against the local servers. Every request in the servers' log, with its query
// keys, is a row of the table for that variant and platform, and every row is seen; every
// analytics event of the trace is a row of the events' table, and every row is seen.
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "ads/obj_ads_push.h"
#include "langpacks/packs_support.h"
#include "parents/obj_letter.h"
#include "parents/obj_other.h"
#include "parents/obj_pk.h"
#include "parents/rateus.h"
#include "parents/parents_support.h"
#include "recorder/obj_btn_rec.h"

using namespace db;
using dbt::App;

namespace {

// The cells of each row of the first table after the heading.
std::vector<std::vector<std::string>> table(const std::string& heading) {
    std::ifstream in(DIALBEE_SOURCE_DIR "/docs/sent.md");
    std::vector<std::vector<std::string>> rows;
    bool in_section = false;
    int seen = 0;  // table lines of the section: the head and its rule come first
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("## ", 0) == 0) in_section = line == heading;
        if (!in_section || line.rfind("|", 0) != 0) continue;
        if (++seen <= 2) continue;
        std::vector<std::string> cells;
        std::stringstream parts(line.substr(1));
        for (std::string c; std::getline(parts, c, '|');) {
            while (!c.empty() && c.front() == ' ') c.erase(0, 1);
            while (!c.empty() && c.back() == ' ') c.pop_back();
            cells.push_back(c);
        }
        rows.push_back(cells);
    }
    return rows;
}

// Words in code type, but those in brackets (examples of values).
std::vector<std::string> code_words(std::string text) {
    text = std::regex_replace(text, std::regex("\\([^)]*\\)"), "");
    std::vector<std::string> out;
    static const std::regex word("`([^`]+)`");
    for (std::sregex_iterator i(text.begin(), text.end(), word), end; i != end; ++i)
        out.push_back((*i)[1]);
    return out;
}

struct DocumentedRequest {
    std::string server, pattern;
    std::regex path;
    std::set<std::string> keys;
    std::string variant, platform;
    bool applies(bool kids, bool android) const {
        return (variant == "both" || (variant == "default" && !kids)) &&
               (platform == "all" || (platform == "Android") == android);
    }
};

std::vector<DocumentedRequest> documented_requests() {
    std::vector<DocumentedRequest> out;
    for (auto& c : table("## Requests")) {
        if (c.size() < 5) {
            ADD_FAILURE() << "a short row in the requests' table";
            continue;
        }
        DocumentedRequest r;
        r.server = c[0];
        r.pattern = code_words(c[1]).empty() ? "" : code_words(c[1])[0];
        // <name> is any part of the path the answers choose; the rest as written.
        std::string re;
        for (size_t i = 0; i < r.pattern.size(); ++i) {
            if (r.pattern[i] == '<') {
                i = r.pattern.find('>', i);
                re += "[^?]+";
                if (i == std::string::npos) break;
            } else {
                if (std::string(".?*+()[]{}^$|\\").find(r.pattern[i]) != std::string::npos) re += '\\';
                re += r.pattern[i];
            }
        }
        r.path = std::regex(re);
        for (auto& k : code_words(c[2])) r.keys.insert(k);
        r.variant = c[3];
        r.platform = c[4];
        out.push_back(std::move(r));
    }
    return out;
}

std::map<std::string, std::string> documented_events() {
    std::map<std::string, std::string> out;  // name -> variant
    for (auto& c : table("## Analytics events"))
        if (c.size() >= 2 && !code_words(c[0]).empty()) out[code_words(c[0])[0]] = c[1];
    return out;
}

struct Session {
    bool kids, android;
};

// One session a parent and a child might have: start-up with the ads exchange, a push token
// and a message (the house ad it offers pressed), the picker with a pack downloaded and then
// English chosen, the parents' corner and both its links, a first recording and a long press,
// and the rating at the third exit with a link. Gives the servers' log and the trace.
struct Seen {
    std::vector<json> requests, trace;
};

Seen run_session(const Session& s) {
    dbt::PacksOptions o;
    o.kind = s.android ? PlatformKind::android : PlatformKind::windows;
    o.kids_store = s.kids ? 1 : 0;
    o.lang = "en";
    // A house-ad folder on Android, an ad plan on the desktop: between them, every request.
    o.server_args = {"--adsrv", s.android ? "folder" : "plan"};
    dbt::PacksWorld w(o);
    App& a = w.a;
    w.boot();
    a.w->push->add(PushReport{"register", 1, "", "tok1", ""});
    auto* ads = a.g().find_any<obj_ads_push>();
    if (!s.kids) {
        // The house ad's picture on the device (a folder), or the plan's ad on show.
        EXPECT_TRUE(w.until([&] {
            return !w.answered("reg_ads.php").empty() && !w.answered("reg.php").empty() &&
                   (file_exists(a.g(), "ad.png") || ads->house.go == 1);
        })) << "the ads exchange and the push registration";
    }
    // A message soon after the app was paused (however long the exchange took): with the
    // house ad on the device, it offers the ad.
    a.w->input->pause();
    a.frames(1);
    a.w->push->add(PushReport{"remote", 1, "", "", R"({"sid": 12})"});
    if (!s.kids) {
        EXPECT_TRUE(w.until([&] { return !w.answered("reg_press.php").empty() && ads->house.go == 1; }))
            << "the message's report and the house ad it offers";
        a.frames(R + 5);                 // the ad slides in
        a.tap(0.5f * 576, 0.6f * 1024);  // its picture: its link
        a.frames(2);
    } else {
        a.frames(3 * R);
    }
    EXPECT_EQ(ads->house.go, 0);

    // The picker: a pack downloaded, then the built-in English.
    EXPECT_TRUE(w.open_picker());
    EXPECT_TRUE(w.tap_flag("es"));
    EXPECT_TRUE(w.back_on_main());
    EXPECT_TRUE(w.open_picker());
    EXPECT_TRUE(w.tap_flag("en"));
    EXPECT_TRUE(w.until([&] { return !w.answered("set_loc.php").empty(); }));
    w.go(Room::room_main);
    a.drawer_shut();

    // The parents' corner, past the gate, and its two links.
    dbt::open_gate(a);
    dbt::answer_gate(a);
    a.frames(2);
    EXPECT_EQ(a.room(), Room::room_pk);
    if (auto* b = a.first<obj_other>()) a.tap(b->x, b->y);
    if (auto* b = a.first<obj_letter>()) a.tap(b->x, b->y);
    w.go(Room::room_main);

    // A first recording (ended with the back key, which keeps it), then a long press.
    a.drawer_shut();
    auto* rec = a.first<obj_btn_rec>();
    a.tap(rec->x, rec->y).frames(R);
    EXPECT_EQ(a.room(), Room::room_rec);
    a.back().frames(2);
    EXPECT_EQ(a.room(), Room::room_main);
    a.drawer_shut();
    rec = a.first<obj_btn_rec>();
    a.down(0, rec->x, rec->y).frames(R + 10);
    a.up(0).frames(R);
    EXPECT_EQ(a.room(), Room::room_rec);
    a.back().frames(2);

    // The third exit: the rating; one to four stars and the letter on Android, five stars
    // on the desktop; the kids-store variant's links first pass the gate.
    write_file(a.g(), "rate.dat", 1);
    a.back().frames(5).back().frames(2);
    EXPECT_NE(a.first<rateusWindow>(), nullptr);
    if (s.android) {
        if (auto* b = a.first<rateusOneToFourButton>()) a.tap(b->x, b->y);
        if (auto* b = a.first<rateusCommentSendLetter>()) a.tap(b->x, b->y);
    } else if (auto* b = a.first<rateusFiveStarsButton>()) {
        a.tap(b->x, b->y);
    }
    dbt::answer_gate(a);
    EXPECT_TRUE(a.g().quit_requested());
    a.frames(2);

    Seen seen;
    for (auto& [path, raw] : w.server_log()) {
        json q = json::object();
        std::stringstream parts(raw);
        for (std::string kv; std::getline(parts, kv, '&');)
            if (!kv.empty()) q[kv.substr(0, kv.find('='))] = true;
        seen.requests.push_back(json{{"path", path}, {"keys", q}});
    }
    seen.trace = a.lines();
    return seen;
}

}  // namespace

TEST(Sent, EveryRequestAndEventIsInTheDocumentsTables) {
    const std::vector<DocumentedRequest> rows = documented_requests();
    const std::map<std::string, std::string> events = documented_events();
    ASSERT_GE(rows.size(), 8u) << "docs/sent.md's requests were not read";
    ASSERT_GE(events.size(), 5u) << "docs/sent.md's analytics events were not read";
    std::map<std::pair<bool, size_t>, int> matched;  // (kids, row) -> requests
    std::map<bool, std::set<std::string>> sent_events;
    for (const Session& s : {Session{false, true}, Session{false, false}, Session{true, true},
                             Session{true, false}}) {
        const std::string what = std::string(s.kids ? "kids store" : "default") +
                                 (s.android ? ", Android" : ", desktop");
        SCOPED_TRACE(what);
        const Seen seen = run_session(s);
        EXPECT_FALSE(seen.requests.empty());
        for (auto& r : seen.requests) {
            std::string path = r["path"];
            std::string server = "ads";
            const std::string voice = "/num_ogg_loc/";
            if (path.rfind(voice, 0) == 0) {
                server = "voice";
                path = path.substr(voice.size());
            } else {
                path = path.substr(1);
            }
            std::set<std::string> keys;
            for (auto& [k, v] : r["keys"].items()) keys.insert(k);
            bool found = false;
            for (size_t i = 0; i < rows.size(); ++i) {
                const DocumentedRequest& row = rows[i];
                if (row.server != server || !std::regex_match(path, row.path) || row.keys != keys ||
                    !row.applies(s.kids, s.android))
                    continue;
                found = true;
                ++matched[std::make_pair(s.kids, i)];
            }
            std::string ks;
            for (auto& k : keys) ks += " " + k;
            EXPECT_TRUE(found) << server << " " << path << " with" << (ks.empty() ? " nothing" : ks)
                               << " is not in docs/sent.md for this variant and platform";
        }
        for (auto& l : seen.trace) {
            if (l.value("ev", "") != "analytics") continue;
            const std::string name = l.value("name", "");
            sent_events[s.kids].insert(name);
            auto it = events.find(name);
            EXPECT_TRUE(it != events.end() && (it->second == "both" || !s.kids))
                << "the event " << name << " is not in docs/sent.md for this variant";
        }
    }
    // Every row was seen in a variant it applies to.
    for (size_t i = 0; i < rows.size(); ++i)
        for (bool kids : {false, true})
            if (rows[i].applies(kids, true) || rows[i].applies(kids, false))
                EXPECT_GT(matched[std::make_pair(kids, i)], 0)
                    << rows[i].server << " " << rows[i].pattern << " (" << rows[i].platform << ") was not sent by "
                    << (kids ? "the kids-store variant" : "the default variant");
    for (auto& [name, variant] : events) {
        EXPECT_TRUE(sent_events[false].count(name)) << name << " was not sent";
        EXPECT_EQ(sent_events[true].count(name), variant == "both" ? 1u : 0u) << name;
    }
}
