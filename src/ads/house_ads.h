// The house ad: the start-up exchange with the ads server (which names a house-ad folder,
// a plan, or no ads), the folder's ads list and picture, the run rule that picks the starts
// it comes up on, and the ad on show (a picture sliding in over the screen, its link, a
// close corner) with the banner giving way to it. It runs in its host element, whose
// timers and place in the element order it uses.
#pragma once

#include <optional>
#include <string>

#include "core/request.h"
#include "platform/platform.h"

namespace db {

class Element;
class Game;
struct AdsServer;

class HouseAds {
public:
    enum { t_show_ad = 0, t_run_rule = 2 };  // the host's timers it sets

    explicit HouseAds(Element& host) : host_(host) {}

    std::string srv;  // the house-ad folder the start-up answer named, with its "/"
    // Its requests: the start-up exchange, the ads list, the ad's picture.
    Request adget, get_list, ads_get;
    json map;   // the ads list last decoded
    int go = 0;    // 1 while the house ad is on screen
    int step = 0;  // frames of its slide-in so far
    int time = 1;  // seconds the slide-in takes
    int st = 0;    // frames since the start or the last pause: an ad is offered in the first 15 s
    int spr = 0;   // the loaded picture, 0 when none
    std::string url;  // the link the house ad opens

    // Asks the server what to show (online, in the variant that shows ads).
    void start(const AdsServer& server);
    // The start-up answer (by its handle): gives the plan's code when it names one.
    std::optional<std::string> startup_answer(const AdsServer& server, const HttpEvent& e);
    // The ads list's and the picture's answers, by their handles.
    void on_http(const AdsServer& server, const HttpEvent& e);
    // Takes in the ads list stored in ads.txt, fetching the picture when it is not the one held.
    void take_list();
    // Offers the stored house ad (in the first 15 s since the start or the last pause).
    void offer();
    // Puts this picture with this link on show in two frames.
    void show(const std::string& picture, const std::string& link);
    // The run rule: counts this start and offers the ad on those it comes up on.
    void run_rule();
    // The ad comes up over the screen, which is suspended under it.
    void come_up();
    // The ad goes (a press, a screen change): the screen under it is resumed.
    void close();
    // The banner shown (1) or hidden (0); kept to move it when the display changes size.
    void banner(int flag);
    bool banner_shown() const { return banner_shown_; }

    void pause_check();  // a pause restarts the offer's 15 s
    void end_update();   // counts the frames, slides the ad in
    void draw() const;
    void press();        // the link (on the picture, not its close corner), or just closed
    void free_picture();
    void cancel();       // its host goes: what it asked for that has not ended is stopped

private:
    Game& g() const;
    void load_ads();
    void load_picture(const std::string& file);
    Element& host_;
    bool banner_shown_ = false;
    float ad_left_ = 0;              // where this frame draws the picture's left edge
    std::string spr_file_;           // the file spr was loaded (or refused) from
    unsigned long long spr_at_ = 0;  // storage's count of changes then
};

}  // namespace db
