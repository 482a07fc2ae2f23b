// The ad plan: a schedule of house-ad slots over cycles of app starts. The start-up answer
// names it by a code; the plan, each slot's piece (its list) and each piece's picture are
// fetched, and once every picture is in, the slot of this start may offer its ad.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/request.h"
#include "platform/platform.h"

namespace db {

class Game;
struct AdsServer;

class AdPlan {
public:
    // Puts an ad on show: its picture's storage name and the link it opens.
    using Show = std::function<void(const std::string& picture, const std::string& link)>;

    Request get_plan;   // the plan's request, claimed by its handle
    json data;          // the plan last decoded

    // Whether the device follows a plan (the ad version stored is a plan's code).
    static bool on_plan(Game& g);

    // The start-up answer named this plan: fetched when new, else completed or checked.
    void code(Game& g, const AdsServer& srv, const std::string& code, const Show& show);
    // Every answer: the plan's own (by its handle), and a piece or a picture of it (by the
    // address: "ads_dat.php", ".png").
    void on_http(Game& g, const AdsServer& srv, const HttpEvent& e, const Show& show);

    // Whether every slot's picture is stored.
    static bool loaded(Game& g);
    // Counts this start in the plan and shows its slot's ad when it has one.
    void check(Game& g, const Show& show);
    // Its host goes: what it asked for that has not ended is stopped.
    void cancel(Http& http);

private:
    void request(Game& g, const AdsServer& srv, const std::string& code);
    void request_pieces(Game& g, const AdsServer& srv);
    void answer(Game& g, const AdsServer& srv, const HttpEvent& e);
    void piece(Game& g, const HttpEvent& e);
    void picture(Game& g, const AdsServer& srv, const HttpEvent& e, const Show& show);
    void fetch(Game& g, const std::string& url, const std::string& dest);
    bool checked_ = false;  // one start counts its slot once
    // The pieces and pictures in flight: claimed by their addresses, kept to be cancelled.
    std::vector<Request> fetches_;
};

}  // namespace db
