// The ads-and-push server: where its requests go, and what every one of them carries.
#pragma once

#include <string>

namespace db {

class Game;

struct AdsServer {
    std::string root;  // the server's root (the plan's pieces are folders under it)
    std::string push;  // its "gcm/" folder: the start-up, registration and plan requests

    AdsServer() = default;
    explicit AdsServer(std::string root_url) : root(std::move(root_url)), push(root + "gcm/") {}

    // A query value, encoded.
    static std::string q(const std::string& v);
    // The device identifier as a query value (the local one, or the platform's).
    static std::string aid(Game& g, bool local);
    // Tells the server which ad version this device now holds (adsver.dat); nobody waits
    // for the answer.
    void register_ad(Game& g) const;
};

// 1-based position of what in value, 0 when absent.
int string_pos_(const std::string& what, const std::string& value);

}  // namespace db
