// Narrow ports of the main window's other children: the library panel, the live guide, the
// page windows and the counter page. Each is a child window the shell places and shows.
#pragma once

#include <QString>

#include "PagePlayList.h"

struct PlayItem;

namespace zavo {

class Window;

// The library panel (left side); the page windows add their videos and series through it.
// UI thread only.
class LibraryPanelPort : public PagePlayList {
public:
    virtual ~LibraryPanelPort() = default;
    virtual Window* PanelWindow() = 0;
    // UM_PLAY of a video: the panel's current item becomes a copy of it.
    virtual void SetCurrentItem(const PlayItem& item) = 0;
    // The exit path: save the play list (the player has stopped first).
    virtual void SaveForExit() = 0;
    // The start-up's first page is in (or late): the panel's own pages may load now.
    virtual void StartDeferredLoads() {}
};

// The live guide (tab 2). UI thread only.
class LiveGuidePort {
public:
    virtual ~LiveGuidePort() = default;
    virtual Window* GuideWindow() = 0;
    // Every layout pass re-reads the channel list of this category index.
    virtual void ReloadCategory(int index) = 0;
};

// A page window: the info page, the recommend page, the library page. UI thread only.
class PagePort {
public:
    virtual ~PagePort() = default;
    virtual Window* PageWindow() = 0;
    virtual bool Navigate(const QString& address) = 0;
    // The last navigation gave a document.
    virtual bool Loaded() const = 0;
    // The last navigation ended without a document (the page is reloaded when shown).
    virtual bool LoadFailed() const = 0;
    virtual void Reload() = 0;
};

// The hidden counter page. UI thread only.
class CounterPort {
public:
    virtual ~CounterPort() = default;
    virtual Window* CounterWindow() = 0;
    // The counter page's document; the program's counter loads it at its first call, and
    // calls made before it has loaded wait for it.
    virtual bool Navigate(const QString& address) = 0;
};

}  // namespace zavo
