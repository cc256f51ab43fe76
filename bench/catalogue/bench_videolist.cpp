// A 5,000-entry VideoList (a sub-category's list: films and series, Chinese
// titles) read into records by the catalogue's reader, beside the XML
// library loading the same file into its document with the same white-space
// mode, in the same run. Prints the median time of each and their ratio.
// Run: build/bench/bench_videolist [rounds]
#include <tinyxml2.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "VodDocuments.h"

namespace {

// Written into the document as total and size, and compared with the number of records read before
// any timing is printed.
constexpr int kEntries = 5000;

std::string Field(const char* name, const std::string& value) {
    return std::string("<") + name + ">" + value + "</" + name + ">";
}

// Builds the indented XML text in memory. The line breaks and blanks between the elements are
// deliberate input: they give both readers white space to deal with.
std::string Document() {
    std::string doc = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n  <total>" +
                      std::to_string(kEntries) + "</total>\n  <size>" + std::to_string(kEntries) +
                      "</size>\n  <list>\n";
    for (int i = 0; i < kEntries; ++i) {
        // Entries 0, 5, 10 and so on are series, 1,000 of the 5,000. They get a list address, last
        // = 1 and an extra drama element; the others point to an mp4 file and have no drama.
        bool series = i % 5 == 0;
        std::string id = std::to_string(300000 + i);
        // 山海长歌 第N集 / 片名 N
        std::string title = series ? "\xE5\xB1\xB1\xE6\xB5\xB7\xE9\x95\xBF\xE6\xAD\x8C " + id
                                   : "\xE7\x89\x87\xE5\x90\x8D \xE7\xAC\xAC" + id + "\xE9\x9B\x86";
        // The drama text is split into two literals because a hex escape takes in every hex digit
        // that follows; joined, the digits 30 would become part of the escape before them.
        doc += "    <item>\n      " + Field("id", id) + "\n      " + Field("title", title) +
               "\n      " +
               Field("url", series ? "http://127.0.0.2:18600/Client/videoList/get/" + id
                                   : "http://127.0.0.2:18605/vod/sec/" + id + ".mp4") +
               "\n      " + Field("p2p", "") + "\n      " + Field("switch", "0") + "\n      " +
               Field("last", series ? "1" : "0") + "\n" +
               (series ? "      " +
                             Field("drama",
                                   "\xE5\x85\xA8"
                                   "30\xE9\x9B\x86") +
                             "\n"
                       : std::string()) +
               "    </item>\n";
    }
    return doc + "  </list>\n</root>\n";
}

// Calls run once per round and returns the median in milliseconds. Objects local to the callable
// are destroyed before it returns, so freeing the records or the document is part of the time.
// rounds must be at least 1, or the final index would read an empty vector.
template <typename F>
double MedianMs(int rounds, F&& run) {
    std::vector<double> ms;
    for (int r = 0; r < rounds; ++r) {
        auto start = std::chrono::steady_clock::now();
        run();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(ms.begin(), ms.end());
    // With 21 rounds this is index 10, the true middle; an even count gives the upper of the two
    // middle values.
    return ms[ms.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    // Zero, a negative number or text that is no number becomes one round.
    int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    const char* tmp = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp. The process id in the name keeps two runs at
    // the same time from writing to one file.
    std::string path = std::string(tmp != nullptr && *tmp ? tmp : "/tmp") + "/bench-videolist-" +
                       std::to_string(getpid()) + ".xml";
    std::string doc = Document();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr || std::fwrite(doc.data(), 1, doc.size(), f) != doc.size()) {
        std::fprintf(stderr, "bench_videolist: cannot write %s\n", path.c_str());
        return 1;
    }
    std::fclose(f);

    std::size_t entries = 0;
    double reader = MedianMs(rounds, [&] {
        auto list = zavo::ReadNodeVideoList(path.c_str());
        // A failed read counts as 0 entries, which the check after the timings turns into an
        // error. The value is overwritten each round, so the last round decides.
        entries = list ? list->entries.size() : 0;
    });
    bool loaded = false;
    double library = MedianMs(rounds, [&] {
        // A new document per round, so that each load pays for building and freeing the whole
        // tree.
        tinyxml2::XMLDocument d(true, tinyxml2::COLLAPSE_WHITESPACE);
        loaded = d.LoadFile(path.c_str()) == tinyxml2::XML_SUCCESS;
    });
    // Removed before the results are checked, so the file goes away on the failure path as well.
    unlink(path.c_str());
    // A reader that stopped early would look fast, so no times are printed unless the records are
    // complete and the library's last load succeeded.
    if (entries != static_cast<std::size_t>(kEntries) || !loaded) {
        std::fprintf(stderr, "bench_videolist: read %zu entries, library load %s\n", entries,
                     loaded ? "ok" : "failed");
        return 1;
    }
    std::printf("VideoList of %d entries (%zu KB), median of %d rounds\n", kEntries,
                doc.size() / 1024, rounds);
    std::printf("  records (ReadNodeVideoList)        %8.2f ms\n", reader);
    std::printf("  TinyXML-2 LoadFile (collapse ws)   %8.2f ms\n", library);
    // Below 1 the reader into records is the faster of the two.
    std::printf("  ratio records / LoadFile           %8.2f x\n", reader / library);
    return 0;
}
