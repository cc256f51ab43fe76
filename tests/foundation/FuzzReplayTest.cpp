// Replays one libFuzzer target (built into this program) over its seed
// corpus, every prefix of each seed and a fixed set of mutations, so the
// ordinary build runs the fuzzers' checks too. The target aborts on a
// violated property; ASan/UBSan builds add memory checks.
#include <dirent.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// FUZZ_NAME is a string literal macro joined to the path at compile time, so each program reads
// the corpus folder of its own target. Without ZAVO_SOURCE_DIR the path is relative to the working
// directory. A folder that can't be opened gives an empty list, which the test turns into a
// failure.
std::vector<std::string> Seeds() {
    const char* source = std::getenv("ZAVO_SOURCE_DIR");
    std::string folder = std::string(source != nullptr ? source : ".") + "/fuzz/corpus/" FUZZ_NAME;
    std::vector<std::string> seeds;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d)) {
            if (e->d_name[0] == '.')
                continue;
            std::ifstream in(folder + "/" + e->d_name, std::ios::binary);
            std::ostringstream s;
            s << in.rdbuf();
            seeds.push_back(s.str());
        }
        closedir(d);
    }
    return seeds;
}

void Feed(const std::string& input) {
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

TEST(FuzzReplay, SeedsPrefixesAndMutations) {
    std::vector<std::string> seeds = Seeds();
    ASSERT_FALSE(seeds.empty()) << "no seeds for " FUZZ_NAME;
    // The fixed start makes runs repeatable. It must not be zero, because shifts and xors of zero
    // stay zero. The state carries over from seed to seed, so the edits a seed gets also depend on
    // the order readdir returned the files.
    uint32_t state = 12345;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    };
    // A plain char array, not a string, so sizeof counts exactly the listed values, including the
    // deliberate '\0'.
    const char interesting[] = {'<',  '>',  '/', '=', '"',  '&', ';',    ' ',
                                '\0', '\n', ':', '?', '\\', '%', '\x80', '\xff'};
    for (const std::string& seed : seeds) {
        // The bound is inclusive: the first input is empty and the last is the whole seed.
        for (size_t cut = 0; cut <= seed.size(); ++cut) Feed(seed.substr(0, cut));
        for (int i = 0; i < 2000; ++i) {
            std::string m = seed;
            int edits = 1 + static_cast<int>(next() % 4);
            for (int k = 0; k < edits; ++k) {
                // An earlier edit may have emptied m, and a modulo by zero would crash here.
                size_t at = m.empty() ? 0 : next() % m.size();
                char c = (next() & 1) ? interesting[next() % sizeof interesting]
                                      : static_cast<char>(next());
                switch (next() % 3) {
                    case 0:
                        if (!m.empty())
                            m[at] = c;
                        break;
                    case 1:
                        m.insert(m.begin() + static_cast<std::ptrdiff_t>(at), c);
                        break;
                    default:
                        // erase clamps the count at the end of the string, so only the start
                        // position has to be in range.
                        if (!m.empty())
                            m.erase(at, 1 + next() % 8);
                }
            }
            Feed(m);
        }
    }
}

}  // namespace
