#include "app/services.h"

namespace db {

AppServices& services(Game& g) {
    if (!g.app_services) g.app_services = std::make_shared<AppServices>();
    return *g.app_services;
}

}  // namespace db
