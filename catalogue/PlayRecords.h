// The records of one play request: an on-demand video (PlayItem), a live
// channel (ChannelItem) and a channel of the player's carousel (CarouselEntry).
// Plain fixed-width structures that travel by pointer with window messages;
// the receiver copies what it keeps. Fill texts only through zavo::CopyText or
// the GBK-aware helpers of RecordText.h. A new record is all zero: PlayItem item{};
#pragma once

#include <cstdint>
#include <type_traits>

// Text fields hold at most this many bytes minus the terminator.
inline constexpr int kRecordTextSize = 1024;

// One on-demand play request; also the payload of every Video node and play
// list entry. Texts are GBK (title) or bytes as the service sent them.
struct PlayItem {
    char id[kRecordTextSize];
    char title[kRecordTextSize];
    char url[kRecordTextSize];
    char p2p[kRecordTextSize];
    int32_t switchMode;  // 0 plays url directly, 1 plays p2p through the relay
    int32_t last;        // 0 a video, 1 a series (as the list documents mark it)
    int32_t memorytime;  // resume position in ms; 0 plays from the start
    int32_t isplay;      // 1 once started from the play list
    int32_t islocal;     // 1 for a local file
};

// One live play request (a channel of the live tree).
struct ChannelItem {
    char id[kRecordTextSize];
    char title[kRecordTextSize];
    char url[kRecordTextSize];
    char p2p[kRecordTextSize];
    int32_t switchMode;  // 0 plays url directly, non-zero plays p2p through the relay
    int32_t last;
};

// A recommended live channel of the player's carousel. source selects the
// address: 1 the direct url, 2 the relay address in p2p.
struct CarouselEntry {
    char id[100];
    char title[2048];  // GBK
    char url[2048];
    char p2p[2048];
    char pic[2048];
    int32_t source = 1;
};

static_assert(std::is_trivially_copyable_v<PlayItem>);
static_assert(std::is_trivially_copyable_v<ChannelItem>);
static_assert(std::is_trivially_copyable_v<CarouselEntry>);
static_assert(std::is_standard_layout_v<PlayItem> && std::is_standard_layout_v<ChannelItem>);
