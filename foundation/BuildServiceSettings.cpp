// The settings of the client, the tools and the tests: every build setting.
// The updater links its own definitions instead (updater/UpdaterSettings.cpp),
// so its binary holds none of the keys it does not use.
#include <string>

#include "ServiceSettings.h"
#include "zavo/BuildSettings.h"

namespace zavo {

ServiceSettings BuildServiceSettings() {
    ServiceSettings s;
    s.clientApiHost = build::kClientApiHost;
    s.portalHost = build::kPortalHost;
    s.memberHost = build::kMemberHost;
    s.microblogUrl = build::kMicroblogUrl;
    s.eventsHost = build::kEventsHost;
    s.analyticsHost = build::kAnalyticsHost;
    s.analyticsAppKey = build::kAnalyticsAppKey;
    s.analyticsSecret = build::kAnalyticsSecret;
    s.adHost = build::kAdHost;
    s.adPosition = build::kAdPosition;
    s.adPublisherUnit = build::kAdPublisherUnit;
    s.adPlayerUrl = build::kAdPlayerUrl;
    s.timeServer = build::kTimeServer;
    s.liveKey = build::kLiveKey;
    s.pathKey = build::kPathKey;
    s.clientTag = build::kClientTag;
    s.tokenSalt = build::kTokenSalt;
    s.keyPad = build::kKeyPad;
    s.keyTable = build::kKeyTable;
    s.keyRule = build::kKeyRule;
    s.updatePublicKey = build::kUpdatePublicKey;
    s.clientVersion = build::kClientVersion;
    // The number and byte settings are read as a settings file reads them,
    // so a malformed build value falls back the same way.
    s.tokenRangeMin = 10;
    s.tokenRangeMax = 99;
    s.tokenIv = std::string(8, '\0');
    return ParseServiceSettings(std::string("token_range_min = ") + build::kTokenRangeMin +
                                    "\ntoken_range_max = " + build::kTokenRangeMax +
                                    "\ntoken_iv = " + build::kTokenIv + "\n",
                                s);
}

const ServiceSettings& Settings() {
    // Never destroyed: workers may still read it while the process exits.
    static const ServiceSettings* const settings =
        new ServiceSettings(ParseServiceSettings(ReadSettingsFile(), BuildServiceSettings()));
    return *settings;
}

}  // namespace zavo
