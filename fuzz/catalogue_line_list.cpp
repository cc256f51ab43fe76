// Arbitrary bytes as a LineList document.
#include "CatalogueFuzz.h"
#include "LineDocuments.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* path = zavo::fuzz::InputFile(data, size);
    if (auto doc = zavo::ReadLineList(path)) {
        for (const ChannelItem& c : doc->channels) {
            zavo::fuzz::CheckTerminated(c.id);
            zavo::fuzz::CheckTerminated(c.url);
            zavo::fuzz::CheckTerminated(c.p2p);
            zavo::fuzz::CheckGbk(c.title);
        }
    }
    return 0;
}
