// The packet sorter behind the live feeds' key-frame start: tables learnt
// from the PAT and PMT, key frames only on the video stream.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "TsScanner.h"

namespace zavo::demo::test {
namespace {

using Kind = TsScanner::Kind;
using Bytes = std::vector<unsigned char>;

// A 188-byte packet on pid; af: adaptation field bytes after its length
// byte (flags first), or none; payload after it, padded with 0xFF.
Bytes Packet(int pid, bool unitStart, std::optional<Bytes> af, const Bytes& payload) {
    Bytes p = {0x47, static_cast<unsigned char>((unitStart ? 0x40 : 0) | (pid >> 8)),
               static_cast<unsigned char>(pid & 0xFF),
               static_cast<unsigned char>((af ? 0x30 : 0x10))};
    if (af) {
        p.push_back(static_cast<unsigned char>(af->size()));
        p.insert(p.end(), af->begin(), af->end());
    }
    p.insert(p.end(), payload.begin(), payload.end());
    p.resize(TsScanner::kPacketBytes, 0xFF);
    return p;
}

// A section (pointer field 0) with table id, the 5 header bytes after the
// length, the body and 4 CRC bytes (not checked).
Bytes Section(unsigned char tableId, const Bytes& body) {
    int length = 5 + static_cast<int>(body.size()) + 4;
    Bytes s = {0x00,
               tableId,
               static_cast<unsigned char>(0xB0 | (length >> 8)),
               static_cast<unsigned char>(length & 0xFF),
               0x00,
               0x01,
               0xC1,
               0x00,
               0x00};
    s.insert(s.end(), body.begin(), body.end());
    s.insert(s.end(), {0, 0, 0, 0});
    return s;
}

const Bytes kPat = Packet(0, true, std::nullopt,
                          Section(0x00, {0x00, 0x01, 0xF0, 0x00}));  // programme 1 on 0x1000
// PCR on 0x100, no programme info; AAC on 0x101 first, then H.264 on 0x100.
const Bytes kPmt = Packet(0x1000, true, std::nullopt,
                          Section(0x02, {0xE1, 0x00, 0xF0, 0x00,        //
                                         0x0F, 0xE1, 0x01, 0xF0, 0x00,  //
                                         0x1B, 0xE1, 0x00, 0xF0, 0x00}));
const Bytes kVideoKey =
    Packet(0x100, true, Bytes{0x50}, {0, 0, 1, 0xE0});  // random access + PCR flags
const Bytes kAudioKey = Packet(0x101, true, Bytes{0x40}, {0, 0, 1, 0xC0});
const Bytes kVideoPlain = Packet(0x100, true, std::nullopt, {0, 0, 1, 0xE0});
const Bytes kVideoPcrOnly = Packet(0x100, false, Bytes{0x10}, {});
const Bytes kVideoStuffing = Packet(0x100, false, Bytes{}, {});  // adaptation field of length 0

TEST(TsScanner, SortsPacketsOnceTheTablesAreKnown) {
    TsScanner scanner;
    // Before the tables nothing is a key frame.
    EXPECT_EQ(scanner.Note(kVideoKey.data()), Kind::kOther);
    const std::vector<std::pair<const Bytes*, Kind>> cases = {
        {&kPat, Kind::kPat},
        {&kVideoKey, Kind::kOther},  // the PMT is not known yet
        {&kPmt, Kind::kPmt},
        {&kVideoKey, Kind::kVideoKey},
        {&kAudioKey, Kind::kOther},  // audio frames are all random access points
        {&kVideoPlain, Kind::kOther},
        {&kVideoPcrOnly, Kind::kOther},
        {&kVideoStuffing, Kind::kOther},
        {&kPat, Kind::kPat},  // repeated tables keep their meaning
        {&kPmt, Kind::kPmt},
        {&kVideoKey, Kind::kVideoKey},
    };
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(scanner.Note(cases[i].first->data()), cases[i].second) << "packet " << i;
}

TEST(TsScanner, PacketWithoutSyncByteIsOther) {
    TsScanner scanner;
    scanner.Note(kPat.data());
    scanner.Note(kPmt.data());
    Bytes broken = kVideoKey;
    broken[0] = 0x00;
    EXPECT_EQ(scanner.Note(broken.data()), Kind::kOther);
    EXPECT_EQ(scanner.Note(kVideoKey.data()), Kind::kVideoKey);
}

}  // namespace
}  // namespace zavo::demo::test
