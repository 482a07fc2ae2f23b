// The local servers answer a web page of another origin only when named: the browser
// build's page reads their answers, any other page does not.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/server_process.h"
#include "support/os.h"

namespace {

// The response headers of a GET sent from a page of `origin` ("" sends none), over a plain
// socket: the request carries the header a browser adds.
std::string headers_for(int port, const std::string& path, const std::string& origin) {
    std::string req = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
    if (!origin.empty()) req += "Origin: " + origin + "\r\n";
    req += "\r\n";
    std::string got = dbt::tcp_exchange(port, req, 5000, 1 << 16).bytes;
    return got.substr(0, got.find("\r\n\r\n") + 2);
}

}  // namespace

TEST(Servers, CrossOriginAnswersOnlyForTheNamedPages) {
    const std::string page = "http://127.0.0.1:8371";
    dbtest::ServerProcess named({"--allow-origin", page, "--allow-origin", "http://localhost:8371"});
    dbtest::ServerProcess unnamed;
    ASSERT_GT(named.port(), 0);
    ASSERT_GT(unnamed.port(), 0);
    struct Case {
        const char* what;
        int port;
        std::string path, origin;
        bool allowed;
    };
    const std::vector<Case> cases = {
        {"the page, a text answer", named.port(), "/gcm/adsrv.php?game=x", page, true},
        {"the page, a pack file", named.port(), "/num_ogg_loc/de/3.wav", page, true},
        {"the page, a missing file", named.port(), "/num_ogg_loc/de/nope.wav", page, true},
        {"the page's other name", named.port(), "/gcm/adsrv.php?game=x", "http://localhost:8371",
         true},
        {"another page", named.port(), "/gcm/adsrv.php?game=x", "http://evil.example", false},
        {"another port", named.port(), "/gcm/adsrv.php?game=x", "http://127.0.0.1:9", false},
        {"no page at all", named.port(), "/gcm/adsrv.php?game=x", "", false},
        {"a server that names none", unnamed.port(), "/gcm/adsrv.php?game=x", page, false},
    };
    for (const auto& c : cases) {
        std::string head = headers_for(c.port, c.path, c.origin);
        ASSERT_NE(head.find("HTTP/1.1"), std::string::npos) << c.what;
        bool allowed = head.find("Access-Control-Allow-Origin: " + c.origin + "\r\n") != std::string::npos;
        EXPECT_EQ(allowed, c.allowed) << c.what << "\n" << head;
        EXPECT_EQ(head.find("Access-Control-Allow-Origin: *"), std::string::npos) << c.what;
        if (c.allowed)
            EXPECT_NE(head.find("Access-Control-Expose-Headers: Content-Length"), std::string::npos)
                << c.what;
    }
}
