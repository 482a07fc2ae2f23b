// A request by its handle: which notifications it claims, what ends it, what a cancel stops.
#include <gtest/gtest.h>

#include "core/fields_json.h"
#include "core/request.h"

using namespace db;

namespace {

// Gives handles 1, 2, ... and notes the cancels it is told of.
struct Handles : Http {
    int next = 1;
    std::vector<int> cancelled;
    int get_text(const std::string&) override { return next++; }
    int get_file(const std::string&, const std::string&) override { return next++; }
    void cancel(int handle) override { cancelled.push_back(handle); }
    void poll(std::vector<HttpEvent>&) override {}
    bool busy() const override { return false; }
};

HttpEvent told(int handle, int status) {
    HttpEvent e;
    e.handle = handle;
    e.status = status;
    return e;
}

// As a state line shows it.
json dumped(const Request& r) {
    json fields;
    JsonFieldSink sink(fields);
    sink.field("r", r);
    return fields["r"];
}

}  // namespace

TEST(Request, ClaimsOnlyItsOwnHandleAndEndsOnTheFinalNotification) {
    Handles http;
    Request none;
    EXPECT_TRUE(none.none());
    EXPECT_FALSE(none.claim(told(-1, 0)));
    EXPECT_EQ(dumped(none), -1);

    // status: progress (> 0) keeps it open; done (0) and failed (< 0) end it
    for (int final_status : {0, -7}) {
        Request r;
        r.get_file(http, "u", "d");
        const int h = r.handle();
        EXPECT_TRUE(r.open());
        EXPECT_FALSE(r.claim(told(h + 1, final_status)));
        EXPECT_TRUE(r.claim(told(h, 3)));
        EXPECT_TRUE(r.open());
        EXPECT_TRUE(r.claim(told(h, final_status)));
        EXPECT_FALSE(r.open());
        EXPECT_EQ(dumped(r), h);  // shown until cleared
        r.cancel(http);           // ended: nothing to stop
        EXPECT_TRUE(r.none());
        EXPECT_EQ(dumped(r), -1);
    }
    EXPECT_TRUE(http.cancelled.empty());
}

TEST(Request, AskingAnewOrGoingCancelsOnlyWhatHasNotEnded) {
    Handles http;
    Request r;
    r.get_text(http, "a");
    const int first = r.handle();
    r.get_text(http, "b");  // the first is nobody's now
    EXPECT_EQ(http.cancelled, std::vector<int>{first});
    EXPECT_FALSE(r.claim(told(first, 0)));
    const int second = r.handle();
    r.cancel(http);
    r.cancel(http);
    EXPECT_EQ(http.cancelled, (std::vector<int>{first, second}));

    r.get_text(http, "c");
    ASSERT_TRUE(r.claim(told(r.handle(), 0)));
    r.get_text(http, "d");  // the one before had ended
    EXPECT_EQ(http.cancelled.size(), 2u);

    // Handed on, it has one owner still: the old place claims and cancels nothing.
    const int fourth = r.handle();
    Request owner = std::move(r);
    EXPECT_TRUE(r.none());
    EXPECT_FALSE(r.claim(told(fourth, 0)));
    r.cancel(http);
    EXPECT_EQ(http.cancelled.size(), 2u);
    owner.cancel(http);
    EXPECT_EQ(http.cancelled.back(), fourth);
}
