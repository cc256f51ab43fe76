// What the play list store tells the windows around it. The library panel
// implements it by posting its messages (UM_PLAY, UM_SHOW_INFO_PAGE, ...) to
// the main window and by updating its play list tree; tests record the calls.
// Every call is made on the thread that drives the store; records passed by
// reference live until the store's next operation, so a window that posts
// them on copies first, or posts the store's current item, which the store
// keeps for its whole life.
#pragma once

#include <string>

#include "PlayListEntry.h"

namespace zavo {

class PlayListNotices {
public:
    virtual ~PlayListNotices() = default;
    // UM_PLAY with lParam 1: play the store's current play item.
    virtual void Play(const PlayItem& item) = 0;
    // UM_PLAY with lParam 0: play a pushed live address.
    virtual void PlayChannel(const ChannelItem& channel) = 0;
    // UM_SHOW_INFO_PAGE (id, kind): 0 a video page by id, 2 the fixed page.
    virtual void ShowInfoPage(int id, int kind) = 0;
    // UM_SWITCH_END_PANEL: no next entry; 1 when the item ended by itself.
    virtual void SwitchEndPanel(int endedByItself) = 0;
    // UM_USAGE_EVENT (0, entry): 2 when a play list entry was started.
    virtual void UsageEvent(int entry) = 0;
    // UM_PLAYER_KEYS (1, 0): the activity notice.
    virtual void PlayerKeys(int enable) = 0;
    // Select the entry and expand the group that holds it.
    virtual void Select(const PlayListEntry& entry) = 0;
    // The filter box shows "显示全部" (UM_FILTER_SHOW_ALL to it).
    virtual void FilterShowsAll() = 0;
    // Stop the panel's re-play timer of a direct live channel (timer 3).
    virtual void StopReplayTimer() = 0;
    // Entries were added, removed, moved or reloaded: redraw the tree.
    virtual void ListChanged() {}
    // The entry's played mark or title changed: repaint its row.
    virtual void EntryChanged(const PlayListEntry& entry) {}
    // The open dialog (filter kMediaFileFilter): the chosen path, or "" when
    // the viewer cancelled.
    virtual std::string ChooseMediaFile() { return std::string(); }
};

}  // namespace zavo
