/*
 * Builds statistics options that point at the demo receivers, and reads back what those receivers
 * logged. The tag goes into the session and user ids, which lets a test pick its own lines out of
 * the shared log. Each query reads the log file afresh, so a result covers only what was written
 * by then. The expected lines repeat the version and client address set in the options, so both
 * places must change together.
 */
#include "DemoStatistics.h"

#include <sstream>

#include "DemoTestService.h"
#include "ScratchFolder.h"

namespace zavo::test {
namespace {

std::vector<std::string> EventLogLines() {
    std::vector<std::string> lines;
    // A missing log reads as empty text and so gives no lines.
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

// Each line contains "UID-" plus the tag, so one search for that text finds the whole session. A
// multiset ignores the order of arrival but still exposes a line logged twice.
std::multiset<std::string> WholeSessionLines(const std::string& tag) {
    const std::string a = "analytics\tok\t";
    const std::string user = "userId=UID-" + tag;
    return {
        "events\tok\tname=vistor_track,tags=\"sessionId=SID-" + tag +
            ",IP=10.9.8.7,accessType=open,platform=linux," + user + ",lang=Chinese\"",
        a + "app_id=" + demo::test::Keys().analyticsAppKey + "&app_version=1.1.3.0&sessionId=SID-" +
            tag + "&client_ip=10.9.8.7&event_name=zavo_load&platform=linux&" + user +
            "&lang=Chinese",
        a + user +
            "&event_name=zavo_play&content_id=cctv1&content_name=\"中央一\"&type=live&index=1",
        a + user +
            "&event_name=zavo_play&content_id=202&content_name=\"剧名 第12集\"&type=Series"
            "&index=12&play_time=61",
        a + user + "&event_name=home_click&enter=列表_1_1",
        a + user + "&event_name=home_click&enter=列表_2_1",
        a + user + "&event_name=home_click&enter=搜索_1_1",
        a + user + "&event_name=home_click&enter=推荐_1_1",
        a + user + "&event_name=home_click&enter=播放器_1_1",
        a + user + "&event_name=home_click&enter=播放器_1_2",
        a + user + "&event_name=home_click&enter=直播_1_1",
        a + user + "&event_name=zavo_exit",
    };
}

// This is a substring match: "UID-a" also finds the lines of a tag "ab", so no tag should begin
// with another.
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
