// Arbitrary bytes as a search answer and as the search box's hint document.
#include "CatalogueFuzz.h"
#include "SearchDocuments.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* path = zavo::fuzz::InputFile(data, size);
    zavo::SearchAnswer answer = zavo::ReadSearchSureInfo(path);
    if (!answer.succeeded && !answer.groups.empty())
        std::abort();
    for (const zavo::SearchGroupResult& g : answer.groups) {
        if (!g.hasCategory && !g.catName.empty())
            std::abort();
        for (const SearchHitInfo& h : g.hits) {
            zavo::fuzz::CheckTerminated(h.vid);
            zavo::fuzz::CheckGbk(h.title);
        }
    }
    zavo::ReadSearchBoxCategory(path);
    return 0;
}
