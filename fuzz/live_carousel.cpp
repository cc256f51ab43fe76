// Arbitrary bytes as the carousel's recommendation document.
#include "CatalogueFuzz.h"
#include "LiveDocuments.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* path = zavo::fuzz::InputFile(data, size);
    CarouselEntry slots[zavo::kCarouselSlots] = {};
    if (auto n = zavo::ReadCarouselEntries(path, slots)) {
        if (*n < 0 || *n > zavo::kCarouselSlots)
            std::abort();
        for (const CarouselEntry& c : slots) {
            zavo::fuzz::CheckTerminated(c.id);
            zavo::fuzz::CheckGbk(c.title);
            zavo::fuzz::CheckTerminated(c.url);
            zavo::fuzz::CheckTerminated(c.p2p);
            zavo::fuzz::CheckTerminated(c.pic);
            if (c.source != 1 && c.source != 2)
                std::abort();
        }
    }
    return 0;
}
