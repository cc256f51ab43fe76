/*
 * Paints the end-of-play panel and feeds PlayEndRecModel, which holds the list, page and hover
 * state. The input handlers pass coordinates to the model and ask for a repaint. The model reaches
 * back through the ports built in the constructor: it queues requests, posts to the main window
 * and has LoadPicture decode files. Finished requests arrive as UM_REQUEST_DONE, and OnPaint draws
 * from the model and the decoded pictures.
 */
#include "CDlgPlayEndRec.h"

#include <unistd.h>

#include <QCursor>
#include <QPainter>
#include <QToolTip>

#include "Folders.h"
#include "LiveTexts.h"
#include "MessageRouter.h"
#include "Painting.h"
#include "ProgramEnvironment.h"
#include "ServiceSettings.h"
#include "SkinImage.h"
#include "StrCoding.h"

namespace {

using zavo::EndRecZones;

const QColor kGrey(0xA0, 0xA0, 0xA0);
const QColor kOrange(0xFF, 0x90, 0x00);
const QColor kLine(0x29, 0x29, 0x29);
const QColor kWhite(0xFF, 0xFF, 0xFF);

constexpr int kPictureWidth = 128, kPictureHeight = 72;
constexpr int kTextLeft = 163;
constexpr std::size_t kTitleLine = 13;    // units per line of an item's title
constexpr std::size_t kCurrentLine = 10;  // units per line of the current video's title
constexpr int kCurrentLeft = 383;
constexpr int kReplayIconLeft = 428, kReplayIconTop = 193;

QString Q(const std::u16string& s) {
    return QString::fromStdU16String(s);
}

// Text with its top-left corner at (x, y).
void TextAt(QPainter& p, int x, int y, const QString& text, const QFont& font,
            const QColor& color) {
    // The 2000-pixel width keeps the rectangle from limiting a line. The height comes from
    // pixelSize(), which Qt gives as -1 for a font set in points, so fonts must be sized in
    // pixels: 15 px makes 23.
    zavo::DrawTextIn(p, QRect(x, y, 2000, font.pixelSize() + 8), text, font, color,
                     Qt::AlignLeft | Qt::AlignTop);
}

// Needs a zero-terminated string, since the length is taken with strlen.
std::u16string FromGbk(const char* gbk) {
    std::string utf8;
    StrCoding().GbkToUtf8(gbk, static_cast<int>(std::strlen(gbk)), utf8);
    return QString::fromStdString(utf8).toStdU16String();
}

}  // namespace

CDlgPlayEndRec::CDlgPlayEndRec(QWidget* parent, zavo::WindowHandle mainWindow,
                               std::function<void(const zavo::RequestJob&)> push,
                               std::string apiHost)
    : Window(parent, Kind::Child, kDialogId),
      mainWindow_(mainWindow),
      model_([&] {
          // Runs at once inside the initializer list, so it may move out of push and apiHost.
          // Handle() works here because the Window base is already built.
          zavo::PlayEndRecPorts ports;
          ports.self = Handle();
          ports.push = push ? std::move(push) : [](const zavo::RequestJob& j) { PushRequest(j); };
          ports.post = [this](unsigned m, zavo::WParam w, zavo::LParam l) {
              zavo::PostMessage(mainWindow_, m, w, l);
          };
          // The model knows pictures only by path and result; the decoded images stay in
          // pictures_.
          ports.loadPicture = [this](const std::string& path, bool fresh) {
              return LoadPicture(path, fresh);
          };
          ports.apiHost = apiHost.empty() ? zavo::Settings().clientApiHost : std::move(apiHost);
          ports.cacheFolder = GetCacheFolder();
          return ports;
      }()) {
    SetBackgroundColor(Qt::black);
    zavo::LoadSkinImage(zavo::SkinFile("skin/选中的圆形.png"), dotCurrent_);
    zavo::LoadSkinImage(zavo::SkinFile("skin/未被选中圆形.png"), dotOther_);
    zavo::LoadSkinImage(zavo::SkinFile("skin/重播图标.png"), replayIcon_);
    zavo::LoadSkinImage(zavo::SkinFile("skin/重播背景.png"), replayBack_);
    // The model tests the pointer against the replay button, so it must learn the size at which
    // the background is drawn.
    const QSize back = zavo::LogicalSize(replayBack_);
    model_.SetReplaySize(back.width(), back.height());

    // All handlers are registered before Start() below, so that no notice for this window finds
    // them absent.
    On(UM_REQUEST_DONE, &CDlgPlayEndRec::OnNotice);
    On(zavo::WM_SIZE, [this] {
        model_.SetViewWidth(width());
        Invalidate();
    });
    On(zavo::WM_MOUSEMOVE, [this](zavo::WParam, zavo::LParam l) {
        if (!tracking_) {
            // Leave tracking is asked for once per visit; WM_MOUSELEAVE resets the flag so that
            // the next move asks again.
            TrackMouse();
            tracking_ = true;
        }
        OnMove(zavo::XFromLParam(l), zavo::YFromLParam(l));
    });
    On(zavo::WM_MOUSELEAVE, [this] {
        tracking_ = false;
        KillTimer(kToolTipTimer);
        QToolTip::hideText();
        // With tip_ cleared, coming back to the same row counts as a new tip in UpdateToolTip and
        // starts the delay again.
        tip_.clear();
        if (model_.Leave())
            Invalidate();
    });
    On(zavo::WM_LBUTTONDOWN, [this](zavo::WParam, zavo::LParam l) {
        const int x = zavo::XFromLParam(l), y = zavo::YFromLParam(l);
        if (model_.PressAt(x, y))
            OnMove(x, y);  // another page lies under the pointer now
        Invalidate();
    });
    On(zavo::WM_MOUSEWHEEL, [this](zavo::WParam w, zavo::LParam) {
        const int delta = zavo::WheelDelta(w);
        // Only the direction counts: a delta of 240 is one step, as 120 is, and -120 is one step
        // the other way.
        if (model_.Wheel(delta > 0 ? 1 : delta < 0 ? -1 : 0)) {
            // The page has changed under a resting pointer, so the hover state is worked out again
            // from the cursor's present position.
            const QPoint at = mapFromGlobal(QCursor::pos());
            OnMove(at.x(), at.y());
            Invalidate();
        }
    });
    OnTimer(kToolTipTimer, [this] {
        // Killed first to make the repeating timer fire once per tip.
        KillTimer(kToolTipTimer);
        if (!tip_.isEmpty())
            QToolTip::showText(QCursor::pos(), tip_, this);
    });

    model_.SetViewWidth(width());
    model_.Start();
}

CDlgPlayEndRec::~CDlgPlayEndRec() = default;

void CDlgPlayEndRec::RequestRelated(const PlayItem& video) {
    model_.RequestRelated(video);
    Invalidate();
}

// Answers from pictures_ unless a fresh read is asked for. Missing and Undecodable are kept apart
// so that the model can treat an absent file and a bad one differently.
zavo::EndRecPicture CDlgPlayEndRec::LoadPicture(const std::string& path, bool fresh) {
    if (!fresh && pictures_.count(path) != 0)
        return zavo::EndRecPicture::Loaded;
    // Dropped before the read, so a failed reload leaves no old picture behind for OnPaint.
    pictures_.erase(path);
    if (::access(path.c_str(), F_OK) != 0)
        return zavo::EndRecPicture::Missing;
    QImage image;
    if (!image.load(QString::fromStdString(path)) || image.isNull())
        return zavo::EndRecPicture::Undecodable;
    // Scaled once here, without keeping the proportions, to the exact size OnPaint draws.
    pictures_[path] = image.scaled(kPictureWidth, kPictureHeight, Qt::IgnoreAspectRatio,
                                   Qt::SmoothTransformation);
    return zavo::EndRecPicture::Loaded;
}

void CDlgPlayEndRec::OnNotice(zavo::WParam block, zavo::LParam) {
    if (block == 0)
        return;
    // The message carries ownership of the tag block: it is copied, then freed here, and must not
    // be touched afterwards.
    const std::string tag(reinterpret_cast<const char*>(block));
    zavo::FreeRequestTag(block);
    if (model_.OnRequestDone(tag.c_str())) {
        // The row under a still pointer may hold another item after the request.
        UpdateToolTip();
        Invalidate();
    }
}

void CDlgPlayEndRec::OnMove(int x, int y) {
    SetCursorShape(model_.OverHand(x, y) ? Cursor::Hand : Cursor::Arrow);
    // The cursor shape is set on every move, but the tip and the repaint wait for a change of the
    // hovered element.
    if (model_.MoveAt(x, y)) {
        UpdateToolTip();
        Invalidate();
    }
}

void CDlgPlayEndRec::UpdateToolTip() {
    QString tip;
    const int hovered = model_.Hovered();
    if (const zavo::EndRecItem* e = model_.RowItem(hovered)) {
        // A title is cut when it exceeds two lines of 13 units: 26 units need no tip, 27 do.
        if (e->title.size() > 2 * kTitleLine)
            tip = Q(e->title);
    }
    // An unchanged tip leaves the running delay or the visible tip alone.
    if (tip == tip_)
        return;
    tip_ = tip;
    QToolTip::hideText();
    if (tip_.isEmpty())
        KillTimer(kToolTipTimer);
    else
        SetTimer(kToolTipTimer, kToolTipDelayMs);
}

void CDlgPlayEndRec::OnPaint(QPainter& p, const QRegion&) {
    p.fillRect(rect(), Qt::black);
    const QFont header = zavo::SkinFont("宋体", 14);
    const QFont title = zavo::SkinFont("宋体", 15);
    const QFont count = zavo::SkinFont("宋体", 12);
    const QFont current = zavo::SkinFont("宋体", 13, true);
    TextAt(p, 30, 37, QStringLiteral("相关视频:"), header, kGrey);

    for (int r = 0; r < EndRecZones::kRowsPerPage; ++r) {
        const zavo::EndRecItem* e = model_.RowItem(r);
        if (e == nullptr)
            continue;
        const int y = EndRecZones::kListTop + EndRecZones::kRowStep * r;
        const bool hot = model_.Hovered() == r;
        auto picture = pictures_.find(e->picturePath);
        // A row whose picture is not held still gets its texts; the picture's place stays black.
        if (!e->picturePath.empty() && picture != pictures_.end())
            p.drawImage(QRect(EndRecZones::kListLeft, y, kPictureWidth, kPictureHeight),
                        picture->second);
        const auto lines = zavo::WrapTitle(e->title, kTitleLine);
        TextAt(p, kTextLeft, y, Q(lines.first), title, hot ? kOrange : kWhite);
        if (!lines.second.empty())
            TextAt(p, kTextLeft, y + 16, Q(lines.second), title, hot ? kOrange : kWhite);
        TextAt(p, kTextLeft, y + 53, Q(zavo::PlayCountText(e->hot)), count,
               hot ? kOrange : kGrey);
    }

    p.setPen(QPen(kLine, 1));
    p.drawLine(368, EndRecZones::kListTop, 368, EndRecZones::kListBottom);

    TextAt(p, kCurrentLeft, 112, QStringLiteral("当前播放："), count, kWhite);
    // The current title is a GBK string, unlike the items' UTF-16 titles, and is converted at each
    // paint.
    const auto now = zavo::WrapTitle(FromGbk(model_.CurrentVideo().title), kCurrentLine);
    TextAt(p, kCurrentLeft, 134, Q(now.first), current, kWhite);
    if (!now.second.empty())
        TextAt(p, kCurrentLeft, 149, Q(now.second), current, kWhite);

    zavo::DrawImage(p, QPoint(EndRecZones::kReplayLeft, EndRecZones::kReplayTop), replayBack_);
    zavo::DrawImage(p, QPoint(kReplayIconLeft, kReplayIconTop), replayIcon_);
    // The caption follows the height of the background: an image 60 high puts it at 258.
    const int replayTextTop = 198 + zavo::LogicalSize(replayBack_).height();
    TextAt(p, kReplayIconLeft, replayTextTop, QStringLiteral("重播"), title,
           model_.Hovered() == zavo::PlayEndRecModel::kHoverReplay ? kOrange : kWhite);

    const int x0 = model_.DotsX0();
    for (int i = 0; i < model_.PageCount(); ++i) {
        const QImage& dot = i == model_.Page() ? dotCurrent_ : dotOther_;
        zavo::DrawImageStretched(p,
                                 QRect(x0 + EndRecZones::kDotStep * i, EndRecZones::kDotsTop,
                                       EndRecZones::kDotSize, EndRecZones::kDotSize),
                                 dot);
    }
}
