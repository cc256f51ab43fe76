#include "CDlgPush.h"

#include <QImageReader>
#include <QPainter>

#include "CButtonDUI.h"
#include "CImageDUI.h"
#include "CTextDUI.h"
#include "ControlMessages.h"
#include "DebugLog.h"
#include "FilmListMessages.h"
#include "Folders.h"
#include "IniFile.h"
#include "MessageRouter.h"
#include "PlayRecords.h"
#include "ProgramEnvironment.h"
#include "RecordText.h"
#include "WorkArea.h"

namespace zavo {
namespace {

const QColor kWhite(255, 255, 255);
const QColor kGrey(170, 170, 170);
const QColor kFlagNew(241, 141, 0);
const QColor kFlagHot(230, 0, 0);
const QColor kFlagOther(25, 165, 215);
constexpr qreal kFontPoints = 9;
constexpr unsigned kHoldTimer = 1;

struct TextStyle {
    bool bold;
    QColor colour;
};

// The looks of a text element by its place in the list.
TextStyle StyleOf(int index) {
    switch (index) {
        case kPushHeading:
        case kPushTitle:
            return {true, kWhite};
        case kPushDescFirst:
        case kPushDescSecond:
            return {false, kGrey};
        default:
            break;
    }
    switch ((index - 7) % 6) {
        case kPushRowCategory:
            return {true, kGrey};
        case kPushRowFlagNew:
            return {false, kFlagNew};
        case kPushRowFlagHot:
            return {false, kFlagHot};
        case kPushRowFlagOther:
            return {false, kFlagOther};
        default:
            return {false, kGrey};
    }
}

QRect ToQRect(const PushRect& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

bool PictureDecodes(const char* path) {
    QImageReader reader(QString::fromUtf8(path));
    return reader.canRead() && !reader.read().isNull();
}

}  // namespace

bool CDlgPush::IsWanted() {
    const std::string conf = GetConfIniPath();
    return IniReadInt("MAIN", "PUSH", 1, conf) != 0;
}

CDlgPush::CDlgPush(WindowHandle panel, std::string apiHost)
    : CDlgPush(panel, [&] {
          Options o;
          o.load.apiHost = std::move(apiHost);
          return o;
      }()) {}

CDlgPush::CDlgPush(WindowHandle panel, Options options)
    : Window(nullptr, Kind::Tool, kResourceId), panel_(panel), options_(std::move(options)) {
    // The hour stamp of the window object: the document it reads is that hour's.
    MakeStamp(StampPrecision::Hour, stamp_);
    if (options_.load.stamp.empty())
        options_.load.stamp = stamp_;
    else
        CopyText(stamp_, options_.load.stamp.c_str());
    if (!options_.load.pictureDecodes)
        options_.load.pictureDecodes = PictureDecodes;
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    SetBackgroundColor(kWhite);
    resize(kPushWidth, kPushHeight);
    view_ = InitialPushView();

    On(kLoadedMessage, [this] { OnLoaded(); });
    OnTimer(kHoldTimer, [this] { ShowWhenFree(); });
    On(WM_MOUSEMOVE, &CDlgPush::OnMove);
    On(WM_LBUTTONDOWN, &CDlgPush::OnPress);
    On(WM_LBUTTONUP, [this](WParam w, LParam l) { ForwardDuiMouse(elements_, WM_LBUTTONUP, w, l); });
    On(WM_MOUSELEAVE, [this](WParam w, LParam l) {
        ForwardDuiMouse(elements_, WM_MOUSELEAVE, w, l);
        SetCursorShape(Cursor::Arrow);
    });
    On(UM_DUI_NOTICE, [this](WParam w, LParam) {
        const auto* notice = PointerFrom<DuiNotice>(w);
        if (notice == nullptr || notice->element != elements_[kPushClose] ||
            std::string(notice->name != nullptr ? notice->name : "") != "ButtonClick")
            return;
        closedByPress_ = true;
        CloseElement()->SetState(CButtonDUI::kNormal);
        InvalidateRect(ToQRect(view_.rects[kPushClose]));
        ShowWindow(false);
    });
    // The window system's close request hides it like the close element.
    On(WM_CLOSE, [this] { ShowWindow(false); });
}

CDlgPush::~CDlgPush() {
    // The loader only posts; once the handle is gone its notice is dropped.
    ReleaseHandle();
    loader_.reset();
    for (CControlDUI* e : elements_) delete e;
}

void CDlgPush::OnInitDialog() {
    if (initialised_)
        return;
    initialised_ = true;
    // Outside the visible area until the content is there.
    const QRect area = WorkAreaNow();
    MoveWindow(area.x() + area.width(), area.y() + area.height(), kPushWidth, kPushHeight);
    CreateElements();
    const WindowHandle self = Handle();
    loader_ = std::make_unique<PushLoader>(options_.load, [self] {
        zavo::PostMessage(self, kLoadedMessage, 0, 0);
    });
    loader_->Start();
}

void CDlgPush::CreateElements() {
    auto* background = new CImageDUI(this, kPushBackground);
    background->SetImageFile(SkinFile(QStringLiteral("skin/Push推送_背景.png")));
    elements_.push_back(background);
    auto* close = new CButtonDUI(this, kPushClose);
    const QString normal = SkinFile(QStringLiteral("skin/关闭.png"));
    const QString hovered = SkinFile(QStringLiteral("skin/关闭-选中.png"));
    close->SetButtonImages(normal, hovered, hovered, normal);
    elements_.push_back(close);
    for (int i = kPushHeading; i < kPushElementCount; ++i) {
        if (i == kPushPicture) {
            elements_.push_back(new CImageDUI(this, i));
            continue;
        }
        auto* text = new CTextDUI(this, i);
        const TextStyle style = StyleOf(i);
        text->SetTextFont(QStringLiteral("新宋体"), kFontPoints, style.bold ? 1 : 0);
        text->SetTextColor(style.colour);
        text->SetHorizontalAlignment(Qt::AlignLeft);
        elements_.push_back(text);
    }
    ApplyView();
}

CTextDUI* CDlgPush::TextElement(int index) const {
    if (index < 0 || index >= static_cast<int>(elements_.size()))
        return nullptr;
    return dynamic_cast<CTextDUI*>(elements_[index]);
}

CImageDUI* CDlgPush::PictureElement() const {
    return elements_.size() > kPushPicture ? static_cast<CImageDUI*>(elements_[kPushPicture])
                                           : nullptr;
}

CButtonDUI* CDlgPush::CloseElement() const {
    return elements_.size() > kPushClose ? static_cast<CButtonDUI*>(elements_[kPushClose])
                                         : nullptr;
}

void CDlgPush::ApplyView() {
    for (int i = 0; i < static_cast<int>(elements_.size()); ++i) {
        elements_[i]->SetRect(ToQRect(view_.rects[i]));
        if (CTextDUI* text = TextElement(i))
            text->SetText(QString::fromUtf8(view_.texts[i].c_str()));
    }
    Invalidate();
}

void CDlgPush::OnLoaded() {
    if (hasContent_ || loader_ == nullptr || !loader_->Finished())
        return;
    if (!loader_->Loaded()) {
        DebugLog("push: no document from the service and no usable older copy");
        return;  // never shown
    }
    hasContent_ = true;
    content_ = loader_->Content();
    view_ = BuildPushView(content_);
    // An undecodable picture leaves the element without an image; the texts still show.
    if (!view_.picture.empty())
        PictureElement()->SetImageFile(QString::fromUtf8(view_.picture.c_str()));
    ApplyView();
    ShowWhenFree();
}

void CDlgPush::ShowWhenFree() {
    if (options_.holdPopups && options_.holdPopups()) {
        if (!HasTimer(kHoldTimer))
            SetTimer(kHoldTimer, kHoldRetryMs);
        return;
    }
    KillTimer(kHoldTimer);
    SlideIn();
}

QRect CDlgPush::WorkAreaNow() const {
    return options_.workArea ? options_.workArea() : WorkArea(nullptr);
}

void CDlgPush::SlideIn() {
    const bool canPlace = options_.canPlace ? options_.canPlace() : CanPlaceTopLevelWindows();
    if (!canPlace) {
        // The compositor places top-level windows (native Wayland): show where it puts us.
        target_ = QPoint();
        ShowWindow(true);
        return;
    }
    const QRect area = WorkAreaNow();
    const int left = area.x() + area.width() - kPushWidth;
    const int bottom = area.y() + area.height();
    target_ = QPoint(left, bottom - kPushHeight);
    MoveWindow(left, bottom, kPushWidth, kPushHeight);
    SetTopMost(true);
    ShowWindow(true);
    SlideWindow(this, target_, kSlideStep, kSlidePeriodMs);
}

void CDlgPush::OnMove(WParam flags, LParam where) {
    ForwardDuiMouse(elements_, WM_MOUSEMOVE, flags, where);
    TrackMouse();
    const bool hand = PushItemAt(view_, XFromLParam(where), YFromLParam(where)) >= 0;
    SetCursorShape(hand ? Cursor::Hand : Cursor::Arrow);
}

void CDlgPush::OnPress(WParam flags, LParam where) {
    closedByPress_ = false;
    ForwardDuiMouse(elements_, WM_LBUTTONDOWN, flags, where);
    if (closedByPress_)
        return;  // the close element took it: no move, no play
    const int x = XFromLParam(where);
    const int y = YFromLParam(where);
    if (y < kPushDragBandHeight) {
        BeginCaptionDrag();
        return;
    }
    const int item = PushItemAt(view_, x, y);
    if (item >= 0)
        PlayPushedItem(item);
}

void CDlgPush::PlayPushedItem(int index) {
    if (index < 0 || index >= content_.count || !IsWindow(panel_))
        return;
    const PushItem& pushed = content_.items[index];
    auto item = std::make_unique<::PlayItem>();
    *item = ::PlayItem{};
    CopyUtf8AsGbk(item->title, pushed.title);
    CopyText(item->url, pushed.url);
    // The panel owns the record from here on.
    zavo::SendMessage(panel_, UM_PLAYLIST_PUSHED, PointerWParam(item.release()), 0);
}

void CDlgPush::OnPaint(QPainter& painter, const QRegion& dirty) {
    DrawDuiElements(painter, elements_, dirty);
}

}  // namespace zavo
