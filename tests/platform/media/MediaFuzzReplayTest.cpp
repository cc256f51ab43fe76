// Replays the engine's fuzz target (built into this program) over its seeds
// (the generated media of make-seeds.sh), prefixes of each and damaged
// copies of each, so the ordinary build runs the target's checks too: every
// input settles in state 0 or 2 and stops; the target aborts otherwise.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "MediaMutator.h"
#include "MediaSamples.h"
#include "ScratchFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// Different from the mutation table's numbers: other damaged copies.
constexpr std::uint32_t kReplaySeed = 0x5EED0001u;
constexpr int kPrefixes = 6;
constexpr int kMutations = 12;

void Feed(const std::string& input) {
    EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size()),
              0);
}

TEST(MediaFuzzReplay, SeedsPrefixesAndMutations) {
    const std::vector<std::string> seeds = zavo::test::SeedPaths();
    ASSERT_GE(seeds.size(), 7u) << "ffmpeg could not make the seeds";
    Feed("");
    Feed("not media at all");
    for (const std::string& path : seeds) {
        const std::string seed = zavo::test::ReadFile(path);
        ASSERT_FALSE(seed.empty()) << path;
        SCOPED_TRACE(path);
        Feed(seed);
        for (int k = 1; k < kPrefixes; ++k) Feed(seed.substr(0, seed.size() * k / kPrefixes));
        for (int i = 0; i < kMutations; ++i) Feed(zavo::test::Mutate(seed, kReplaySeed, i));
    }
}

}  // namespace
