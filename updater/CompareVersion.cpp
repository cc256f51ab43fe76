#include "CompareVersion.h"

#include <cstdint>

namespace zavo {
namespace {

// A component's value saturates here: texts come from the service and may hold
// any number of digits, and a saturated value still orders correctly against
// every realistic component.
constexpr int64_t kComponentLimit = INT64_C(1) << 56;

// Reads the component at *text (characters up to the next '.' or the end, each
// taken as a decimal digit) and steps over the '.'.
int64_t ReadComponent(const char*& text) {
    int64_t value = 0;
    while (*text != '\0' && *text != '.') {
        value = value * 10 + (*text - '0');
        if (value > kComponentLimit) value = kComponentLimit;
        if (value < -kComponentLimit) value = -kComponentLimit;
        ++text;
    }
    if (*text == '.') ++text;
    return value;
}

}  // namespace

int CompareVersionTexts(const char* given, const char* client) {
    if (given == nullptr || client == nullptr) return 0;
    while (*given != '\0' && *client != '\0') {
        const int64_t a = ReadComponent(given);
        const int64_t b = ReadComponent(client);
        if (a > b) return 1;
        if (a < b) return -1;
    }
    return 0;
}

}  // namespace zavo

int CompareVersion(const char* version) { return zavo::CompareVersionTexts(version, zavo::kClientVersion); }
