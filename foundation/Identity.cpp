#include "Identity.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netpacket/packet.h>
#include <uuid/uuid.h>

#include <cstdio>
#include <cstring>
#include <map>

#include "DebugLog.h"
#include "TextCoding.h"

std::string NewSessionId() {
    uuid_t id;
    uuid_generate_random(id);
    bool allZero = true;
    for (unsigned char b : id) allZero = allZero && b == 0;
    if (allZero)
        return {};
    // The fields of the textual form: 32-bit, two 16-bit, then eight bytes.
    unsigned long first =
        (static_cast<unsigned long>(id[0]) << 24) | (id[1] << 16) | (id[2] << 8) | id[3];
    unsigned second = (id[4] << 8) | id[5];
    unsigned third = (id[6] << 8) | id[7];
    char text[40];
    std::snprintf(text, sizeof text, "%08lX-%04X-%04x-%02X%02X-%02X%02X%02X%02X%02X%02X", first,
                  second, third, id[8], id[9], id[10], id[11], id[12], id[13], id[14], id[15]);
    return text;
}

const char* GetOsName() {
    return "linux";
}

bool GetAdapterAddress(std::u16string& mac, std::u16string& ip) {
    std::vector<zavo::AdapterInfo> adapters = zavo::ListAdapters();
    std::optional<std::size_t> chosen = zavo::ChooseFirstAdapter(adapters);
    if (!chosen)
        return false;
    const zavo::AdapterInfo& a = adapters[*chosen];
    char text[32];
    std::snprintf(text, sizeof text, "%02X-%02X-%02X-%02X-%02X-%02X", a.hardware[0], a.hardware[1],
                  a.hardware[2], a.hardware[3], a.hardware[4], a.hardware[5]);
    mac = Utf8ToWide(text);
    ip = Utf8ToWide(a.ipv4.front().c_str());
    return true;
}

std::u16string FormatTimeText(std::int64_t seconds) {
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (localtime_r(&t, &local) == nullptr)
        return {};
    char text[64];
    std::snprintf(text, sizeof text, "%d%02d%02d%02d%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min);
    zavo::DebugLog("%s", text);
    return Utf8ToWide(text);
}

namespace zavo {

std::optional<std::size_t> ChooseFirstAdapter(const std::vector<AdapterInfo>& adapters) {
    std::optional<std::size_t> best;
    for (std::size_t i = 0; i < adapters.size(); ++i) {
        const AdapterInfo& a = adapters[i];
        if (a.loopback || a.hardware.size() != 6 || a.ipv4.empty())
            continue;
        if (!best || a.index < adapters[*best].index)
            best = i;
    }
    return best;
}

std::vector<AdapterInfo> ListAdapters() {
    std::vector<AdapterInfo> out;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return out;
    std::map<std::string, std::size_t> byName;
    auto entry = [&](const ifaddrs* ifa) -> AdapterInfo& {
        auto it = byName.find(ifa->ifa_name);
        if (it != byName.end())
            return out[it->second];
        AdapterInfo a;
        a.name = ifa->ifa_name;
        a.index = if_nametoindex(ifa->ifa_name);
        a.loopback = (ifa->ifa_flags & IFF_LOOPBACK) != 0;
        byName[a.name] = out.size();
        out.push_back(a);
        return out.back();
    };
    for (const ifaddrs* ifa = list; ifa != nullptr; ifa = ifa->ifa_next) {
        if (ifa->ifa_addr == nullptr) {
            entry(ifa);
            continue;
        }
        if (ifa->ifa_addr->sa_family == AF_PACKET) {
            const auto* ll = reinterpret_cast<const sockaddr_ll*>(ifa->ifa_addr);
            AdapterInfo& a = entry(ifa);
            a.hardware.assign(ll->sll_addr, ll->sll_addr + std::min<std::size_t>(ll->sll_halen, 8));
        } else if (ifa->ifa_addr->sa_family == AF_INET) {
            const auto* in = reinterpret_cast<const sockaddr_in*>(ifa->ifa_addr);
            char text[INET_ADDRSTRLEN] = {};
            if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof text) != nullptr) {
                entry(ifa).ipv4.emplace_back(text);
            }
        }
    }
    freeifaddrs(list);
    return out;
}

const char* WindowsOsName(int major, int minor) {
    if (major <= 4)
        return "windows NT";
    if (major == 5)
        return minor == 0 ? "windows 2000" : "windows XP";
    if (major == 6) {
        if (minor == 0)
            return "windows Vista";
        if (minor == 1)
            return "windows 7";
    }
    return "windows 8";
}

}  // namespace zavo
