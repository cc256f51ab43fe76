// Arbitrary bytes as the end-of-play panel's recommendation document.
#include "CatalogueFuzz.h"
#include "LiveDocuments.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* path = zavo::fuzz::InputFile(data, size);
    if (auto items = zavo::ReadRecommendItems(path)) {
        int previous = -1;
        for (const zavo::RecommendItem& r : *items) {
            zavo::fuzz::CheckTerminated(r.id);
            zavo::fuzz::CheckTerminated(r.url);
            zavo::fuzz::CheckTerminated(r.pic);
            if (r.position <= previous)
                std::abort();
            previous = r.position;
        }
    }
    return 0;
}
