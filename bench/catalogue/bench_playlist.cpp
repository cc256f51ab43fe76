// A 10,000-entry play list loaded and saved by the store (records filled,
// full form written through AtomicFile: flushed to the disk and renamed)
// beside the XML library loading the same file into its document and saving
// it with an fsync, in the same run. Prints the median time of each, their
// ratio and the peak heap each needed.
// Run: build/bench/bench_playlist [rounds]
#include <fcntl.h>
#include <tinyxml2.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "PlayListStore.h"

namespace {

// Heap accounting: every operator new carries its size in front.
std::atomic<long long> g_current{0};
// Highest value g_current has reached since the last HeapMeasure set it back to its own base.
std::atomic<long long> g_peak{0};
// Room kept in front of each block for its size. Sixteen bytes rather than sizeof(size_t) keeps
// the returned pointer on the 16-byte boundary that malloc gives on common 64-bit systems.
constexpr std::size_t kHeader = 16;

// Takes size + kHeader bytes from malloc, notes the size in the header and returns the address
// just behind it. Only the requested size is counted, so the header does not add to the reported
// peak. Such a pointer must come back through Release, since free() would not recognise it.
void* Allocate(std::size_t size) {
    auto* p = static_cast<char*>(std::malloc(size + kHeader));
    if (p == nullptr)
        throw std::bad_alloc();
    std::memcpy(p, &size, sizeof size);
    // fetch_add returns the value before the addition, so the size is added once more to get the
    // total after this block.
    long long now =
        g_current.fetch_add(static_cast<long long>(size)) + static_cast<long long>(size);
    long long peak = g_peak.load();
    // A failed exchange reloads peak with the current value, so the loop ends either when this
    // total is stored or when another thread has recorded one at least as high.
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
    }
    return p + kHeader;
}

// Undoes Allocate: steps back to the header, reads the size from it, lowers g_current by that much
// and frees the real start of the block. Null is accepted because delete on a null pointer must do
// nothing.
void Release(void* q) {
    if (q == nullptr)
        return;
    char* p = static_cast<char*>(q) - kHeader;
    std::size_t size = 0;
    std::memcpy(&size, p, sizeof size);
    g_current.fetch_sub(static_cast<long long>(size));
    std::free(p);
}

// Peak heap above what was in use when the measure began.
struct HeapMeasure {
    // Initialised before the constructor body runs, so the body can lower g_peak to this same
    // value. The peak is shared by the whole program, so two measures must not overlap: the later
    // one would reset the peak of the earlier.
    long long base = g_current.load();
    HeapMeasure() { g_peak.store(base); }
    // With 5 MB in use at the start and a highest total of 12 MB, this gives 7. Memory freed
    // before the call still counts, because g_peak does not fall on release.
    double PeakMb() const { return static_cast<double>(g_peak.load() - base) / (1024.0 * 1024.0); }
};

// Ignores every notice, so the timings hold the store's own work and nothing done by a receiver.
class NoNotices : public zavo::PlayListNotices {
public:
    void Play(const PlayItem&) override {}
    void PlayChannel(const ChannelItem&) override {}
    void ShowInfoPage(int, int) override {}
    void SwitchEndPanel(int) override {}
    void UsageEvent(int) override {}
    void PlayerKeys(int) override {}
    void Select(const zavo::PlayListEntry&) override {}
    void FilterShowsAll() override {}
    void StopReplayTimer() override {}
};

std::string Field(const char* name, const std::string& value) {
    return std::string("<") + name + ">" + value + "</" + name + ">";
}

// Builds one video record under the given element name, so the same fields serve top-level videos
// and the episodes inside a group. A local entry has an empty id and a file path as its url;
// others carry the id and an http address. The largest id passed in is 9001998, and times 37 that
// is 333073926, which still fits an int.
std::string VideoXml(const char* element, int id, bool local) {
    std::string title = "\xB5\xE7\xCA\xD3\xBE\xE7 " + std::to_string(id) + " \xB5\xDA" +
                        std::to_string(id % 40) + "\xBC\xAF";
    std::string url = local ? "/home/viewer/media/clip" + std::to_string(id) + ".mp4"
                            : "http://vod.example/vod/sec/" + std::to_string(id) + ".mp4";
    return std::string("<") + element + ">" + Field("id", local ? "" : std::to_string(id)) +
           Field("title", title) + Field("url", url) + Field("p2p", "") + Field("switch", "0") +
           Field("last", "0") + Field("memorytime", std::to_string(id * 37 % 3600000)) +
           Field("isplay", std::to_string(id % 2)) + Field("islocal", local ? "1" : "0") + "</" +
           element + ">";
}

// 10,000 entries: 8,000 videos (a tenth of them local files) and 200 groups
// of 10 episodes.
std::string PlayListText(int entries) {
    std::string out = "<root><xmlversonnum>20131131</xmlversonnum><list>";
    // For 10,000 entries this gives 200 groups and 8,000 videos. Each group takes up ten entries,
    // itself and the nine listitem records below, so 8,000 + 200 * 10 makes 10,000 again.
    int groups = entries / 50;
    int videos = entries - groups * 10;
    // Ids start at 1, and the entries with i = 9, 19, 29 and so on are local, so ids 10, 20, 30
    // have the file path.
    for (int i = 0; i < videos; ++i) out += VideoXml("videolist", i + 1, i % 10 == 9);
    for (int g = 0; g < groups; ++g) {
        int id = 900000 + g;
        out += "<parvideolist>" + Field("id", std::to_string(id)) + Field("title", "series") +
               Field("url", "http://h/Client/videoGroupList/type/tele/get/" + std::to_string(id)) +
               Field("p2p", "") + Field("switch", "0") + Field("last", "1") + Field("total", "10") +
               Field("size", "10") + Field("islocal", "0") + "<videolist>";
        // Group 900000 gets episode ids 9000000 to 9000008 and the next group starts at 9000010,
        // so episodes clash neither with each other nor with the videos.
        for (int k = 0; k < 9; ++k) out += VideoXml("listitem", id * 10 + k, false);
        out += "</videolist></parvideolist>";
    }
    return out + "</list></root>";
}

// Takes a copy, so the caller's order is kept. The list must not be empty. Seven values give the
// fourth smallest; with an even number the upper of the two middle values is returned, not their
// mean.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double Millis(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since)
        .count();
}

}  // namespace

// Replacing the global operators counts what the store, the XML library and the standard
// containers get through new. Memory taken straight from malloc, such as by C library calls, is
// not seen. All the forms here must stay together, since a block without the header would make
// Release read a false size.
void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void operator delete(void* p) noexcept {
    Release(p);
}
void operator delete[](void* p) noexcept {
    Release(p);
}
// The size passed by the compiler is not needed, because the header already holds it.
void operator delete(void* p, std::size_t) noexcept {
    Release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    Release(p);
}

int main(int argc, char** argv) {
    int rounds = argc > 1 ? std::atoi(argv[1]) : 7;
    // atoi gives 0 for text that is no number, so that ends here too; Median relies on at least
    // one round.
    if (rounds <= 0)
        return 2;
    char folder[] = "/tmp/zavo-bench-playlist-XXXXXX";
    // mkdtemp writes the final name over the X's, which is why folder is a writable array and not
    // a pointer to a literal.
    if (mkdtemp(folder) == nullptr)
        return 1;
    const std::string ours = std::string(folder) + "/PlayListInfoXML";
    const std::string theirs = std::string(folder) + "/reference.xml";
    const std::string text = PlayListText(10000);
    for (const std::string& path : {ours, theirs}) {
        FILE* f = std::fopen(path.c_str(), "wb");
        if (f == nullptr || std::fwrite(text.data(), 1, text.size(), f) != text.size())
            return 1;
        std::fclose(f);
    }

    std::vector<double> storeMs, libraryMs, storeLoadMs, libraryLoadMs;
    double storePeak = 0, libraryPeak = 0;
    std::size_t loaded = 0;
    for (int r = 0; r < rounds; ++r) {
        {
            NoNotices notices;
            // Created before the store, so all the store allocates counts towards its peak, while
            // the text and the result vectors already belong to the base.
            HeapMeasure heap;
            auto t0 = std::chrono::steady_clock::now();
            zavo::PlayListStore store(notices, ours);
            store.LoadPlayList();
            storeLoadMs.push_back(Millis(t0));
            bool saved = store.SavePlayList();
            // Measured from the same t0 as the load, so this figure is load and save together, not
            // the save alone.
            storeMs.push_back(Millis(t0));
            storePeak = std::max(storePeak, heap.PeakMb());
            loaded = store.Entries().size();
            if (!saved)
                return 1;
        }
        {
            // The store of the block above is destroyed by now, so its records are not in this
            // base.
            HeapMeasure heap;
            auto t0 = std::chrono::steady_clock::now();
            tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
            if (doc.LoadFile(theirs.c_str()) != tinyxml2::XML_SUCCESS)
                return 1;
            libraryLoadMs.push_back(Millis(t0));
            // Opening with "w" empties the file just loaded; the document lives in memory by then.
            // From the second round on, the library loads what it saved in the round before.
            FILE* f = std::fopen(theirs.c_str(), "w");
            if (f == nullptr || doc.SaveFile(f, true) != tinyxml2::XML_SUCCESS)
                return 1;
            // fsync only covers what the kernel has received, so the stdio buffer must be flushed
            // first.
            std::fflush(f);
            ::fsync(fileno(f));
            std::fclose(f);
            libraryMs.push_back(Millis(t0));
            libraryPeak = std::max(libraryPeak, heap.PeakMb());
        }
    }
    double store = Median(storeMs);
    double library = Median(libraryMs);
    std::printf(
        "play list of 10000 entries (%zu at the top level, %zu bytes), median of %d rounds\n",
        loaded, text.size(), rounds);
    std::printf("  store load + save (records, AtomicFile durable): %8.2f ms  peak heap %7.2f MB\n",
                store, storePeak);
    std::printf("  TinyXML-2 load + save + fsync:                   %8.2f ms  peak heap %7.2f MB\n",
                library, libraryPeak);
    std::printf("  of which load: store %.2f ms, TinyXML-2 %.2f ms\n", Median(storeLoadMs),
                Median(libraryLoadMs));
    // Values below 1 mean the store was faster or needed less heap.
    std::printf("  ratio store / TinyXML-2: %.2f (time), %.2f (peak heap)\n", store / library,
                storePeak / libraryPeak);
    // rmdir only removes an empty folder, so the files go first.
    std::remove(ours.c_str());
    std::remove(theirs.c_str());
    ::rmdir(folder);
    return 0;
}
