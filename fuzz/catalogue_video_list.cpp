// Arbitrary bytes as a VideoList in both forms: a category's (never last 1)
// and a node's (last 0 videos, last 1 series).
#include "CatalogueFuzz.h"
#include "VodDocuments.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* path = zavo::fuzz::InputFile(data, size);
    if (auto subs = zavo::ReadCategoryVideoList(path)) {
        for (const ListCategoryInfo& c : *subs) {
            if (c.last == 1)
                std::abort();
            zavo::fuzz::CheckGbk(c.title);
        }
    }
    if (auto doc = zavo::ReadNodeVideoList(path)) {
        for (const zavo::VideoListEntry& e : doc->entries) {
            if (const auto* v = std::get_if<PlayItem>(&e)) {
                if (v->last != 0)
                    std::abort();
                zavo::fuzz::CheckTerminated(v->url);
                zavo::fuzz::CheckGbk(v->title);
            } else {
                const SeriesInfo& s = std::get<SeriesInfo>(e);
                if (s.last != 1)
                    std::abort();
                zavo::fuzz::CheckGbk(s.title);
                zavo::fuzz::CheckGbk(s.drama);
            }
        }
    }
    return 0;
}
