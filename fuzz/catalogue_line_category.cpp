// Arbitrary bytes as a LineCategory document.
#include "CatalogueFuzz.h"
#include "LineDocuments.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* path = zavo::fuzz::InputFile(data, size);
    if (auto cats = zavo::ReadLineCategory(path)) {
        for (const ListCategoryInfo& c : *cats) {
            zavo::fuzz::CheckTerminated(c.id);
            zavo::fuzz::CheckTerminated(c.url);
            zavo::fuzz::CheckGbk(c.title);
        }
    }
    return 0;
}
