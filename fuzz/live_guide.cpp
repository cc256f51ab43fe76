// Arbitrary bytes as the guide's category and channel documents.
#include "CatalogueFuzz.h"
#include "LiveDocuments.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* path = zavo::fuzz::InputFile(data, size);
    if (auto cats = zavo::ReadGuideCategories(path)) {
        for (const zavo::GuideCategory& c : *cats) zavo::fuzz::CheckTerminated(c.url);
    }
    if (auto chans = zavo::ReadGuideChannels(path)) {
        for (const zavo::GuideChannel& c : *chans) {
            zavo::fuzz::CheckTerminated(c.id);
            zavo::fuzz::CheckTerminated(c.url);
            zavo::fuzz::CheckTerminated(c.p2p);
            zavo::fuzz::CheckTerminated(c.pic);
            if (!c.hasBill && !c.nowName.empty())
                std::abort();
        }
    }
    return 0;
}
