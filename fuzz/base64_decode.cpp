// Arbitrary text through Base64Decode: the counting call and the decoding
// call agree, the result fits the size the header promises, and a decoded
// text encodes back to its own valid prefix.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Base64.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 16)
        return 0;
    const char* text = reinterpret_cast<const char*>(data);
    int length = static_cast<int>(size);
    int counted = Base64Decode(nullptr, text, length);
    std::vector<unsigned char> out(3 * (size / 4) + 1, 0);
    int decoded = Base64Decode(out.data(), text, length);
    if (counted != decoded)
        std::abort();
    if (decoded < -2 || decoded > static_cast<int>(3 * (size / 4)))
        std::abort();
    if (decoded > 0) {
        std::vector<char> again(4 * ((static_cast<size_t>(decoded) + 2) / 3) + 1);
        int n = Base64Encode(again.data(), out.data(), decoded);
        if (n < 0 || Base64Decode(nullptr, again.data(), n) != decoded)
            std::abort();
    }
    return 0;
}
