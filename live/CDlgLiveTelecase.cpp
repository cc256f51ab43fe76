/*
 * Connects the channel guide's model with a window: input messages become calls on model_, and
 * painting reads its state back. Finished requests come in through OnNotice, which decodes
 * pictures into pictures_ before the model hears of the tag; PaintRows only looks pictures up
 * there and reads no picture file. Scroll positions go both ways: OnBar carries a bar's position
 * into the model, UpdateBars the model's to the bars. Painting, tool tips and the timed refresh
 * share the clock secondsOfDay_.
 */
#include "CDlgLiveTelecase.h"

#include <unistd.h>

#include <QDateTime>
#include <QFontMetrics>
#include <QPainter>
#include <chrono>
#include <cmath>

#include "CMorvaneScrollBar2.h"
#include "ControlMessages.h"
#include "Folders.h"
#include "LiveLayout.h"
#include "LiveTexts.h"
#include "MainWindowMessages.h"
#include "MessageRouter.h"
#include "Painting.h"
#include "ProgramEnvironment.h"
#include "ServiceSettings.h"
#include "SkinImage.h"

namespace {

using zavo::kListTop;
using zavo::kRowHeight;

const QColor kBackground(0x13, 0x13, 0x13);
const QColor kOddRow(0x19, 0x19, 0x19);
// The fourth value is alpha, so the row's stripe shows through, and a row both hovered and
// selected gets the two tints on top of each other.
const QColor kHover(0xEF, 0x8B, 0x00, 0x46);
const QColor kSelected(0xEF, 0x8B, 0x00, 0x96);
const QColor kGrey(0xAA, 0xAA, 0xAB);
const QColor kTabFill(0x10, 0x10, 0x10);
const QColor kTabFrame(0x25, 0x25, 0x25);
const QColor kOrange(0xFF, 0x90, 0x00);
const QColor kHeader(0x2F, 0x2F, 0x2F);
const QColor kProgress(0xEF, 0x8B, 0x00);

constexpr int kNowColumn = 240;
constexpr int kNextColumn = 570;
// Counted in UTF-16 units, not pixels. PaintRows passes these limits to CutName and UpdateToolTip
// compares name lengths with them, so both have to use the same values.
constexpr int kNowCut = 20;
constexpr int kNextCut = 21;
constexpr int kProgressLeft = 240, kProgressRight = 540, kProgressDrop = 37;

QString Q(const std::u16string& s) {
    return QString::fromStdU16String(s);
}

// A steady clock does not jump when the system time is set, unlike LocalSecondsOfDay, so
// differences between two readings stay meaningful.
int64_t SteadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int LocalSecondsOfDay() {
    QTime t = QTime::currentTime();
    return t.msecsSinceStartOfDay() / 1000;
}

}  // namespace

CDlgLiveTelecase::CDlgLiveTelecase(QWidget* parent, zavo::WindowHandle mainWindow,
                                   std::function<void(const zavo::RequestJob&)> push)
    : Window(parent, Kind::Child, kDialogId),
      mainWindow_(mainWindow),
      model_([&] {
          // The ports capture this before pictures_ and secondsOfDay_ are constructed, because
          // model_ is declared ahead of them. The model may therefore not call loadPicture from
          // its own constructor; Start, which comes later, may.
          zavo::LiveGuidePorts ports;
          ports.self = Handle();
          ports.push = push ? std::move(push) : [](const zavo::RequestJob& j) { PushRequest(j); };
          ports.post = [this](unsigned m, zavo::WParam w, zavo::LParam l) {
              zavo::PostMessage(mainWindow_, m, w, l);
          };
          ports.loadPicture = [this](const std::string& path) { return LoadPicture(path); };
          ports.clockMs = SteadyMs;
          ports.apiHost = zavo::Settings().clientApiHost;
          ports.cacheFolder = GetCacheFolder();
          return ports;
      }()),
      secondsOfDay_(LocalSecondsOfDay) {
    SetBackgroundColor(kBackground);
    setFocusPolicy(Qt::ClickFocus);
    vbar_ = new CMorvaneScrollBar2(this, kVerticalBarId, Qt::Vertical);
    hbar_ = new CMorvaneScrollBar2(this, kHorizontalBarId, Qt::Horizontal);

    On(UM_REQUEST_DONE, &CDlgLiveTelecase::OnNotice);
    On(UM_SCROLLBAR2_POSITION, &CDlgLiveTelecase::OnBar);
    On(zavo::WM_SIZE, [this] { Layout(); });
    On(zavo::WM_MOUSEMOVE, [this](zavo::WParam, zavo::LParam l) {
        // TrackMouse is armed once per visit; WM_MOUSELEAVE clears tracking_, so the next move
        // into the window arms it again.
        if (!tracking_) {
            TrackMouse();
            tracking_ = true;
        }
        int x = zavo::XFromLParam(l), y = zavo::YFromLParam(l);
        if (model_.MoveAt(x, y))
            Repaint();
        UpdateToolTip(x, y);
    });
    On(zavo::WM_MOUSELEAVE, [this] {
        tracking_ = false;
        if (model_.Leave())
            Repaint();
    });
    On(zavo::WM_LBUTTONDOWN, [this](zavo::WParam, zavo::LParam l) {
        setFocus();
        if (model_.PressAt(zavo::XFromLParam(l), zavo::YFromLParam(l)))
            UpdateBars();
        Repaint();
    });
    On(zavo::WM_LBUTTONDBLCLK, [this](zavo::WParam, zavo::LParam l) {
        setFocus();
        model_.DoubleClickAt(zavo::XFromLParam(l), zavo::YFromLParam(l));
        Repaint();
    });
    On(zavo::WM_MOUSEWHEEL, &CDlgLiveTelecase::OnWheel);
    On(zavo::WM_KEYDOWN, &CDlgLiveTelecase::OnKey);
    On(zavo::WM_SETFOCUS, [this] { zavo::PostMessage(mainWindow_, UM_PLAYER_KEYS, 0, 0); });
    On(zavo::WM_SHOWWINDOW, [this](zavo::WParam shown, zavo::LParam) {
        if (shown)
            SetTimer(kProgressTimer, kProgressMs);
        else
            KillTimer(kProgressTimer);
    });
    OnTimer(kProgressTimer, [this] { OnTick(); });

    // Starts once UM_REQUEST_DONE has its handler and both bars exist, since a notice can lead to
    // UpdateBars and Layout, which use the bars without a null check.
    model_.Start();
    zavo::LoadSkinImage(zavo::SkinFile("skin/正在播放.png"), nowBadge_);
    zavo::LoadSkinImage(zavo::SkinFile("skin/即将播放.png"), nextBadge_);
}

CDlgLiveTelecase::~CDlgLiveTelecase() = default;

void CDlgLiveTelecase::ReadCategory(int i) {
    model_.ReadCategory(i);
    if (i == model_.Current()) {
        UpdateBars();
        Repaint();
    }
}

// Answers from pictures_ first, without looking at the disk, so a changed file is seen only after
// its entry is erased. Missing and Undecodable are kept apart because OnNotice deletes the file
// only for the second. Failures are not remembered: the next call tries the file again.
zavo::PictureLoad CDlgLiveTelecase::LoadPicture(const std::string& path) {
    if (pictures_.count(path) != 0)
        return zavo::PictureLoad::Loaded;
    if (::access(path.c_str(), F_OK) != 0)
        return zavo::PictureLoad::Missing;
    QImage image;
    if (!image.load(QString::fromStdString(path)) || image.isNull())
        return zavo::PictureLoad::Undecodable;
    pictures_[path] = image.scaled(30, 30, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return zavo::PictureLoad::Loaded;
}

// block is the address of a request tag that this window must free, so the text is copied first.
// The tag starts with its kind, where atoi stops at the first non-digit. Each tag goes on to the
// model, pictures included.
void CDlgLiveTelecase::OnNotice(zavo::WParam block, zavo::LParam) {
    if (block == 0)
        return;
    std::string tag(reinterpret_cast<const char*>(block));
    zavo::FreeRequestTag(block);
    int kind = std::atoi(tag.c_str());
    if (kind == 3) {
        // The rest after the third "_" is the local path.
        std::size_t at = 0;
        // Each round moves at just past the next "_", and later underscores stay in the path. For
        // "3_0_5_/tmp/a_b.png" at becomes 2, 4 and 6, which leaves "/tmp/a_b.png". With fewer than
        // three underscores at ends as npos and no picture is read.
        for (int i = 0; i < 3 && at != std::string::npos; ++i) {
            at = tag.find('_', at);
            if (at != std::string::npos)
                ++at;
        }
        if (at != std::string::npos) {
            std::string path = tag.substr(at);
            // Without the erase LoadPicture would answer Loaded from the old image and never
            // decode the new file.
            pictures_.erase(path);
            if (LoadPicture(path) == zavo::PictureLoad::Undecodable)
                ::unlink(path.c_str());  // an error page; asked for again at a later read
        }
    }
    if (model_.OnRequestDone(tag.c_str())) {
        UpdateBars();
        Layout();
    }
}

void CDlgLiveTelecase::Layout() {
    QRect r = GetClientRect();
    model_.SetViewSize(r.width(), r.height());
    vbar_->MoveWindow(r.width() - zavo::kGuideBarWidth, kListTop, zavo::kGuideBarWidth,
                      r.height() - 89);
    // Height 0 gives this bar no area on screen; it still holds the strip's range and takes the
    // wheel in OnWheel.
    hbar_->MoveWindow(0, zavo::kStripHeight, r.width(), 0);
    UpdateBars();
    Repaint();
}

// Copies the model's scroll state to both bars. The list's visible length is held at 0 in a window
// lower than 89 pixels: 60 - 89 = -29 becomes 0.
void CDlgLiveTelecase::UpdateBars() {
    QRect r = GetClientRect();
    vbar_->SetScrollBarRange(static_cast<float>(model_.ListScroll()),
                             static_cast<float>(std::max(0, r.height() - 89)),
                             static_cast<float>(model_.ListRange()));
    hbar_->SetScrollBarRange(static_cast<float>(model_.StripScroll()),
                             static_cast<float>(r.width()),
                             static_cast<float>(zavo::kTabWidth * model_.Tabs().size()));
}

void CDlgLiveTelecase::OnBar(zavo::WParam w, zavo::LParam l) {
    if (w == 0)
        return;
    float pos = *reinterpret_cast<const float*>(w);
    if (l == static_cast<zavo::LParam>(vbar_->Handle())) {
        model_.SetListScroll(pos);
        // The rows moved under a resting cursor without a mouse move, so the hovered row is worked
        // out again from the cursor's place.
        QPoint c = mapFromGlobal(QCursor::pos());
        model_.MoveAt(c.x(), c.y());
    } else if (l == static_cast<zavo::LParam>(hbar_->Handle())) {
        model_.SetStripScroll(pos);
    }
    Repaint();
}

void CDlgLiveTelecase::OnWheel(zavo::WParam w, zavo::LParam l) {
    // The wheel's own position (screen coordinates), not wherever the cursor is now.
    int y = mapFromGlobal(QPoint(zavo::XFromLParam(l), zavo::YFromLParam(l))).y();
    int delta = zavo::WheelDelta(w);
    int action = delta > 0 ? CMorvaneScrollBar2::kLineBack : CMorvaneScrollBar2::kLineForward;
    // A turn shorter than a full notch of 120 still moves one line: 40 / 120 = 0 becomes 1, while
    // -360 gives 3 steps forward.
    int notches = std::max(1, std::abs(delta) / 120);
    CMorvaneScrollBar2* bar = nullptr;
    if (y <= zavo::kStripHeight)
        bar = hbar_;
    else if (y > kListTop && y <= height() - zavo::kBottomBand)
        bar = vbar_;
    if (bar == nullptr)
        return;
    for (int i = 0; i < notches; ++i) bar->MoveThumb(action);
}

void CDlgLiveTelecase::OnKey(zavo::WParam key, zavo::LParam) {
    // Whole rows that fit, and at least one, so that the page keys still move the selection in a
    // very low window.
    int page = std::max(1, (height() - 89) / kRowHeight);
    switch (static_cast<int>(key)) {
        case zavo::VK_UP:
            model_.MoveSelection(-1);
            break;
        case zavo::VK_DOWN:
            model_.MoveSelection(1);
            break;
        case zavo::VK_PRIOR:
            model_.MoveSelection(-page);
            break;
        case zavo::VK_NEXT:
            model_.MoveSelection(page);
            break;
        case zavo::VK_HOME:
            model_.SelectEdge(false);
            break;
        case zavo::VK_END:
            model_.SelectEdge(true);
            break;
        case zavo::VK_RETURN:
            model_.PlaySelected();
            break;
        case zavo::VK_LEFT:
            model_.SelectCategory(model_.Current() - 1);
            break;
        case zavo::VK_RIGHT:
            model_.SelectCategory(model_.Current() + 1);
            break;
        // VK_F1 + 4 is F5. Without tabs there is no category whose channels could be asked for, so
        // the categories are requested first.
        case zavo::VK_F1 + 4:
            if (model_.Tabs().empty())
                model_.RequestCategories();
            else
                model_.RequestChannels(model_.Current());
            break;
        default:
            return;
    }
    UpdateBars();
    Repaint();
}

void CDlgLiveTelecase::OnTick() {
    model_.Refresh(secondsOfDay_());
    Repaint();
}

void CDlgLiveTelecase::UpdateToolTip(int x, int y) {
    const auto* ch = model_.CurrentChannels();
    int row = model_.Hovered();
    QString tip;
    if (ch != nullptr && row >= 0 && row < static_cast<int>(ch->size()) && y >= zavo::kHoverTop) {
        const zavo::GuideChannel& c = (*ch)[row];
        const zavo::ShownProgramme shown = zavo::ShowProgramme(c, secondsOfDay_());
        if (x >= kNextColumn && shown.nextName.size() > kNextCut) {
            tip = Q(shown.nextName);
        } else if (x >= kNowColumn && x < kNextColumn && shown.nowName.size() > kNowCut) {
            tip = Q(shown.nowName);
        } else if (x < kNowColumn) {
            // A channel name wider than its column is clipped there.
            QFontMetrics fm(zavo::SkinFont("宋体", 13));
            int label = fm.horizontalAdvance(QStringLiteral("电视台"));
            // The same width PaintRows gives the title: if label measures 39 pixels, 240 - 30 - 39
            // = 171 remain.
            if (fm.horizontalAdvance(Q(c.title)) > kNowColumn - 30 - label)
                tip = Q(c.title);
        }
    }
    if (toolTip() != tip)
        SetToolTipText(tip);
}

void CDlgLiveTelecase::PaintRows(QPainter& p, int width) {
    const auto* ch = model_.CurrentChannels();
    if (ch == nullptr)
        return;
    QFont rowFont = zavo::SkinFont("宋体", 13);
    QFontMetrics fm(rowFont);
    int label = fm.horizontalAdvance(QStringLiteral("电视台"));
    int clock = secondsOfDay_();
    double scroll = model_.ListScroll();
    for (int n = 0; n < static_cast<int>(ch->size()); ++n) {
        int top = static_cast<int>(std::lround(kListTop + kRowHeight * n - scroll));
        // Rows outside the window are skipped. Rows partly above kListTop are still painted, and
        // OnPaint covers the overlap afterwards.
        if (top + kRowHeight < kListTop - kRowHeight || top > height())
            continue;
        QRect row(0, top, width, kRowHeight);
        p.fillRect(row, n % 2 == 0 ? kBackground : kOddRow);
        if (n == model_.Hovered())
            p.fillRect(row, kHover);
        if (n == model_.Selected())
            p.fillRect(row, kSelected);
        const zavo::GuideChannel& c = (*ch)[n];
        if (c.pic[0] != '\0') {
            // The key must be the same path LoadPicture stored. A picture not yet decoded leaves
            // its place empty until a later paint.
            auto it = pictures_.find(model_.PicturePath(c.pic));
            if (it != pictures_.end())
                p.drawImage(QRect(30, top + 5, 30, 30), it->second);
        }
        zavo::DrawTextIn(p, QRect(30 + label, top, kNowColumn - 30 - label, kRowHeight), Q(c.title),
                         rowFont, kGrey, Qt::AlignLeft | Qt::AlignVCenter);
        const zavo::ShownProgramme shown = zavo::ShowProgramme(c, clock);
        // Draws one programme: the badge, then the time, then the name starting where the measured
        // time ends. With neither time nor name the badge is left out too.
        auto column = [&](int badgeX, int timeX, const QImage& badge, const std::u16string& time,
                          const std::u16string& name, std::size_t cut) {
            if (time.empty() && name.empty())
                return;
            QSize bs = zavo::LogicalSize(badge);
            zavo::DrawImage(p, QPoint(badgeX, top + (kRowHeight - bs.height()) / 2), badge);
            QString text = Q(time);
            int x = timeX + label;
            zavo::DrawTextIn(p, QRect(x, top, 400, kRowHeight), text, rowFont, kGrey,
                             Qt::AlignLeft | Qt::AlignVCenter);
            x += fm.horizontalAdvance(text);
            zavo::DrawTextIn(p, QRect(x, top, 400, kRowHeight), Q(zavo::CutName(name, cut)),
                             rowFont, kGrey, Qt::AlignLeft | Qt::AlignVCenter);
        };
        column(kNowColumn, 225, nowBadge_, shown.nowTime, shown.nowName, kNowCut);
        column(kNextColumn, 555, nextBadge_, shown.nextTime, shown.nextName, kNextCut);
        // A negative progress means no bar. Otherwise the track is 540 - 240 = 300 pixels wide,
        // and a progress of 0.25 fills 75 of them, up to x = 315.
        if (shown.progress >= 0) {
            int w =
                static_cast<int>(std::lround((kProgressRight - kProgressLeft) * shown.progress));
            p.fillRect(QRect(kProgressLeft, top + kProgressDrop, kProgressRight - kProgressLeft, 2),
                       kHeader);
            p.fillRect(QRect(kProgressLeft, top + kProgressDrop, w, 2), kProgress);
        }
    }
}

void CDlgLiveTelecase::OnPaint(QPainter& p, const QRegion&) {
    QRect r = GetClientRect();
    int width = r.width();
    p.fillRect(r, kBackground);
    // PaintRows sets no clip, so the order matters: the rows come first, and the strip, header and
    // bottom band are painted over whatever of them reaches those areas.
    PaintRows(p, width);
    const auto& tabs = model_.Tabs();
    if (!tabs.empty()) {
        p.fillRect(QRect(0, 0, width, zavo::kStripHeight), kBackground);
        int origin = zavo::StripOrigin(width, static_cast<int>(tabs.size()));
        QFont tabFont = zavo::SkinFont("宋体", 14);
        for (int j = 0; j < static_cast<int>(tabs.size()); ++j) {
            int x =
                static_cast<int>(std::lround(origin - model_.StripScroll() + zavo::kTabWidth * j));
            bool current = j == model_.Current();
            if (current) {
                p.fillRect(QRect(x, 2, zavo::kTabWidth, 27), kTabFill);
                p.setPen(kTabFrame);
                // drawRect with a one-pixel pen covers one pixel more than the given size, hence
                // the - 1: the frame is 64 by 26.
                p.drawRect(QRect(x, 1, 64 - 1, 26 - 1));
            }
            zavo::DrawTextIn(p, QRect(x, 7, zavo::kTabWidth, 20), Q(tabs[j].category.title),
                             tabFont, current ? kOrange : QColor(Qt::white),
                             Qt::AlignHCenter | Qt::AlignTop);
        }
    }
    p.fillRect(QRect(0, zavo::kStripHeight, width, 36), kHeader);
    QFont head = zavo::SkinFont("宋体", 14, true);
    const struct {
        int x;
        const char* text;
    } kHeads[] = {{30, "电视台"}, {kNowColumn, "正在播放"}, {kNextColumn, "即将播放"}};
    for (const auto& h : kHeads)
        zavo::DrawTextIn(p, QRect(h.x, 40, 200, 20), QString::fromUtf8(h.text), head, kGrey,
                         Qt::AlignLeft | Qt::AlignTop);
    p.fillRect(QRect(0, r.height() - zavo::kBottomBand, width, zavo::kBottomBand), kBackground);
}
