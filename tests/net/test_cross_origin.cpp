// The local servers answer a web page of another origin only when named: the browser
// build's page reads their answers, any other page does not.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <curl/curl.h>

#include "net/server_process.h"

namespace {

size_t keep(char* data, size_t size, size_t n, void* out) {
    static_cast<std::string*>(out)->append(data, size * n);
    return size * n;
}

// The response headers of a GET sent from a page of `origin` ("" sends none).
std::string headers_for(int port, const std::string& path, const std::string& origin) {
    CURL* e = curl_easy_init();
    std::string head, body;
    std::string url = "http://127.0.0.1:" + std::to_string(port) + path;
    curl_slist* h = nullptr;
    if (!origin.empty()) h = curl_slist_append(h, ("Origin: " + origin).c_str());
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, h);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, keep);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &head);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, keep);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(e, CURLOPT_PROXY, "");
    curl_easy_perform(e);
    curl_slist_free_all(h);
    curl_easy_cleanup(e);
    return head;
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
