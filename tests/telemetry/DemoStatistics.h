// The statistics tests' common ground: options aimed at the demo receivers and the lines of
// the demo's event log. The demo service is the test program's one (DemoTestService.h), so
// every test gives a tag of its own and reads only the lines that carry it.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "CUsageStatistics.h"

namespace zavo::test {

// Options for the demo receivers with the identity "SID-<tag>", "UID-<tag>", version
// "1.1.3.0" and client address 10.9.8.7; cacheFolder ends with "/".
UsageStatisticsOptions DemoStatisticsOptions(const std::string& tag, const std::string& cacheFolder,
                                             RequestQueue* queue);

// The demo log's lines, all "ok", that a whole session of the tag leaves: the start events,
// the live play of cctv1 "中央一", 61 s of episode 12 of series 202, the seven click
// entries and the exit.
std::multiset<std::string> WholeSessionLines(const std::string& tag);

// The demo log's lines that carry the text.
std::vector<std::string> DemoEventLogLinesWith(const std::string& text);
// How many of the demo log's lines are exactly the line.
std::size_t DemoEventLogLineCount(const std::string& line);

}  // namespace zavo::test
