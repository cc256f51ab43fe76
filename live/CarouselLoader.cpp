/*
 * Loads the channel list and its pictures into the cache on one thread, then publishes the entries
 * and calls done_ from that thread. Entries and count are written before finished_ is set, so
 * other threads may read them only once Finished() holds.
 */
#include "CarouselLoader.h"

#include <unistd.h>

#include <chrono>

#include "CMorvaneHttp.h"
#include "Http.h"

namespace zavo {

CarouselLoader::CarouselLoader(CarouselLoaderOptions options, std::function<void()> done)
    : options_(std::move(options)), done_(std::move(done)) {}

CarouselLoader::~CarouselLoader() {
    // The flag comes before the join, so that the polling loops can end early. done_ must not
    // destroy the loader: its thread would be joining itself.
    stop_.store(true);
    if (thread_.joinable())
        thread_.join();
}

void CarouselLoader::Start() {
    // A loader runs once; a later Start does nothing, and a reload takes a new object.
    if (!thread_.joinable() && !finished_.load())
        thread_ = std::thread([this] { Run(); });
}

std::string CarouselLoader::PicturePath(const char* pic) const {
    return options_.cacheFolder + CMorvaneHttp::UrlToFileName(pic);
}

void CarouselLoader::Run() {
    CachedDocument doc;
    doc.stamp = options_.stamp.c_str();
    doc.name = "LineLoop.xml";
    doc.fallbackLimit = options_.fallbackLimit;
    const std::string host = options_.apiHost;
    CarouselEntry read[kCarouselSlots] = {};
    int n = 0;
    ReadOrFetch(
        doc,
        [&](const char* path) {
            return TransferToFile(nullptr, "GET", &stop_, host.c_str(), "/Client/getLiveRec", path,
                                  "") == 1;
        },
        [&](const char* path) {
            // Cleared at each read, so nothing from a rejected document remains. A document with
            // no entries still counts as read.
            for (CarouselEntry& e : read) e = CarouselEntry{};
            auto got = ReadCarouselEntries(path, read);
            n = got.value_or(0);
            return got.has_value();
        });
    // Pictures already on disk are kept, and finished_ waits for the attempts at the rest, so a
    // layout comes after them.
    for (int i = 0; i < n && !stop_.load(); ++i) {
        if (read[i].pic[0] != '\0' && ::access(PicturePath(read[i].pic).c_str(), F_OK) != 0)
            FetchPicture(read[i]);
    }
    for (int i = 0; i < kCarouselSlots; ++i) entries_[i] = read[i];
    count_ = n;
    finished_.store(true);
    if (!stop_.load() && done_)
        done_();
}

void CarouselLoader::FetchPicture(const CarouselEntry& entry) {
    const std::string path = PicturePath(entry.pic);
    for (int attempt = 0; attempt < options_.pictureAttempts && !stop_.load(); ++attempt) {
        CMorvaneHttp http;
        if (http.SendData("GET", entry.pic) != 1)
            return;  // an address the component refuses does not improve by asking again
        // Bounds the wait: 3 attempts of 50 polls at 100 ms, for example, sleep about 15 s at
        // most.
        for (int poll = 0; poll < options_.pollsPerAttempt &&
                           http.GetState() == CMorvaneHttp::kRunning && !stop_.load();
             ++poll)
            std::this_thread::sleep_for(std::chrono::milliseconds(options_.pollMs));
        if (http.GetState() == CMorvaneHttp::kFinished && http.SaveData(path.c_str()) == 0)
            return;
    }
}

}  // namespace zavo
