#include "DemoStatistics.h"

#include <sstream>

#include "DemoTestService.h"
#include "ScratchFolder.h"

namespace zavo::test {
namespace {

std::vector<std::string> EventLogLines() {
    std::vector<std::string> lines;
    std::istringstream in(ReadFile(demo::test::Service().EventLogPath()));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace

UsageStatisticsOptions DemoStatisticsOptions(const std::string& tag, const std::string& cacheFolder,
                                             RequestQueue* queue) {
    const ServiceSettings& k = demo::test::Keys();
    UsageStatisticsOptions o;
    o.eventsHost = k.eventsHost;
    o.analyticsHost = k.analyticsHost;
    o.appKey = k.analyticsAppKey;
    o.secret = k.analyticsSecret;
    o.version = "1.1.3.0";
    o.cacheFolder = cacheFolder;
    o.identity = {"SID-" + tag, "linux", "UID-" + tag, "10.9.8.7"};
    o.queue = queue;
    return o;
}

std::vector<std::string> DemoEventLogLinesWith(const std::string& text) {
    std::vector<std::string> found;
    for (const std::string& line : EventLogLines()) {
        if (line.find(text) != std::string::npos)
            found.push_back(line);
    }
    return found;
}

std::size_t DemoEventLogLineCount(const std::string& line) {
    std::size_t n = 0;
    for (const std::string& l : EventLogLines()) n += l == line;
    return n;
}

}  // namespace zavo::test
