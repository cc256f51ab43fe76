// Sorts the 188-byte packets of one MPEG-TS program as they pass: the
// program association table, the program's map table and the packets that
// start a video key frame (random access indicator on the video stream).
// Single program streams only (the first program of the PAT counts).
#pragma once

#include <cstddef>

namespace zavo::demo {

class TsScanner {
public:
    static constexpr size_t kPacketBytes = 188;
    enum class Kind { kOther, kPat, kPmt, kVideoKey };

    // packet: kPacketBytes bytes starting with the sync byte 0x47.
    Kind Note(const unsigned char* packet);

private:
    // Learnt from the tables; -1 until then.
    int pmtPid_ = -1;
    int videoPid_ = -1;
};

}  // namespace zavo::demo
