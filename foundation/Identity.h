// What the client tells the service about itself: a session identifier, the
// operating system's name, the first network adapter's addresses, and a
// time text.
// Use: std::string sid = NewSessionId();
//      std::u16string mac, ip; GetAdapterAddress(mac, ip);
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

// A random UUID printed as "%08X-%04X-%04x-%02X%02X-%02X%02X%02X%02X%02X%02X"
// (the third group in lower case), or "" when none could be made.
std::string NewSessionId();

// The operating system's name from the fixed table; "linux" on this platform.
const char* GetOsName();

// Fills mac ("%02X-%02X-%02X-%02X-%02X-%02X") and ip (dotted IPv4) from the
// first adapter: among the interfaces that are not loopback and have a
// six-byte hardware address and an IPv4 address, the one with the lowest
// interface index, whatever its kind (virtual adapters included). Returns
// false and leaves both outputs as they were when there is none.
bool GetAdapterAddress(std::u16string& mac, std::u16string& ip);

// Local time of seconds since 1970 as "%d%02d%02d%02d%02d" (year, month,
// day, hour, minute); the text also goes to the debug log.
std::u16string FormatTimeText(std::int64_t seconds);

namespace zavo {

// One network interface as the adapter choice sees it.
struct AdapterInfo {
    std::string name;
    unsigned index = 0;  // the kernel's interface index
    bool loopback = false;
    std::vector<unsigned char> hardware;  // link-layer address
    std::vector<std::string> ipv4;        // in the order the system lists them
};

// The position in adapters of the first adapter, as GetAdapterAddress chooses.
std::optional<std::size_t> ChooseFirstAdapter(const std::vector<AdapterInfo>& adapters);

// This machine's interfaces (getifaddrs).
std::vector<AdapterInfo> ListAdapters();

// The name the fixed table gives a Windows version (for a Windows backend):
// "windows NT" up to 4, "windows 2000" 5.0, "windows XP" 5.x, "windows Vista"
// 6.0, "windows 7" 6.1, "windows 8" from 6.2 on (10.0 included).
const char* WindowsOsName(int major, int minor);

}  // namespace zavo
