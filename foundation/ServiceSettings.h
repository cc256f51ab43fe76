// The service settings of this process: hosts, keys and tables shared with
// the TV service. The build's values (zavo/BuildSettings.h) apply unless the
// settings file named by the environment variable ZAVO_SETTINGS overrides them.
#pragma once

#include <string>
#include <vector>

namespace zavo {

struct ServiceSettings {
    // Hosts are "name" or "name:port"; URLs are built as "http://" + host + path.
    std::string clientApiHost;
    std::string portalHost;
    std::string memberHost;
    std::string microblogUrl;
    std::string eventsHost;
    std::string analyticsHost;
    std::string analyticsAppKey;
    std::string analyticsSecret;
    std::string adHost;
    std::string adPosition;
    std::string adPublisherUnit;
    std::string adPlayerUrl;
    std::string timeServer;  // IPv4 address, optionally ":port" (default port 123)

    // Stream signing (keys and tables shared with the content servers).
    std::string liveKey;
    std::string pathKey;
    std::string clientTag;
    std::string tokenSalt;
    std::string keyPad;
    std::string keyTable;
    int tokenRangeMin = 0;
    int tokenRangeMax = 0;
    std::string keyRule;  // "row": pair (L, d) selects L*10+d; "column": d*10+L
    std::string tokenIv;  // 8 raw bytes

    std::string updatePublicKey;  // Ed25519 public key, 64 hex digits; empty refuses all
    std::string clientVersion;    // "1.1.3.0"
};

// Each program is built with only the settings it uses: BuildServiceSettings
// and Settings are defined once per program. The client, the tools and the
// tests take every setting (BuildServiceSettings.cpp in this folder); the
// updater links its own pair, which knows only its hosts and key.

// The build's values, before any override.
ServiceSettings BuildServiceSettings();

// Applies "key = value" lines of a settings text onto base. Keys are the
// lower-case names of the build settings without their prefix
// (client_api_host, portal_host, ..., token_iv as 16 hex digits). Blank lines
// and lines starting with '#' are skipped; unknown keys are ignored.
ServiceSettings ParseServiceSettings(const std::string& text, ServiceSettings base);
// The same, taking only the keys named in onlyKeys; other lines are ignored.
ServiceSettings ParseServiceSettings(const std::string& text, ServiceSettings base,
                                     const std::vector<std::string>& onlyKeys);

// The text of the settings file named by ZAVO_SETTINGS; empty when it is not
// set or cannot be read.
std::string ReadSettingsFile();

// This process's settings: read once, on first use, from the build values and
// the file named by ZAVO_SETTINGS (if set and readable). Thread-safe; valid
// until the process has ended.
const ServiceSettings& Settings();

// Splits "host[:port]" into name and port; port is defaultPort when absent or invalid.
void SplitHostPort(const std::string& host, std::string* name, int* port, int defaultPort);

}  // namespace zavo
