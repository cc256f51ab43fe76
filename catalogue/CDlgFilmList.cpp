/*
 * Builds the panel's child windows and routes their messages between the trees, the catalogue
 * loader, the play list store and the main window. Tree rows carry ids, which the handlers look up
 * in the loader's models or in the store at the moment of use. Loader results arrive in OnResults,
 * which refreshes the mirrors that fill the trees, while the store answers through the notice
 * methods at the end. ShowView and Layout decide together what is visible and where. Records for
 * the main window leave through PostCopy, whose queue of copies depends on messages being handled
 * in the order they were posted.
 */
#include "CDlgFilmList.h"

#include <QPainter>

#include "CImgTreeCtrl.h"
#include "CMorvaneMenu.h"
#include "CPictureButton.h"
#include "CWndFilmInfo.h"
#include "CWndPlayTypeSelectBox.h"
#include "CWndSearchBox.h"
#include "CWndToolbar.h"
#include "FileDrops.h"
#include "FilmListMessages.h"
#include "ImgTreeMessages.h"
#include "InputFilter.h"
#include "LayerWindowNotifier.h"
#include "MainWindowMessages.h"
#include "OpenFileDialog.h"
#include "Painting.h"
#include "ProgramEnvironment.h"
#include "RecordText.h"
#include "SearchBoxNotices.h"
#include "SkinImage.h"
#include "WebMessages.h"

using namespace zavo;

namespace {
// Posted to the panel itself right after a record: the oldest posted copy may go.
constexpr unsigned UM_RELEASE_POSTED = WM_USER + 91;
// Added to the cursor position: with the cursor at (100, 200) the info window opens at (140, 217).
constexpr QPoint kInfoOffset(40, 17);

// Gives a tab its two pictures. The last flag of SetStateImage separates the selected picture from
// the normal one, and each picture serves both values of the flag before it. A picture that is
// still null after loading is skipped, so its states are not set from it.
void SkinTab(CPictureButton* tab, const char* normal, const char* selected) {
    QImage off, on;
    LoadSkinImage(SkinFile(QString::fromUtf8(normal)), off);
    LoadSkinImage(SkinFile(QString::fromUtf8(selected)), on);
    if (!off.isNull()) {
        tab->SetStateImage(off, false, false);
        tab->SetStateImage(off, true, false);
    }
    if (!on.isNull()) {
        tab->SetStateImage(on, false, true);
        tab->SetStateImage(on, true, true);
    }
    tab->SetStretch(true);
}
}  // namespace

// Wires up the whole panel in a fixed order: children, loader, store, message handlers, then the
// first view. ShowView uses the tabs, trees, boxes and toolbar without null checks, so it has to
// come after all of them.
CDlgFilmList::CDlgFilmList(QWidget* parent, FilmListOptions options)
    : Window(parent, Kind::Child, kDialogId), options_(std::move(options)) {
    SetBackgroundColor(QColor(25, 25, 25));
    SwallowKeys({VK_RETURN, VK_ESCAPE});

    // Children first, so the loader knows the search box; then the loading starts.
    live_ = MakeTree(kLiveTreeId);
    playList_ = MakeTree(kPlayListTreeId);
    search_ = MakeTree(kSearchTreeId);
    // Each mirror is bound to its tree by reference, so the trees must exist first.
    liveMirror_ = std::make_unique<FilmTreeMirror>(*live_);
    playListMirror_ = std::make_unique<FilmTreeMirror>(*playList_);
    searchMirror_ = std::make_unique<FilmTreeMirror>(*search_);
    searchBox_ = new CWndSearchBox(this);
    searchBox_->SetMainWindow(ParentHandle());
    libraryTab_ = new CPictureButton(this, kLibraryTabId);
    SkinTab(libraryTab_, "skin/在线片库.png", "skin/在线片库2.png");
    playListTab_ = new CPictureButton(this, kPlayListTabId);
    SkinTab(playListTab_, "skin/播放列表.png", "skin/播放列表2.png");
    stripHolder_ = new QWidget(this);
    // Without a maker strip_ stays null, and PlaceStrip then handles the empty holder alone.
    if (options_.makeStrip)
        strip_ = options_.makeStrip(stripHolder_);
    filterBox_ = new CWndPlayTypeSelectBox(this);
    filterBox_->ShowWindow(false);
    toolbar_ = new CWndToolbar(this);
    toolbar_->ShowWindow(false);
    info_ = new CWndFilmInfo(this);
    info_->SetWatchedArea(playList_);

    CatalogueLoaderOptions o;
    o.apiHost = options_.apiHost;
    o.notifier = &DefaultWindowNotifier();
    o.panel = Handle();
    o.searchBox = searchBox_->Handle();
    o.clock = options_.clock;
    o.monotonic = options_.monotonic;
    loader_ = std::make_unique<CatalogueLoader>(o);
    loader_->Start();
    searchBox_->SetHotSearchHint(QString::fromStdString(loader_->HotSearchHint()));

    // The store gets this panel as the receiver of its notices, and an empty path selects the
    // constructor that takes no path.
    store_ = options_.playListPath.empty()
                 ? std::make_unique<PlayListStore>(*this)
                 : std::make_unique<PlayListStore>(*this, options_.playListPath);
    store_->LoadPlayList();
    // The play list and search trees are filled here; the live tree gets its rows when OnResults
    // reports a change.
    playListMirror_->FromPlayList(store_->Entries());
    searchMirror_->FromModel(loader_->SearchTree());

    On(UM_CATALOGUE_RESULTS, &CDlgFilmList::OnResults);
    On(UM_RELEASE_POSTED, [this] {
        // Drops the oldest copy, which belongs to the record posted just before this release.
        // PostCopy adds at the back, so the front is the one already delivered.
        if (!posted_.empty())
            posted_.pop_front();
    });
    On(UM_TREE_DRAW_ITEM, &CDlgFilmList::OnDrawItem);
    On(UM_TREE_CLICK, &CDlgFilmList::OnClick);
    On(UM_TREE_DBLCLICK, &CDlgFilmList::OnDoubleClick);
    On(UM_TREE_HOVER, &CDlgFilmList::OnHover);
    On(UM_TREE_HOVER_NONE, [this] {
        hovered_ = kTreeNone;
        info_->HidePopup();
    });
    On(UM_TREE_EXPANDING, &CDlgFilmList::OnExpanding);
    On(UM_TREE_RCLICK, &CDlgFilmList::OnRightClick);
    On(WM_MOUSEMOVE, [this](WParam, LParam l) { OnTreeMouseMove(l); });
    On(UM_SEARCH_TEXT, [] {});
    On(UM_SEARCH_START, [this](WParam w, LParam) {
        // A null keyword starts no search but still brings up the search view. The text is
        // converted to GBK before it reaches the loader.
        if (const auto* keyword = PointerFrom<const QString>(w))
            loader_->Search(Utf8ToGbk(keyword->toStdString().c_str()).c_str());
        ShowView(FilmListView::Search);
    });
    On(UM_SEARCH_SHOW, [this] { ShowView(FilmListView::Search); });
    for (unsigned m :
         {UM_PLAYLIST_FILTER, UM_PLAYLIST_ORDER, UM_PLAYLIST_OPEN, UM_PLAYLIST_CLEAR,
          UM_PLAYLIST_PUSHED, UM_PLAYLIST_ENDED, UM_PLAYLIST_NEXT, UM_PLAYLIST_RESUME}) {
        // Captures m by value, so each handler passes on its own message number after the loop has
        // moved on.
        On(m, [this, m](WParam w, LParam l) { store_->HandleMessage(m, w, l); });
    }
    On(UM_EXPLORER_CLOSE, [this] {
        // The flag stays off through later view changes, since ShowView does not touch it; WM_SIZE
        // is where it can come back on.
        stripShown_ = false;
        Layout();
    });
    On(WM_KEYDOWN, [this](WParam key, LParam) { OnKeyDown(key); });
    // Files from a file manager: the media files among them join the play list.
    DragAcceptFiles(*this);
    On(WM_DROPFILES, [this](WParam w, LParam) {
        if (const auto* files = PointerFrom<const DroppedFiles>(w))
            store_->AddDroppedFiles(files->paths);
    });
    OnCommand(kLibraryTabId, [this] { ShowView(FilmListView::Library); });
    OnCommand(kPlayListTabId, [this] { ShowView(FilmListView::PlayList); });
    OnTimer(kRenewTimer, [this] { loader_->RenewCatalogue(); });
    OnTimer(kReplayTimer, &CDlgFilmList::OnReplay);
    On(WM_SIZE, [this] {
        // Resizing brings back a closed strip, except while the play list is shown.
        stripShown_ = view_ != FilmListView::PlayList;
        Layout();
    });
    ShowView(FilmListView::Library);
    // 3,600,000 ms, so the catalogue renewal comes due after one hour.
    SetTimer(kRenewTimer, kRenewMs);
}

// Saves while the store and the window are still whole, then cuts the handle before the loader
// goes.
CDlgFilmList::~CDlgFilmList() {
    // The play list keeps the current filter; then no late notice may reach this window
    // while the loader stops and joins its workers.
    store_->SavePlayList();
    ReleaseHandle();
    // Reset by hand because members are destroyed in reverse order of declaration: left alone, the
    // loader would outlive the store and the mirrors.
    loader_.reset();
}

// Makes a tree in the panel's common look. It starts hidden, and ShowView later shows the one that
// belongs to the view.
CImgTreeCtrl* CDlgFilmList::MakeTree(int id) {
    auto* tree = new CImgTreeCtrl(this, id);
    tree->SetItemHeight(23);
    tree->SetTreeFont(SkinFont("宋体", 14));
    tree->SetBkColor(QColor(25, 25, 25));
    tree->SetTextColor(QColor(170, 170, 170));
    tree->ShowWindow(false);
    return tree;
}

// Gives null for an id that is neither of the two tabs.
CPictureButton* CDlgFilmList::Tab(int id) const {
    return id == kLibraryTabId ? libraryTab_ : id == kPlayListTabId ? playListTab_ : nullptr;
}

// Switches the visible children to the given view. The search view has no tab of its own, so both
// tabs are then unselected. Layout runs last because the positions depend on view_.
void CDlgFilmList::ShowView(FilmListView view) {
    view_ = view;
    libraryTab_->SetSelected(view == FilmListView::Library);
    playListTab_->SetSelected(view == FilmListView::PlayList);
    live_->ShowWindow(view == FilmListView::Library);
    search_->ShowWindow(view == FilmListView::Search);
    const bool list = view == FilmListView::PlayList;
    playList_->ShowWindow(list);
    filterBox_->ShowWindow(list);
    toolbar_->ShowWindow(list);
    if (list)
        info_->HidePopup();
    Layout();
}

void CDlgFilmList::Layout() {
    // Nothing is placed until all three trees exist.
    if (!live_ || !playList_ || !search_)
        return;
    // All rectangles come from this one calculation, so a change of size, view or strip flag needs
    // only another call of Layout.
    const FilmListLayout l = FilmListLayout::For(width(), height(), view_, stripShown_);
    searchBox_->MoveWindow(l.searchBox);
    libraryTab_->MoveWindow(l.libraryTab);
    playListTab_->MoveWindow(l.playListTab);
    live_->MoveWindow(l.liveTree);
    search_->MoveWindow(l.searchTree);
    filterBox_->MoveWindow(l.filterBox);
    playList_->MoveWindow(l.playListTree);
    toolbar_->MoveWindow(l.toolbar);
    PlaceStrip(l);
}

// Hiding the holder hides the strip inside it, so the strip itself is only moved.
void CDlgFilmList::PlaceStrip(const FilmListLayout& l) {
    stripHolder_->setGeometry(l.stripHolder);
    stripHolder_->setVisible(l.stripShown);
    if (strip_)
        strip_->MoveWindow(l.stripView);
}

// Takes over what the loader has finished and refreshes only what the returned changes name.
void CDlgFilmList::OnResults() {
    const CatalogueChanges changes = loader_->ApplyResults();
    if (changes.liveTree)
        liveMirror_->FromModel(loader_->LiveTree());
    if (changes.searchTree)
        searchMirror_->FromModel(loader_->SearchTree());
    if (changes.hint)
        searchBox_->SetHotSearchHint(QString::fromStdString(loader_->HotSearchHint()));
    // Failed loads only repaint the live tree here; its rows are rebuilt just when liveTree is
    // set.
    if (!changes.failedLoads.empty())
        live_->Invalidate();
}

// Finds the tree a message is about from the item alone. The first tree holding the item wins, so
// item values must not be shared between trees. Null means that no tree holds the row, and callers
// must check for it.
CImgTreeCtrl* CDlgFilmList::TreeOf(TreeItem item) const {
    for (CImgTreeCtrl* tree : {live_, playList_, search_})
        if (tree->Rows().Exists(item))
            return tree;
    return nullptr;
}

// Paints one row: w is the item, l points to the painter. The row's id leads to a play list entry
// or a catalogue node, and a row whose id is no longer found is left undrawn.
LResult CDlgFilmList::OnDrawItem(WParam w, LParam l) {
    const TreeItem item = w;
    auto* painter = PointerFrom<QPainter>(l);
    CImgTreeCtrl* tree = TreeOf(item);
    if (!painter || !tree)
        return 0;
    const std::uint64_t id = tree->Rows().Data(item);
    if (tree == playList_) {
        const PlayListEntry* entry = store_->Find(id);
        if (!entry)
            return 0;
        const QRect mark = rows_.DrawPlayListRow(*painter, *tree, item, *entry);
        // Only the selected row's mark is kept. OnClick and OnTreeMouseMove test the mouse against
        // this rectangle, so it is as fresh as that row's last paint.
        if (tree->GetSelectedItem() == item)
            deleteMark_ = mark;
        return 0;
    }
    const CatalogueModel& model = tree == live_ ? loader_->LiveTree() : loader_->SearchTree();
    if (const CatalogueNode* node = model.Find(id))
        rows_.DrawCatalogueRow(*painter, *tree, item, *node);
    return 0;
}

// Toggles the clicked row, then acts by tree: a live row opens its node in the loader, a play list
// row is selected or removed.
LResult CDlgFilmList::OnClick(WParam w, LParam) {
    const TreeItem item = w;
    CImgTreeCtrl* tree = TreeOf(item);
    if (!tree)
        return 0;
    // Must be read before the selection moves. A first click on an unselected row only selects it,
    // even on the spot of the delete mark; a second click on the mark removes it.
    const bool wasSelected = tree->GetSelectedItem() == item;
    tree->Expand(item, CImgTreeCtrl::ExpandAction::Toggle);
    tree->UpdateScrollBar(Qt::Vertical);
    if (tree == live_) {
        loader_->OpenNode(tree->Rows().Data(item));
        PostToParent(UM_PLAYER_KEYS, 1, 0);
    } else if (tree == playList_) {
        PostToParent(UM_PLAYER_KEYS, 1, 0);
        // Brought into play list tree coordinates, the ones deleteMark_ uses.
        const QPoint mouse = playList_->mapFromGlobal(CursorPos());
        PlayListEntry* entry = store_->Find(tree->Rows().Data(item));
        if (wasSelected && deleteMark_.contains(mouse) && entry) {
            store_->RemoveEntry(entry);
            // Leaves early, since the entry behind this row has just been removed and there is
            // nothing to select.
            return 1;
        }
        store_->Select(entry);
    }
    // Checked again because the loader and store calls above may have changed the rows.
    if (tree->Rows().Exists(item))
        tree->SelectItem(item);
    return 1;
}

// Changes the filter only when it is 1, setting it to 2; other values stay. The store and the
// filter box are told separately, so that both hold the same choice.
void CDlgFilmList::SwitchFilterToAll() {
    if (store_->Filter() != 1)
        return;
    store_->ChangeFilter(2);
    FilterShowsAll();
}

// Starts what was double-clicked. A play list row starts its own entry and leaves the filter
// alone. Rows of the other trees first switch the filter, then start a channel, library video or
// search hit; other node kinds start nothing.
LResult CDlgFilmList::OnDoubleClick(WParam w, LParam) {
    const TreeItem item = w;
    CImgTreeCtrl* tree = TreeOf(item);
    if (!tree)
        return 0;
    const std::uint64_t id = tree->Rows().Data(item);
    if (tree == playList_) {
        if (PlayListEntry* entry = store_->Find(id))
            store_->StartEntry(entry);
        return 0;
    }
    SwitchFilterToAll();
    PostToParent(UM_PLAYER_KEYS, 1, 0);
    if (tree == live_) {
        PostToParent(UM_USAGE_EVENT, 0, 1);
        const CatalogueNode* node = loader_->LiveTree().Find(id);
        if (node && node->kind == NodeKind::LiveChannel)
            StartChannel(id);
        if (node && node->kind == NodeKind::Video)
            PlayLibraryVideo(id);
    } else {
        PostToParent(UM_USAGE_EVENT, 0, 3);
        const CatalogueNode* node = loader_->SearchTree().Find(id);
        if (node && node->kind == NodeKind::SearchHit)
            PlaySearchHit(id);
    }
    return 0;
}

// Plays a live channel and sets up its replay. An id without a channel record does nothing.
void CDlgFilmList::StartChannel(NodeId channel) {
    const CatalogueNode* node = loader_->LiveTree().Find(channel);
    const auto* item = node ? node->As<ChannelItem>() : nullptr;
    if (!item)
        return;
    // A channel with a non-zero switchMode gets no replay, and the timer is stopped so that an
    // earlier channel cannot cut in. Otherwise the channel is remembered and the timer starts over
    // at 3,780,000 ms, which is 63 minutes.
    if (item->switchMode != 0) {
        KillTimer(kReplayTimer);
    } else {
        loader_->RememberChannel(channel);
        SetTimer(kReplayTimer, kReplayMs);
    }
    PostCopy(UM_PLAY, *item, kPlayKindChannel);
    store_->SetPlaySource(1);
}

// Looks the remembered channel up afresh, since the live tree may have been renewed since it was
// started. The kind is checked too, so an id that now names another sort of node is not played.
void CDlgFilmList::OnReplay() {
    const NodeId remembered = loader_->RememberedChannel();
    const CatalogueNode* node = loader_->LiveTree().Find(remembered);
    const auto* item =
        node && node->kind == NodeKind::LiveChannel ? node->As<ChannelItem>() : nullptr;
    if (!item)
        return;  // the channel is gone
    PostCopy(UM_PLAY, *item, kPlayKindChannel);
    store_->SetPlaySource(1);
}

// Collects the clicked video and, if it lies under a series, that series with all its videos, the
// clicked one included. The pick holds pointers into the loader's model, so it must be used before
// the model changes.
void CDlgFilmList::PlayLibraryVideo(NodeId video) {
    const CatalogueModel& model = loader_->LiveTree();
    const CatalogueNode* node = model.Find(video);
    PlayListStore::LibraryPick pick;
    pick.clicked = node ? node->As<PlayItem>() : nullptr;
    if (!pick.clicked)
        return;
    const CatalogueNode* parent = model.Find(model.Parent(video));
    // Under any other parent the group stays empty and the video is added alone.
    if (parent && parent->kind == NodeKind::Series) {
        pick.group = parent->As<SeriesInfo>();
        for (NodeId sibling : model.Children(model.Parent(video)))
            if (const CatalogueNode* s = model.Find(sibling))
                if (const auto* v = s->As<PlayItem>())
                    pick.groupVideos.push_back(v);
    }
    store_->AddFromLibrary(pick);
    // Saved right away, so the new entry does not depend on the save in the destructor.
    store_->SavePlayList();
}

// Works like PlayLibraryVideo, but on the search tree, with a search group in place of a series
// and its text as the group's name.
void CDlgFilmList::PlaySearchHit(NodeId hit) {
    const CatalogueModel& model = loader_->SearchTree();
    const CatalogueNode* node = model.Find(hit);
    PlayListStore::SearchPick pick;
    pick.clicked = node ? node->As<SearchHitInfo>() : nullptr;
    if (!pick.clicked)
        return;
    const NodeId parentId = model.Parent(hit);
    const CatalogueNode* parent = model.Find(parentId);
    // Declared outside the block because pick.groupText points into it; the text must live until
    // AddFromSearch returns.
    std::string groupText;
    if (parent && parent->kind == NodeKind::SearchGroup) {
        groupText = parent->Text();
        pick.groupText = groupText.c_str();
        for (NodeId sibling : model.Children(parentId))
            if (const CatalogueNode* s = model.Find(sibling))
                if (const auto* h = s->As<SearchHitInfo>())
                    pick.groupHits.push_back(h);
    }
    store_->AddFromSearch(pick);
    store_->SavePlayList();
}

// Shows the full title beside the cursor for long titles and hides the window for short ones.
void CDlgFilmList::OnHover(WParam w, LParam) {
    const TreeItem item = w;
    // Repeated hovers over the same row leave the open window where it is.
    if (item == hovered_ && info_->isVisible())
        return;
    hovered_ = item;
    CImgTreeCtrl* tree = TreeOf(item);
    if (!tree)
        return;
    // The title as shown: counted in characters, not in bytes of its record.
    const QString title = tree->Rows().Text(item);
    // With the limit of 21, a title of 20 characters hides the window and one of 21 shows it.
    if (title.size() >= kInfoTitleChars) {
        info_->ShowInfo(title, CursorPos() + kInfoOffset);
    } else {
        info_->HidePopup();
    }
}

// Loads a live node as it is about to expand. Items of the other trees fail the Exists test and
// need no loading.
void CDlgFilmList::OnExpanding(WParam w, LParam) {
    if (live_->Rows().Exists(w))
        loader_->OpenNode(live_->Rows().Data(w));
}

// Offers the menu in the library view only. A supplied runMenu replaces the built-in menu, and
// both give a command number, where 0 falls through and does nothing.
void CDlgFilmList::OnRightClick(WParam, LParam where) {
    if (view_ != FilmListView::Library)
        return;
    const QPoint at = mapToGlobal(QPoint(XFromLParam(where), YFromLParam(where)));
    int command = 0;
    if (options_.runMenu) {
        command = options_.runMenu(at);
    } else {
        CMorvaneMenu menu;
        menu.AppendItem(QString::fromUtf8("刷新"), kMenuRefresh);
        menu.AppendSeparator();
        menu.AppendItem(QString::fromUtf8("系统设置"), kMenuSettings);
        menu.MakeOwnerDrawn();
        command = menu.Run(at);
    }
    if (command == kMenuRefresh) {
        loader_->Refresh();
    } else if (command == kMenuSettings) {
        // Sent in the form of a button click, so the main window can handle it as if its own
        // settings button had been pressed.
        SendToParent(WM_COMMAND, MakeWParam(kSettingsCommand, BN_CLICKED), 0);
    }
}

// Shows the hand cursor over the selected row's delete mark.
void CDlgFilmList::OnTreeMouseMove(LParam where) {
    if (view_ != FilmListView::PlayList)
        return;
    // The message gives panel coordinates and the mark is kept in tree coordinates: with the tree
    // at (0, 100), panel point (50, 130) becomes (50, 30).
    const QPoint at = QPoint(XFromLParam(where), YFromLParam(where)) - playList_->pos();
    const bool overMark = !deleteMark_.isEmpty() && deleteMark_.contains(at);
    playList_->SetCursorShape(overMark ? Cursor::Hand : Cursor::Arrow);
}

CImgTreeCtrl* CDlgFilmList::CurrentTree() const {
    return view_ == FilmListView::Library ? live_ : view_ == FilmListView::PlayList ? playList_ : search_;
}

// Handles the arrows for the scroll bar and Delete for the play list. Delete needs both the play
// list view and a selected entry, so it cannot remove an entry while the list is hidden.
void CDlgFilmList::OnKeyDown(WParam key) {
    if (key == static_cast<WParam>(VK_UP) || key == static_cast<WParam>(VK_DOWN)) {
        // The trees keep their arrows; the bar of the shown tree follows wherever it is.
        CurrentTree()->UpdateScrollBar(Qt::Vertical);
    } else if (key == static_cast<WParam>(VK_DELETE) && view_ == FilmListView::PlayList &&
               store_->Selected()) {
        // Delete on a selected play list row removes it, as the clear choice's first row does.
        store_->RemoveOrClear(0);
    }
}

void CDlgFilmList::SetCurrentPlayItem(const PlayItem& item) {
    store_->SetCurrentItem(item);
}

std::string CDlgFilmList::ChooseMediaFile() {
    return OpenFileDialog(this, QString::fromUtf8(kMediaFileFilter));
}

// Posts a pointer to a private copy, so the caller's record may change or vanish before the parent
// reads it. The release is posted after the record and must stay so: posting A then B queues A,
// release, B, release, and each release frees the copy just handled. The receiver must not keep
// the pointer. As shared_ptr<void> the copies of different record types share one queue, each
// still destroyed as its own type.
template <class Record>
void CDlgFilmList::PostCopy(unsigned message, const Record& record, LParam l) {
    auto copy = std::make_shared<Record>(record);
    posted_.push_back(copy);
    PostToParent(message, PointerWParam(copy.get()), l);
    PostMessage(UM_RELEASE_POSTED);
}

void CDlgFilmList::Play(const PlayItem& item) {
    // The last argument tells the receiver which record type the bare pointer leads to;
    // PlayChannel passes the other kind.
    PostCopy(UM_PLAY, item, kPlayKindVideo);
}

void CDlgFilmList::PlayChannel(const ChannelItem& channel) {
    PostCopy(UM_PLAY, channel, kPlayKindChannel);
}

void CDlgFilmList::ShowInfoPage(int id, int kind) {
    PostToParent(UM_SHOW_INFO_PAGE, static_cast<WParam>(id), kind);
}

void CDlgFilmList::SwitchEndPanel(int endedByItself) {
    PostToParent(UM_SWITCH_END_PANEL, static_cast<WParam>(endedByItself), 0);
}

void CDlgFilmList::UsageEvent(int entry) {
    PostToParent(UM_USAGE_EVENT, 0, entry);
}

void CDlgFilmList::PlayerKeys(int enable) {
    PostToParent(UM_PLAYER_KEYS, static_cast<WParam>(enable), 0);
}

// Opens the entry's group first, so that its row can be selected and scrolled into view. The
// mirror must already hold the entry, because rows are found by key.
void CDlgFilmList::Select(const PlayListEntry& entry) {
    if (entry.group)
        playList_->Expand(playListMirror_->ItemOf(entry.group->key),
                          CImgTreeCtrl::ExpandAction::Expand);
    const TreeItem item = playListMirror_->ItemOf(entry.key);
    playList_->SelectItem(item);
    playList_->EnsureVisible(item);
}

void CDlgFilmList::FilterShowsAll() {
    // Sent rather than posted, so the box has handled it before the call returns.
    filterBox_->SendMessage(UM_FILTER_SHOW_ALL);
}

void CDlgFilmList::StopReplayTimer() {
    KillTimer(kReplayTimer);
}

// Refills the mirror from the complete entry list, so the store need not say what changed.
void CDlgFilmList::ListChanged() {
    if (playListMirror_)
        playListMirror_->FromPlayList(store_->Entries());
}

// The row itself stays, so a repaint is enough: OnDrawItem reads the entry from the store again.
void CDlgFilmList::EntryChanged(const PlayListEntry&) {
    playList_->Invalidate();
}
