// Damaged copies of a good media file, made by a seeded generator of our own
// so that every run (and every machine) builds the same files: bit flips,
// edge byte values, truncation, duplicated chunks, zeroed ranges and
// rewritten first and last 4 KB.
#pragma once

#include <cstdint>
#include <string>

namespace zavo::test {

enum class Damage {
    kBitFlips,     // a few single bits inverted
    kEdgeBytes,    // bytes set to 0x00, 0x01, 0x7F, 0x80 or 0xFF
    kTruncation,   // cut at a point in the file
    kDuplicate,    // a chunk copied in again after itself
    kZeroRange,    // a range overwritten with zeros
    kRewriteHead,  // the first 4 KB replaced by noise
    kRewriteTail,  // the last 4 KB replaced by noise
    kCombined,     // two or three of the above
};
constexpr int kDamageKinds = 8;

const char* DamageName(Damage damage);

// Mutation number `index` of `original`: its damage kind is index modulo
// kDamageKinds; its positions and values come from `seed` and `index`.
std::string Mutate(const std::string& original, std::uint32_t seed, int index);
Damage DamageOf(int index);

// A small deterministic generator (splitmix64).
class SeededRandom {
public:
    explicit SeededRandom(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next();
    // Uniform in [0, bound); 0 when bound is 0.
    std::size_t Below(std::size_t bound);

private:
    std::uint64_t state_;
};

}  // namespace zavo::test
