// The carousel's loader: on a thread of its own it reads (or fetches) the
// hour's recommendation document, fills its own eight entries and downloads
// their pictures into the cache folder, then calls done. It never touches a
// window; the carousel copies the entries on the UI thread once told.
// Use: CarouselLoader l(options, [h] { PostMessage(h, kLoaded); }); l.Start();
//      ... on kLoaded: for (int i = 0; i < l.Count(); ++i) slot[i] = l.Entries()[i];
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "LiveDocuments.h"
#include "ResponseCache.h"

namespace zavo {

struct CarouselLoaderOptions {
    std::string apiHost;      // "host[:port]"
    std::string cacheFolder;  // ends in "/"
    std::string stamp;        // the carousel's hour stamp
    int fallbackLimit = kDefaultFallbackLimit;
    int pictureAttempts = 10;
    int pollsPerAttempt = 100;
    int pollMs = 5;
};

class CarouselLoader {
public:
    CarouselLoader(CarouselLoaderOptions options, std::function<void()> done);
    // Sets the stop flag and joins: a stalled server is left at once (the
    // transfers poll the flag).
    ~CarouselLoader();
    CarouselLoader(const CarouselLoader&) = delete;
    CarouselLoader& operator=(const CarouselLoader&) = delete;

    void Start();
    // True once the thread finished; Entries and Count are valid from then on.
    bool Finished() const { return finished_.load(); }
    const CarouselEntry* Entries() const { return entries_; }
    int Count() const { return Finished() ? count_ : 0; }
    // The local picture file of an entry's pic.
    std::string PicturePath(const char* pic) const;

private:
    void Run();
    void FetchPicture(const CarouselEntry& entry);

    const CarouselLoaderOptions options_;
    std::function<void()> done_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> finished_{false};
    // Written by the loader thread only until finished_ is set.
    CarouselEntry entries_[kCarouselSlots] = {};
    int count_ = 0;
    std::thread thread_;
};

}  // namespace zavo
