/*
 * Makes the shared services on first use and adds the pack loader's fields to the game's dump.
 */
#include "app/services.h"

namespace db {

AppServices& services(Game& g) {
    if (!g.app_services) {
        g.app_services = std::make_shared<AppServices>();
        // A raw pointer is enough: the game holds the services as well as this function.
        g.app_fields = [s = g.app_services.get()](json& app) { s->packs.dump(app); };
    }
    return *g.app_services;
}

}  // namespace db
