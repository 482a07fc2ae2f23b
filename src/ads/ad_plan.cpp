/*
 * Fetches an advertising plan from the server in three stages, then picks at most one ad for the
 * current start. A changed plan code brings a new plan.dat; each slot in it brings a pad<i>.dat,
 * whose "fil" entry brings pfile<i>.png. Replies come in through on_http, and the picture that
 * completes the set triggers the choice, while a plan already complete on disk goes to it straight
 * from code. The files carry the state between starts: adsver.dat the current code, plan.dat the
 * slots and how often each was shown.
 */
#include "ads/ad_plan.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "ads/ads_json.h"
#include "ads/ads_server.h"
#include "ads/device_identity.h"
#include "core/game.h"
#include "core/util.h"

namespace db {

namespace {
std::string slot_key(const char* what, int i) { return what + std::to_string(i); }
bool all_digits(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}
}  // namespace

bool AdPlan::on_plan(Game& g) { return read_file(g, "adsver.dat").rfind("p", 0) == 0; }

void AdPlan::request(Game& g, const AdsServer& srv, const std::string& code) {
    std::string addr = srv.push + "get_plan.php?code=" + srv.q(code) + "&game=" + srv.q(TZ_get_pack(g));
    sd(g, "ASKING GET_PLAN ++++++++++++++++++++++++++++++++");
    sd(g, addr);
    get_plan.get_text(*g.p.http, addr);
}

void AdPlan::code(Game& g, const AdsServer& srv, const std::string& code, const Show& show) {
    std::string addr = srv.push + "get_plan.php?code=" + srv.q(code) + "&game=" + srv.q(TZ_get_pack(g));
    std::string current = read_file(g, "adsver.dat");
    sd(g, "Were on plan++++++++++++++++++++++++++++++++++++");
    sd(g, addr);
    sd(g, "curernt = " + current);
    if (current != code) {
        sd(g, "code is different");
        request(g, srv, code);
        // The code is stored as soon as the request goes out, not when it is answered. If no
        // answer comes, the next call with this code takes the branch below, which asks again when
        // plan.dat does not decode.
        write_file(g, "adsver.dat", code);
        return;
    }
    sd(g, "code is same, but lets check if all pics are loaded");
    if (loaded(g)) {
        check(g, show);
        return;
    }
    sd(g, "++++++++++++++++++++++++++++++++++++++++***********************");
    sd(g, "PLAN NOT FULLY LOADED");
    auto doc = decode_object(read_file(g, "plan.dat"));
    if (doc) {
        // request_pieces works from data, not from the file, so the stored plan must be put there
        // first. It then asks for every slot's piece again, even those already on disk.
        data = *doc;
        if (data.is_object()) request_pieces(g, srv);
    } else {
        // The stored plan is gone or broken: ask for it again rather than wait for a new code.
        request(g, srv, code);
    }
}

void AdPlan::on_http(Game& g, const AdsServer& srv, const HttpEvent& e, const Show& show) {
    // Finished requests are dropped before piece runs, because piece may append a new fetch to
    // this same list.
    std::erase_if(fetches_, [&](Request& r) { return r.claim(e) && !r.open(); });
    piece(g, e);
    picture(g, srv, e, show);
    if (get_plan.claim(e)) answer(g, srv, e);
}

void AdPlan::answer(Game& g, const AdsServer& srv, const HttpEvent& e) {
    get_plan.clear();
    if (e.status != 0) return;
    // Stored before it is decoded, so an unreadable answer replaces the old plan too; loaded then
    // fails and the next call to code requests the plan again. The done counts live in this file,
    // so they fall back to whatever the answer holds.
    write_file(g, "plan.dat", e.result);
    auto doc = decode_object(e.result);
    if (!doc) return;
    data = *doc;
    // Pieces are still fetched after this; it is check that stops on no14.
    if (data.contains("noads")) g.app.no14 = 1;
    request_pieces(g, srv);
}

void AdPlan::request_pieces(Game& g, const AdsServer& srv) {
    // Slot numbers run from 0 to 99 and may have gaps. loaded and check use the same bound, so the
    // three must change together.
    for (int i = 0; i < 100; ++i) {
        std::string key = slot_key("ads", i);
        if (!data.contains(key)) continue;
        std::string addr = srv.root + json_text(data[key]) + "/" + "ads_dat.php?loc=" +
                           srv.q(g.p.device->get_loc()) + "&game=" + srv.q(TZ_get_pack(g));
        sd(g, addr);
        fetch(g, addr, "pad" + std::to_string(i) + ".dat");
    }
}

// A slot's piece is claimed by its address: the plan asked for many at once.
void AdPlan::piece(Game& g, const HttpEvent& e) {
    if (!on_plan(g)) return;
    sd(g, "m1");
    if (e.url.empty()) return;
    sd(g, "m2");
    CrashLog(g, "mark1");
    if (!string_pos_("ads_dat.php", e.url)) return;
    sd(g, "m3");
    if (e.status != 0) return;
    sd(g, "m4");
    sd(g, "got plan piece");
    sd(g, "res=" + e.result);
    sd(g, "url=" + e.url);
    if (e.result.empty()) return;
    CrashLog(g, "mark2");
    auto pad = e.result.find("pad");
    if (pad == std::string::npos) return;
    // For a downloaded file the result is the name it was stored under. Ten characters cover the
    // longest name, "pad99.dat"; "pad7.dat" has its dot at 4, which leaves one digit, "7".
    std::string name = e.result.substr(pad, 10);
    CrashLog(g, "mark3");
    std::string number = name.substr(3, name.find('.') == std::string::npos
                                            ? std::string::npos
                                            : name.find('.') - 3);
    // The number becomes part of a file name: digits only.
    if (!all_digits(number)) return;
    auto doc = decode_object(read_file(g, e.result));
    if (!doc) return;
    CrashLog(g, "mark4");
    // The picture lies beside its list: "ads1/ads_dat.php?loc=..." leaves "ads1/", and the "fil"
    // name is added to that.
    std::string folder = e.url.substr(0, e.url.find("ads_dat"));
    CrashLog(g, "mark5");
    if (!doc->contains("fil")) return;
    std::string pic = folder + json_text((*doc)["fil"]);
    sd(g, "picture url = " + pic);
    fetch(g, pic, "pfile" + number + ".png");
}

// A piece's picture, by its address too; the last one in completes the plan.
void AdPlan::picture(Game& g, const AdsServer& srv, const HttpEvent& e, const Show& show) {
    if (!get_plan.none() || !on_plan(g) || e.url.empty()) return;
    CrashLog(g, "mark6");
    // Pictures finishing together would otherwise count this start's slot once per picture.
    if (string_pos_(".png", e.url) && e.status == 0 && loaded(g) && !checked_) {
        srv.register_ad(g);
        check(g, show);
    }
}

void AdPlan::fetch(Game& g, const std::string& url, const std::string& dest) {
    fetches_.emplace_back().get_file(*g.p.http, url, dest);
}

void AdPlan::cancel(Http& http) {
    get_plan.cancel(http);
    // Cancelled one by one first, since clearing the list destroys the requests.
    for (Request& r : fetches_) r.cancel(http);
    fetches_.clear();
}

bool AdPlan::loaded(Game& g) {
    if (!file_exists(g, "plan.dat")) return false;
    auto doc = decode_object(read_file(g, "plan.dat"));
    if (!doc) return false;
    // Only the pictures are tested, not the pad files; a plan without slots counts as loaded.
    for (int i = 0; i < 100; ++i)
        if (doc->contains(slot_key("ads", i)) && !file_exists(g, "pfile" + std::to_string(i) + ".png"))
            return false;
    return true;
}

void AdPlan::check(Game& g, const Show& show) {
    // Set before the tests below, so a check that aborts also keeps later pictures from starting
    // another.
    checked_ = true;
    if (g.app.no14 == 1) {
        sd(g, "abort on no14");
        return;
    }
    if (!file_exists(g, "plan.dat")) {
        sd(g, "abort on no plan.dat");
        return;
    }
    std::string text = read_file(g, "plan.dat");
    long long gnum = read_count(g, "gruns.dat") - 1;
    auto doc = decode_object(text);
    if (!doc) return;
    json plan = *doc;
    // A length or a count that is not a whole number makes no plan: cutting off its
    // fraction would count starts the server never meant.
    auto len = json_whole(plan, "length");
    if (!len || *len <= 0) return;
    // Beyond 1e12 starts no length makes a difference; the cap keeps the count in range.
    const long long L = static_cast<long long>(std::min(*len, 1e12));
    if (L <= 0) return;
    const long long cycle = static_cast<long long>(std::floor(static_cast<double>(gnum) / L));
    // C++ remainders take the sign of the dividend, hence the second step. With length 3, a
    // gruns.dat count of 8 gives gnum 7, cycle 2 and run 1; a count of 0 gives gnum -1, cycle -1
    // and run 2.
    const long long run = ((gnum % L) + L) % L;
    for (int i = 0; i < 100; ++i) {
        if (!plan.contains(slot_key("ads", i))) continue;
        auto start = json_whole(plan, slot_key("start", i));
        auto cnt = json_whole(plan, slot_key("cnt", i));
        if (!start || !cnt) return;  // the plan counts as no document
        std::string done_key = slot_key("done", i);
        auto done_n = json_number(plan, done_key);
        if (done_n && !json_whole(plan, done_key)) return;
        // A missing done counts as 0, and the clamp keeps the later conversion to long long in
        // range.
        double done = std::clamp(done_n.value_or(0), -1e12, 1e12);
        if (plan.contains(done_key)) sd(g, "exists " + done_key + "=" + number_text(done));
        sd(g, done_key + "= " + number_text(done));
        sd(g, slot_key("cnt", i) + "= " + number_text(*cnt));
        sd(g, "start=" + std::to_string(i) + "= " + number_text(*start));
        // A cnt of 0 means no limit; a cnt of 2 lets the slot through while done is 0 or 1.
        if (*cnt != 0 && done >= *cnt) continue;
        sd(g, "current =" + std::to_string(run));
        sd(g, "cicle=" + std::to_string(cycle));
        // start counts whole cycles, not starts: with length 3, a start of 1 holds the slot back
        // until gruns.dat reaches 4.
        if (*start > cycle) continue;
        std::string pad = "pad" + std::to_string(i) + ".dat";
        auto piece = decode_object(read_file(g, pad));
        if (!piece || !piece->contains("lnk")) continue;  // a piece without a link is none
        std::string lnk = json_text((*piece)["lnk"]);
        std::string package;
        auto id = lnk.find("details?id=");
        if (id != std::string::npos) {
            auto from = id + 11;
            auto ref = lnk.find("&referrer=", from);
            // The package is known only when "&referrer=" follows the id; otherwise it stays
            // empty.
            if (ref != std::string::npos) package = lnk.substr(from, ref - from);
        }
        sd(g, "+++++++++++++++++++++" + package);
        // At most one slot equals run. If its package is installed, nothing is shown or counted,
        // and no other slot takes its place.
        if (i == run && !g.p.device->pack_installed(package)) {
            plan[done_key] = static_cast<long long>(done) + 1;
            sd(g, "writing " + done_key + "=" + number_text(done + 1));
            sd(g, "showing plan ad,but first lets check");
            auto again = decode_object(read_file(g, pad));
            if (!again) {
                sd(g, "da not exists");
            } else {
                sd(g, "its ok going on");
                show("pfile" + std::to_string(i) + ".png",
                     again->contains("lnk") ? json_text((*again)["lnk"]) : "");
            }
        }
    }
    // Carries the raised done count to later starts.
    write_file(g, "plan.dat", plan.dump());
}

}  // namespace db
