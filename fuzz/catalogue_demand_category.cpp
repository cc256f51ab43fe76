// Arbitrary bytes as a DemandCategory document: only entries with last 1 come out.
#include "CatalogueFuzz.h"
#include "VodDocuments.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* path = zavo::fuzz::InputFile(data, size);
    if (auto cats = zavo::ReadDemandCategory(path)) {
        for (const CategoryInfo& c : *cats) {
            if (c.last != 1)
                std::abort();
            zavo::fuzz::CheckTerminated(c.id);
            zavo::fuzz::CheckGbk(c.title);
        }
    }
    return 0;
}
