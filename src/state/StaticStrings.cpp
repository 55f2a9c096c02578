/*
 * Gives the build-setting members of the configuration table their values and joins the store
 * link.
 */
#include "state/StaticStrings.h"

#include "state/BuildSettings.h"

namespace ludo {

// With constinit the compiler rejects a value that would need run-time initialization, so these
// can be read even while other static objects are still being constructed.
constinit const std::string_view StaticStrings::TallyhubTitleID = build::kTallyhubTitleID;
constinit const std::string_view StaticStrings::RoomlinkAppID = build::kRoomlinkAppID;
constinit const std::string_view StaticStrings::RoomlinkChatID = build::kRoomlinkChatID;
constinit const std::string_view StaticStrings::RoomlinkChatVersion = build::kRoomlinkChatVersion;
constinit const std::string_view StaticStrings::adMobAndroidID = build::kAdMobAndroidID;
constinit const std::string_view StaticStrings::addCoinsHackString = build::kAddCoinsHackString;
constinit const std::string_view StaticStrings::StoreLinkPrefix = build::kStoreLinkPrefix;

std::string StaticStrings::StoreLink() {
    return std::string(StoreLinkPrefix) + std::string(AndroidPackageName);
}

}  // namespace ludo
