// Build settings, overridable by the entry points (local servers, tests).
#pragma once

#include <string>

#include "config.h"

namespace db {

struct Settings {
    std::string voice_server = DIALBEE_CFG_VOICE_SERVER;  // ends in "/num_ogg_loc/"
    std::string ads_server = DIALBEE_CFG_ADS_SERVER;      // ends in "/"
    std::string banner_android = DIALBEE_CFG_BANNER_ANDROID;  // the banner's ad unit there
    std::string banner_ios = DIALBEE_CFG_BANNER_IOS;          // and there
    std::string other_apps_url = DIALBEE_CFG_OTHER_APPS_URL;  // the maker's other apps, a store page
    std::string support_mail = DIALBEE_CFG_SUPPORT_MAIL;      // for the letters to support
    // The kids-store variant: every link out past the parental gate (asking two sums), no
    // banner or house ad asked for or shown, no analytics, no device identifier sent.
    bool kids_store = DIALBEE_CFG_KIDS_STORE;
    // The package name on a desktop or in a browser (Windows and phones have their own).
    std::string package_name = DIALBEE_CFG_PACKAGE_NAME;
};

}  // namespace db
