// 1,000 usage events (half to the events collector, half to the analytics gateway) through
// CUsageStatistics::SendEvent / SendAnalytics and the request queue to the demo receivers,
// until every one is answered and logged "ok", beside one `curl` run that posts the same
// URLs, headers and bodies from one config file: over one kept-alive connection, curl's own
// way, and with --parallel over 8. Rounds alternate; the medians are compared.
// Run: build/bench/bench_telemetry [count] [rounds] [workers]
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "CUsageStatistics.h"
#include "CountingNotifier.h"
#include "DemoService.h"
#include "RequestQueue.h"
#include "UsageEventTexts.h"

namespace {

using Clock = std::chrono::steady_clock;

// Each receiver serves 8 connections at once; curl keeps its connections alive, so more
// than that would leave the rest waiting for the receivers' keep-alive time-out.
constexpr int kCurlConnections = 8;

// The i-th event text of a round; the tag makes the round's lines findable in the log.
std::string EventText(const std::string& tag, int i) {
    return "userId=" + tag + "&event_name=home_click&enter=推荐_1_1&n=" + std::to_string(i);
}

// A quoted value of a curl config file.
std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '"':
                out += "\\\"";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\n':
                out += "\\n";
                break;
            default:
                out.push_back(c);
        }
    }
    return out + "\"";
}

// The log lines of a round: {ok, any}.
std::pair<int, int> LoggedLines(const std::string& logPath, const std::string& tag) {
    std::ifstream in(logPath, std::ios::binary);
    int ok = 0, any = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.find(tag + "&") == std::string::npos)
            continue;
        ++any;
        const std::size_t tab = line.find('\t');
        ok += line.compare(tab + 1, 3, "ok\t") == 0;
    }
    return {ok, any};
}

// Posts count events of the round tag in one curl run with at most `connections` at once;
// the seconds it took, or 0 when a request failed or was not logged ok.
double RunCurl(const zavo::UsageStatisticsOptions& o, const std::string& logPath,
               const std::string& dir, const std::string& tag, int count, int connections) {
    const std::string config = dir + "/" + tag + ".conf";
    {
        std::ofstream out(config, std::ios::binary);
        for (int i = 0; i < count; ++i) {
            const std::string text = EventText(tag, i);
            std::string url, header, body, file;
            if (i % 2 == 0) {
                url = zavo::EventsUrl(o.eventsHost);
                header = zavo::kEventsHeader;
                body = text;
                file = dir + "/curl-StatusDataLog";
            } else {
                url = zavo::AnalyticsUrl(o.analyticsHost, o.appKey,
                                         zavo::AnalyticsSignature(o.appKey, o.secret, text));
                header = zavo::AnalyticsHeader(o.appKey);
                body = zavo::AnalyticsBody(o.appKey, text);
                file = dir + "/curl-ALiStatusDataLog";
            }
            if (i > 0)
                out << "next\n";
            // "Expect:": the client never waits for a 100 Continue either.
            out << "url = " << Quoted(url) << "\nheader = " << Quoted(header)
                << "\nheader = \"Expect:\"\ndata-binary = " << Quoted(body)
                << "\noutput = " << Quoted(file) << "\n";
        }
    }
    std::string command = "curl -s -f --no-progress-meter -K " + config;
    if (connections > 1)
        command += " --parallel --parallel-max " + std::to_string(connections);
    const auto t0 = Clock::now();
    const int status = std::system(command.c_str());
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    const auto [ok, any] = LoggedLines(logPath, tag);
    if (status != 0 || ok != count || any != count) {
        std::fprintf(stderr, "curl %s: status %d, %d of %d logged ok (%d logged)\n", tag.c_str(),
                     status, ok, count, any);
        return 0;
    }
    return seconds;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
    const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
    const int workers = argc > 3 ? std::atoi(argv[3]) : 2 * static_cast<int>(processors);
    if (count <= 0 || rounds <= 0 || workers <= 0)
        return 2;

    char folder[] = "/tmp/zavo-bench-telemetry-XXXXXX";
    if (mkdtemp(folder) == nullptr)
        return 1;
    const std::string dir = folder;
    zavo::demo::DemoOptions options;
    options.dataDir = dir + "/demo";
    options.mediaDir = ZAVO_BENCH_MEDIA_DIR;  // shared with the tests; made on first use
    options.address = "127.0.0.1";
    options.portBase = 0;
    zavo::demo::DemoService service(options);
    std::string error;
    if (!service.Start(&error)) {
        std::fprintf(stderr, "demo service did not start: %s\n", error.c_str());
        return 1;
    }
    const zavo::ServiceSettings& keys = service.ClientSettings();

    zavo::test::CountingNotifier notifier;
    zavo::RequestQueue queue(workers, &notifier);
    queue.StartWorkers();
    zavo::UsageStatisticsOptions o;
    o.eventsHost = keys.eventsHost;
    o.analyticsHost = keys.analyticsHost;
    o.appKey = keys.analyticsAppKey;
    o.secret = keys.analyticsSecret;
    o.version = "1.1.3.0";
    o.cacheFolder = dir + "/";
    o.queue = &queue;
    zavo::CUsageStatistics stats(o);
    stats.SetHost(1);

    std::printf(
        "bench_telemetry: %d events per run (half events collector, half analytics), "
        "%d workers, %d rounds\n",
        count, workers, rounds);
    std::vector<double> ours, curl, parallel;
    for (int round = 0; round < rounds; ++round) {
        // The client: every event pushed at once, timed until the last answer.
        const std::string ourTag = "BQ" + std::to_string(round);
        notifier.Reset();
        const auto t0 = Clock::now();
        for (int i = 0; i < count; ++i) {
            if (i % 2 == 0)
                stats.SendEvent(EventText(ourTag, i));
            else
                stats.SendAnalytics(EventText(ourTag, i));
        }
        const bool answered = notifier.WaitFor(count, std::chrono::seconds(300));
        const double ourSeconds = std::chrono::duration<double>(Clock::now() - t0).count();
        const auto [ourOk, ourAny] = LoggedLines(service.EventLogPath(), ourTag);
        if (!answered || ourOk != count || ourAny != count) {
            std::fprintf(stderr, "client round %d: %d of %d logged ok (%d logged)\n", round, ourOk,
                         count, ourAny);
            return 1;
        }

        // The references: the same requests in one curl run, over one kept-alive
        // connection (curl's own way) and over kCurlConnections at once.
        const double curlSeconds =
            RunCurl(o, service.EventLogPath(), dir, "BC" + std::to_string(round), count, 1);
        const double parallelSeconds = RunCurl(
            o, service.EventLogPath(), dir, "BP" + std::to_string(round), count, kCurlConnections);
        if (curlSeconds <= 0 || parallelSeconds <= 0)
            return 1;
        ours.push_back(count / ourSeconds);
        curl.push_back(count / curlSeconds);
        parallel.push_back(count / parallelSeconds);
        std::printf(
            "round %d: client %6.0f events/s   curl %6.0f events/s   curl --parallel %d "
            "%6.0f events/s\n",
            round, ours.back(), curl.back(), kCurlConnections, parallel.back());
    }
    std::printf(
        "median: client %.0f events/s; curl %.0f events/s, ratio %.2fx (goal >= 0.90x); "
        "curl --parallel %d %.0f events/s, ratio %.2fx\n",
        Median(ours), Median(curl), Median(ours) / Median(curl), kCurlConnections, Median(parallel),
        Median(ours) / Median(parallel));
    queue.StopWorkers();
    service.Stop();
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return 0;
}
