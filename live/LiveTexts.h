// The texts the guide and the end-of-play panel draw: cut names, play counts,
// wrapped titles, and the programme clock behind the guide's progress bar.
// Plain C++ on UTF-16 texts; no widget.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace zavo {

// The first max UTF-16 units followed by "..." when text is longer; a cut
// never separates a surrogate pair (it keeps one unit less instead).
std::u16string CutName(const std::u16string& text, std::size_t max);

// The leading max units (never ending inside a surrogate pair).
std::u16string LeadingUnits(const std::u16string& text, std::size_t max);

// A title drawn on one line when it has at most perLine units, else its first
// perLine units and the next perLine on a second line.
std::pair<std::u16string, std::u16string> WrapTitle(const std::u16string& text,
                                                    std::size_t perLine);

// "1,234,567": digits grouped by thousands, a leading "-" kept.
std::u16string GroupThousands(int64_t value);

// "播放：" + the grouped count + "次".
std::u16string PlayCountText(int32_t hot);

// Minutes after midnight of a programme time "H:MM" or "HH:MM" (hours 0-23,
// minutes 0-59); anything else gives nothing.
std::optional<int> ParseClockMinutes(const std::u16string& text);

// Elapsed fraction (0..1) of the programme that started at nowTime and ends
// when nextTime starts, at secondsOfDay local time. A next time before the now
// time is on the next day; an unparsable time or equal times give nothing.
std::optional<double> ProgrammeProgress(const std::u16string& nowTime,
                                        const std::u16string& nextTime, int secondsOfDay);

// Seconds from secondsOfDay until nextTime starts (next day when passed
// already counts from its next occurrence); nothing when it does not parse.
std::optional<int> SecondsUntil(const std::u16string& nextTime, int secondsOfDay);

}  // namespace zavo
