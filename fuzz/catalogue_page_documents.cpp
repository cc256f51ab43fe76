// Arbitrary bytes as the page bridge's video information and list documents.
#include "CatalogueFuzz.h"
#include "PageDocuments.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* path = zavo::fuzz::InputFile(data, size);
    if (auto info = zavo::ReadVideoInfo(path)) {
        zavo::fuzz::CheckTerminated(info->playUrl);
        zavo::fuzz::CheckGbk(info->title);
        zavo::fuzz::CheckGbk(info->vodPath);
    }
    if (auto items = zavo::ReadPageList(path)) {
        for (const PlayItem& v : *items) {
            zavo::fuzz::CheckTerminated(v.p2p);
            zavo::fuzz::CheckGbk(v.title);
        }
    }
    return 0;
}
