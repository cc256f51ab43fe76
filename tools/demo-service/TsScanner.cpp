#include "TsScanner.h"

namespace zavo::demo {
namespace {

constexpr int kPatPid = 0;

int Pid(const unsigned char* p) {
    return ((p[1] & 0x1F) << 8) | p[2];
}

// Offset of the payload in the packet, or -1 when it has none.
int PayloadOffset(const unsigned char* p) {
    int control = (p[3] >> 4) & 0x3;
    if ((control & 0x1) == 0)
        return -1;
    int offset = 4;
    if (control & 0x2)
        offset += 1 + p[4];
    return offset < static_cast<int>(TsScanner::kPacketBytes) ? offset : -1;
}

// The section a packet starts (payload unit start, pointer field skipped):
// its first byte's offset and the bytes up to the section's end within the
// packet, or -1.
int SectionStart(const unsigned char* p, int* length) {
    if ((p[1] & 0x40) == 0)
        return -1;
    int offset = PayloadOffset(p);
    if (offset < 0)
        return -1;
    offset += 1 + p[offset];
    if (offset + 3 > static_cast<int>(TsScanner::kPacketBytes))
        return -1;
    int sectionLength = ((p[offset + 1] & 0x0F) << 8) | p[offset + 2];
    int end = offset + 3 + sectionLength - 4;  // without the CRC
    if (end > static_cast<int>(TsScanner::kPacketBytes))
        return -1;
    *length = end - offset;
    return offset;
}

bool IsVideo(int streamType) {
    switch (streamType) {
        case 0x01:  // MPEG-1 video
        case 0x02:  // MPEG-2 video
        case 0x10:  // MPEG-4 part 2
        case 0x1B:  // H.264
        case 0x24:  // H.265
            return true;
        default:
            return false;
    }
}

}  // namespace

TsScanner::Kind TsScanner::Note(const unsigned char* p) {
    if (p[0] != 0x47)
        return Kind::kOther;
    int pid = Pid(p);
    int length = 0;
    if (pid == kPatPid) {
        int s = SectionStart(p, &length);
        // Table header 8 bytes, then 4 bytes per programme: number, PID.
        for (int i = 8; s >= 0 && i + 4 <= length; i += 4) {
            int number = (p[s + i] << 8) | p[s + i + 1];
            if (number == 0)
                continue;  // the network PID
            pmtPid_ = ((p[s + i + 2] & 0x1F) << 8) | p[s + i + 3];
            break;
        }
        return Kind::kPat;
    }
    if (pid == pmtPid_) {
        int s = SectionStart(p, &length);
        if (s >= 0 && length >= 12) {
            int infoLength = ((p[s + 10] & 0x0F) << 8) | p[s + 11];
            for (int i = 12 + infoLength; i + 5 <= length;) {
                int type = p[s + i];
                int esPid = ((p[s + i + 1] & 0x1F) << 8) | p[s + i + 2];
                int esInfo = ((p[s + i + 3] & 0x0F) << 8) | p[s + i + 4];
                if (IsVideo(type)) {
                    videoPid_ = esPid;
                    break;
                }
                i += 5 + esInfo;
            }
        }
        return Kind::kPmt;
    }
    if (pid == videoPid_ && (p[3] & 0x20) && p[4] > 0 && (p[5] & 0x40))
        return Kind::kVideoKey;
    return Kind::kOther;
}

}  // namespace zavo::demo
