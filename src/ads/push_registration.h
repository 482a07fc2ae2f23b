// Push messages: the device's registration with the ads-and-push server, and the report of
// a message received. Neither answer is waited for.
#pragma once

#include <string>

#include "platform/platform.h"

namespace db {

class Game;
struct AdsServer;

class PushRegistration {
public:
    // A report from the platform's push service. True when a message came that may offer
    // the house ad.
    bool report(Game& g, const AdsServer& server, const PushReport& r);
};

void PA_save_reg(Game& g, const std::string& token);

}  // namespace db
