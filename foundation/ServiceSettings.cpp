#include "ServiceSettings.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <utility>

namespace zavo {
namespace {

std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

int ToInt(const std::string& s, int fallback) {
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    if (end == s.c_str() || *end != '\0') return fallback;
    return static_cast<int>(v);
}

// 16 hex digits to 8 bytes; anything else keeps the fallback.
std::string HexToBytes(const std::string& hex, const std::string& fallback) {
    if (hex.size() % 2 != 0) return fallback;
    std::string out;
    for (size_t i = 0; i < hex.size(); i += 2) {
        char* end = nullptr;
        std::string pair = hex.substr(i, 2);
        long v = std::strtol(pair.c_str(), &end, 16);
        if (*end != '\0') return fallback;
        out.push_back(static_cast<char>(v));
    }
    return out;
}

bool Wanted(const std::vector<std::string>* onlyKeys, const std::string& key) {
    return onlyKeys == nullptr || std::find(onlyKeys->begin(), onlyKeys->end(), key) != onlyKeys->end();
}

ServiceSettings ParseKeys(const std::string& text, ServiceSettings s, const std::vector<std::string>* onlyKeys) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        line = Trim(line);
        if (line.empty() || line[0] == '#') continue;
        size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string key = Trim(line.substr(0, eq));
        if (!Wanted(onlyKeys, key)) continue;
        std::string value = Trim(line.substr(eq + 1));
        struct Text {
            const char* key;
            std::string ServiceSettings::*field;
        };
        static const Text kTexts[] = {
            {"client_api_host", &ServiceSettings::clientApiHost},
            {"portal_host", &ServiceSettings::portalHost},
            {"member_host", &ServiceSettings::memberHost},
            {"microblog_url", &ServiceSettings::microblogUrl},
            {"events_host", &ServiceSettings::eventsHost},
            {"analytics_host", &ServiceSettings::analyticsHost},
            {"analytics_app_key", &ServiceSettings::analyticsAppKey},
            {"analytics_secret", &ServiceSettings::analyticsSecret},
            {"ad_host", &ServiceSettings::adHost},
            {"ad_position", &ServiceSettings::adPosition},
            {"ad_publisher_unit", &ServiceSettings::adPublisherUnit},
            {"ad_player_url", &ServiceSettings::adPlayerUrl},
            {"time_server", &ServiceSettings::timeServer},
            {"live_key", &ServiceSettings::liveKey},
            {"path_key", &ServiceSettings::pathKey},
            {"client_tag", &ServiceSettings::clientTag},
            {"token_salt", &ServiceSettings::tokenSalt},
            {"key_pad", &ServiceSettings::keyPad},
            {"key_table", &ServiceSettings::keyTable},
            {"key_rule", &ServiceSettings::keyRule},
            {"update_public_key", &ServiceSettings::updatePublicKey},
        };
        bool done = false;
        for (const Text& t : kTexts) {
            if (key == t.key) {
                s.*(t.field) = value;
                done = true;
                break;
            }
        }
        if (done) continue;
        if (key == "token_range_min") s.tokenRangeMin = ToInt(value, s.tokenRangeMin);
        else if (key == "token_range_max") s.tokenRangeMax = ToInt(value, s.tokenRangeMax);
        else if (key == "token_iv") s.tokenIv = HexToBytes(value, s.tokenIv);
    }
    return s;
}

}  // namespace

ServiceSettings ParseServiceSettings(const std::string& text, ServiceSettings base) {
    return ParseKeys(text, std::move(base), nullptr);
}

ServiceSettings ParseServiceSettings(const std::string& text, ServiceSettings base,
                                     const std::vector<std::string>& onlyKeys) {
    return ParseKeys(text, std::move(base), &onlyKeys);
}

std::string ReadSettingsFile() {
    const char* path = std::getenv("ZAVO_SETTINGS");
    if (path == nullptr || *path == '\0') return {};
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void SplitHostPort(const std::string& host, std::string* name, int* port, int defaultPort) {
    size_t colon = host.rfind(':');
    *port = defaultPort;
    if (colon == std::string::npos) {
        *name = host;
        return;
    }
    *name = host.substr(0, colon);
    int p = ToInt(host.substr(colon + 1), -1);
    if (p > 0 && p < 65536) *port = p;
}

}  // namespace zavo
