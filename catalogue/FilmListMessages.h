// The play list commands the library panel accepts, as named message numbers,
// each carried out by one PlayListStore operation. Qt-free, so the store and
// its tests use the same numbers as the windows that send them.
// Use: PostMessage(panel, UM_PLAYLIST_NEXT, 3, 0);  store.HandleMessage(msg, w, l);
#pragma once

namespace zavo {

// The window system's first free message number (the window layer's WM_USER).
inline constexpr unsigned kFilmListUserBase = 0x0400;

// wParam the new filter (0 online, 1 local, 2 all): ChangeFilter.
inline constexpr unsigned UM_PLAYLIST_FILTER = kFilmListUserBase + 42;
// To the filter box: show "显示全部" (the panel switched itself to filter 2).
inline constexpr unsigned UM_FILTER_SHOW_ALL = kFilmListUserBase + 43;
// wParam the new play order (0 sequential, 1 loop, 2 single loop): ChangeOrder.
inline constexpr unsigned UM_PLAYLIST_ORDER = kFilmListUserBase + 52;
// No parameters: OpenLocalFile (asks for one media file, adds and starts it).
inline constexpr unsigned UM_PLAYLIST_OPEN = kFilmListUserBase + 53;
// wParam 0 removes the selected entry, 1 every entry: RemoveOrClear.
inline constexpr unsigned UM_PLAYLIST_CLEAR = kFilmListUserBase + 54;
// wParam a PlayItem made with new; the panel owns it from then on: AddPushed.
inline constexpr unsigned UM_PLAYLIST_PUSHED = kFilmListUserBase + 72;
// No parameters; the item ended by itself: ItemEnded (next entry, request 0).
inline constexpr unsigned UM_PLAYLIST_ENDED = kFilmListUserBase + 73;
// wParam 3; the viewer asked for the next entry: NextEntry(3).
inline constexpr unsigned UM_PLAYLIST_NEXT = kFilmListUserBase + 74;
// wParam the sender's PlayItem, read during the call: StoreResumePosition.
inline constexpr unsigned UM_PLAYLIST_RESUME = kFilmListUserBase + 75;

// The request values NextEntry tells apart.
inline constexpr int kNextAfterEnd = 0;
inline constexpr int kNextAsked = 3;

// The open dialog's filter text (display text, UTF-8).
inline constexpr const char* kMediaFileFilter =
    "媒体文件(所有文件)|*.ts;*.mpeg;*.avi;*.asf;*.wmv;*.wma;*.mp4;*.mov;*.3gp;*.ogg;*.wav;*.dts;"
    "*.aac;*.flv;*.mxf;*.midi;*.rmvb|||";

}  // namespace zavo
