/*
 * Builds a damaged copy of a byte string from a seed and an index. Mutate derives a generator from
 * both numbers, DamageOf picks the kind, and Apply edits the copy in place. All random choices
 * come from that one generator in sequence, so adding or reordering a draw changes the files that
 * existing seeds produce.
 */
#include "MediaMutator.h"

#include <algorithm>

namespace zavo::test {

namespace {

constexpr std::size_t kEdgeBlock = 4096;  // the rewritten head and tail
constexpr std::uint8_t kEdgeValues[] = {0x00, 0x01, 0x7F, 0x80, 0xFF};

// The empty check matters inside kCombined, where an earlier step may have cut the string to
// nothing.
void Apply(std::string& m, Damage d, SeededRandom& rnd) {
    if (m.empty())
        return;
    switch (d) {
        case Damage::kBitFlips: {
            const int flips = 1 + static_cast<int>(rnd.Below(64));
            for (int i = 0; i < flips; ++i) {
                m[rnd.Below(m.size())] ^= static_cast<char>(1u << rnd.Below(8));
            }
            break;
        }
        case Damage::kEdgeBytes: {
            const int count = 1 + static_cast<int>(rnd.Below(32));
            for (int i = 0; i < count; ++i) {
                m[rnd.Below(m.size())] =
                    static_cast<char>(kEdgeValues[rnd.Below(sizeof kEdgeValues)]);
            }
            break;
        }
        case Damage::kTruncation:
            // The new length is 0 to size - 1, so the result is always shorter and can be empty.
            m.resize(rnd.Below(m.size()));
            break;
        case Damage::kDuplicate: {
            const std::size_t at = rnd.Below(m.size());
            // Clipped to the bytes left: in a 100-byte string with at = 90, the chunk is 10 bytes
            // and lands at the end.
            const std::size_t len = std::min(m.size() - at, 16 + rnd.Below(8192));
            const std::string chunk = m.substr(at, len);
            m.insert(at + len, chunk);
            break;
        }
        case Damage::kZeroRange: {
            const std::size_t at = rnd.Below(m.size());
            const std::size_t len = std::min(m.size() - at, 16 + rnd.Below(8192));
            std::fill_n(m.begin() + static_cast<std::ptrdiff_t>(at), len, '\0');
            break;
        }
        case Damage::kRewriteHead:
        case Damage::kRewriteTail: {
            // A string of 4096 bytes or less is rewritten whole for either kind; with 10000 bytes
            // the tail starts at 5904.
            const std::size_t len = std::min(m.size(), kEdgeBlock);
            const std::size_t at = d == Damage::kRewriteHead ? 0 : m.size() - len;
            for (std::size_t i = 0; i < len; ++i) m[at + i] = static_cast<char>(rnd.Next());
            break;
        }
        case Damage::kCombined: {
            const int steps = 2 + static_cast<int>(rnd.Below(2));
            for (int i = 0; i < steps; ++i) {
                // Never a second truncation: the first one leaves enough to damage.
                Apply(m, static_cast<Damage>(rnd.Below(kDamageKinds - 1)), rnd);
            }
            break;
        }
    }
}

}  // namespace

std::uint64_t SeededRandom::Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::size_t SeededRandom::Below(std::size_t bound) {
    return bound == 0 ? 0 : static_cast<std::size_t>(Next() % bound);
}

const char* DamageName(Damage damage) {
    switch (damage) {
        case Damage::kBitFlips:
            return "bit-flips";
        case Damage::kEdgeBytes:
            return "edge-bytes";
        case Damage::kTruncation:
            return "truncation";
        case Damage::kDuplicate:
            return "duplicate";
        case Damage::kZeroRange:
            return "zero-range";
        case Damage::kRewriteHead:
            return "rewrite-head";
        case Damage::kRewriteTail:
            return "rewrite-tail";
        case Damage::kCombined:
            return "combined";
    }
    return "?";
}

Damage DamageOf(int index) {
    // Relies on the enumerators running from 0 to kDamageKinds - 1 without gaps, and on index not
    // being negative, since % keeps the sign. Index 12 gives 4, kZeroRange.
    return static_cast<Damage>(index % kDamageKinds);
}

std::string Mutate(const std::string& original, std::uint32_t seed, int index) {
    // The seed fills the upper 32 bits and the index the lower, so different pairs start from
    // different states.
    SeededRandom rnd((std::uint64_t{seed} << 32) ^ static_cast<std::uint32_t>(index));
    std::string m = original;
    Apply(m, DamageOf(index), rnd);
    return m;
}

}  // namespace zavo::test
