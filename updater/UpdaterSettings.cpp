// BuildServiceSettings and Settings for the updater. The other fields of
// ServiceSettings stay empty: the updater's binary holds no stream, path,
// token or analytics key, and it takes none from a settings file either.
#include "UpdaterSettings.h"

#include "ServiceSettings.h"
#include "zavo/UpdaterBuildSettings.h"

namespace zavo {

const std::vector<std::string>& UpdaterSettingKeys() {
    static const std::vector<std::string>* const keys =
        new std::vector<std::string>{"client_api_host", "portal_host", "update_public_key"};
    return *keys;
}

ServiceSettings BuildServiceSettings() {
    ServiceSettings s;
    s.clientApiHost = updater_build::kClientApiHost;
    s.portalHost = updater_build::kPortalHost;
    s.updatePublicKey = updater_build::kUpdatePublicKey;
    return s;
}

const ServiceSettings& Settings() {
    // Never destroyed: the download thread may still read it while the process exits.
    static const ServiceSettings* const settings = new ServiceSettings(
        ParseServiceSettings(ReadSettingsFile(), BuildServiceSettings(), UpdaterSettingKeys()));
    return *settings;
}

}  // namespace zavo
