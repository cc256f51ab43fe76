// The library panel: the search box, the two tabs, and one of three views below them (the
// live tree with the service catalogue, the play list with its filter box and toolbar, the
// search results), with the recommendation strip under the live and search trees.
#pragma once

#include <chrono>
#include <ctime>
#include <deque>
#include <functional>
#include <memory>

#include "CatalogueLoader.h"
#include "FilmListLayout.h"
#include "FilmRowPainter.h"
#include "FilmTreeMirror.h"
#include "PlayListNotices.h"
#include "PlayListStore.h"
#include "Window.h"

class CImgTreeCtrl;
class CPictureButton;
class CWndFilmInfo;
class CWndPlayTypeSelectBox;
class CWndSearchBox;
class CWndToolbar;

struct FilmListOptions {
    std::string apiHost;       // client API host; empty: the settings' host
    std::string playListPath;  // empty: the data folder's "PlayListInfoXML"
    // Makes the recommendation browser inside its holder (null: no strip page).
    std::function<zavo::Window*(QWidget* holder)> makeStrip;
    // Runs the live tree's menu at a screen point and gives the chosen command (0: none).
    std::function<int(QPoint)> runMenu;
    std::function<std::time_t()> clock;  // wall seconds for the cache stamps; default std::time
    // The refresh guard's clock (monotonic); default steady_clock.
    std::function<std::chrono::steady_clock::time_point()> monotonic;
};

// UI thread only. Every message it sends or posts goes to its parent window (the main
// window); records it posts are copies it owns until the release it posts to itself next.
class CDlgFilmList : public zavo::Window, public zavo::PlayListNotices {
    Q_OBJECT
public:
    static constexpr int kDialogId = 130;
    static constexpr int kLiveTreeId = 121;
    static constexpr int kPlayListTreeId = 1000;
    static constexpr int kSearchTreeId = 0;
    static constexpr int kLibraryTabId = 1002;
    static constexpr int kPlayListTabId = 1003;
    static constexpr int kStripId = 1009;
    static constexpr unsigned kRenewTimer = 2;
    static constexpr int kRenewMs = 3600000;
    static constexpr unsigned kReplayTimer = 3;
    static constexpr int kReplayMs = 3780000;
    static constexpr int kMenuRefresh = 111;
    static constexpr int kMenuSettings = 222;
    static constexpr int kSettingsCommand = 1008;  // the main window's settings entry
    static constexpr int kInfoTitleChars = 21;     // shorter titles need no info window

    CDlgFilmList(QWidget* parent, FilmListOptions options = {});
    ~CDlgFilmList() override;

    FilmListView View() const { return view_; }
    void ShowView(FilmListView view);
    bool StripShown() const { return stripShown_; }
    CImgTreeCtrl* LiveTree() const { return live_; }
    CImgTreeCtrl* PlayListTree() const { return playList_; }
    CImgTreeCtrl* SearchTree() const { return search_; }
    CWndSearchBox* SearchBox() const { return searchBox_; }
    CWndPlayTypeSelectBox* FilterBox() const { return filterBox_; }
    CWndToolbar* Toolbar() const { return toolbar_; }
    CWndFilmInfo* InfoWindow() const { return info_; }
    QWidget* StripHolder() const { return stripHolder_; }
    CPictureButton* Tab(int id) const;
    CatalogueLoader& Loader() { return *loader_; }
    zavo::PlayListStore& Store() { return *store_; }
    const FilmTreeMirror& LiveMirror() const { return *liveMirror_; }
    const FilmTreeMirror& PlayListMirror() const { return *playListMirror_; }
    const FilmTreeMirror& SearchMirror() const { return *searchMirror_; }
    QRect DeleteMark() const { return deleteMark_; }
    // Records posted and not yet released.
    std::size_t PostedCopies() const { return posted_.size(); }
    // The main window copies every on-demand record it starts here (NextEntry goes on
    // from it).
    void SetCurrentPlayItem(const PlayItem& item);

    // PlayListNotices: the store's notices become messages to the main window.
    void Play(const PlayItem& item) override;
    void PlayChannel(const ChannelItem& channel) override;
    void ShowInfoPage(int id, int kind) override;
    void SwitchEndPanel(int endedByItself) override;
    void UsageEvent(int entry) override;
    void PlayerKeys(int enable) override;
    void Select(const zavo::PlayListEntry& entry) override;
    void FilterShowsAll() override;
    void StopReplayTimer() override;
    void ListChanged() override;
    void EntryChanged(const zavo::PlayListEntry& entry) override;
    std::string ChooseMediaFile() override;

private:
    CImgTreeCtrl* MakeTree(int id);
    void Layout();
    void PlaceStrip(const FilmListLayout& layout);
    void OnResults();
    CImgTreeCtrl* TreeOf(TreeItem item) const;
    zavo::LResult OnDrawItem(zavo::WParam item, zavo::LParam painter);
    zavo::LResult OnClick(zavo::WParam item, zavo::LParam);
    zavo::LResult OnDoubleClick(zavo::WParam item, zavo::LParam);
    void OnHover(zavo::WParam item, zavo::LParam);
    void OnExpanding(zavo::WParam item, zavo::LParam);
    void OnRightClick(zavo::WParam item, zavo::LParam where);
    void OnTreeMouseMove(zavo::LParam where);
    void OnKeyDown(zavo::WParam key);
    CImgTreeCtrl* CurrentTree() const;
    void OnReplay();
    void StartChannel(NodeId channel);
    void PlayLibraryVideo(NodeId video);
    void PlaySearchHit(NodeId hit);
    void SwitchFilterToAll();
    template <class Record>
    void PostCopy(unsigned message, const Record& record, zavo::LParam l);

    FilmListOptions options_;
    std::unique_ptr<CatalogueLoader> loader_;
    std::unique_ptr<zavo::PlayListStore> store_;
    CImgTreeCtrl* live_ = nullptr;
    CImgTreeCtrl* playList_ = nullptr;
    CImgTreeCtrl* search_ = nullptr;
    std::unique_ptr<FilmTreeMirror> liveMirror_;
    std::unique_ptr<FilmTreeMirror> playListMirror_;
    std::unique_ptr<FilmTreeMirror> searchMirror_;
    FilmRowPainter rows_;
    CWndSearchBox* searchBox_ = nullptr;
    CPictureButton* libraryTab_ = nullptr;
    CPictureButton* playListTab_ = nullptr;
    CWndPlayTypeSelectBox* filterBox_ = nullptr;
    CWndToolbar* toolbar_ = nullptr;
    CWndFilmInfo* info_ = nullptr;
    QWidget* stripHolder_ = nullptr;
    zavo::Window* strip_ = nullptr;
    FilmListView view_ = FilmListView::Library;
    bool stripShown_ = true;  // the recommendation-shown flag
    TreeItem hovered_ = kTreeNone;
    QRect deleteMark_;                          // play list tree coordinates
    std::deque<std::shared_ptr<void>> posted_;  // copies on their way, oldest first
};
