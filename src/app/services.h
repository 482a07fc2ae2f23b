// The app's services: the one element of each kind that features reach from anywhere, held
// by the world (Game::app_services) rather than found by a scan over the elements.
#pragma once

#include "core/ref.h"
#include "langpacks/pack_loader.h"

namespace db {

class obj_ads_push;
class obj_bedtime;
class obj_message;
class obj_streams;

struct AppServices {
    Ref<obj_ads_push> ads;     // the ads controller, made once, on the first main screen
    Ref<obj_bedtime> bedtime;  // the play clock, made with it
    Ref<obj_streams> streams;  // keeps the streams whose deferred release was dropped
    Ref<obj_message> message;  // the message for a grown-up on screen, if any
    PackLoader packs;          // the pack download, and the list element in use
};

// The game's services, made on first use.
AppServices& services(Game& g);

}  // namespace db
