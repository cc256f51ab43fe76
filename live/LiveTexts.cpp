#include "LiveTexts.h"

namespace zavo {

namespace {

constexpr int kDaySeconds = 24 * 60 * 60;

bool IsHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}

}  // namespace

std::u16string LeadingUnits(const std::u16string& text, std::size_t max) {
    if (text.size() <= max)
        return text;
    std::size_t n = max;
    if (n > 0 && IsHighSurrogate(text[n - 1]))
        --n;
    return text.substr(0, n);
}

std::u16string CutName(const std::u16string& text, std::size_t max) {
    if (text.size() <= max)
        return text;
    return LeadingUnits(text, max) + u"...";
}

std::pair<std::u16string, std::u16string> WrapTitle(const std::u16string& text,
                                                    std::size_t perLine) {
    if (text.size() <= perLine)
        return {text, {}};
    std::u16string first = LeadingUnits(text, perLine);
    return {first, LeadingUnits(text.substr(first.size()), perLine)};
}

std::u16string GroupThousands(int64_t value) {
    bool negative = value < 0;
    // Through unsigned so the most negative value has a magnitude too.
    uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    std::u16string digits;
    int count = 0;
    do {
        if (count > 0 && count % 3 == 0)
            digits.insert(digits.begin(), u',');
        digits.insert(digits.begin(), static_cast<char16_t>(u'0' + magnitude % 10));
        magnitude /= 10;
        ++count;
    } while (magnitude != 0);
    return negative ? u"-" + digits : digits;
}

std::u16string PlayCountText(int32_t hot) {
    return u"播放：" + GroupThousands(hot) + u"次";
}

std::optional<int> ParseClockMinutes(const std::u16string& text) {
    std::size_t colon = text.find(u':');
    if (colon == std::u16string::npos || colon == 0 || colon > 2 || text.size() != colon + 3)
        return std::nullopt;
    int parts[2] = {0, 0};
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i == colon)
            continue;
        char16_t c = text[i];
        if (c < u'0' || c > u'9')
            return std::nullopt;
        int& part = parts[i < colon ? 0 : 1];
        part = part * 10 + (c - u'0');
    }
    if (parts[0] > 23 || parts[1] > 59)
        return std::nullopt;
    return parts[0] * 60 + parts[1];
}

std::optional<double> ProgrammeProgress(const std::u16string& nowTime,
                                        const std::u16string& nextTime, int secondsOfDay) {
    auto start = ParseClockMinutes(nowTime);
    auto end = ParseClockMinutes(nextTime);
    if (!start || !end || *start == *end)
        return std::nullopt;
    int span = (*end - *start) * 60;
    if (span < 0)
        span += kDaySeconds;
    int elapsed = secondsOfDay - *start * 60;
    if (elapsed < 0 && elapsed + kDaySeconds <= span)
        elapsed += kDaySeconds;  // past midnight inside a programme that began the day before
    if (elapsed <= 0)
        return 0.0;
    if (elapsed >= span)
        return 1.0;
    return static_cast<double>(elapsed) / span;
}

std::optional<int> SecondsUntil(const std::u16string& nextTime, int secondsOfDay) {
    auto next = ParseClockMinutes(nextTime);
    if (!next)
        return std::nullopt;
    int wait = *next * 60 - secondsOfDay;
    if (wait < 0)
        wait += kDaySeconds;
    return wait;
}

}  // namespace zavo
