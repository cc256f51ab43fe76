// The daily push "今日推荐": a borderless top-level window of 313 x 246 that loads up to five
// recommended programmes on a worker, draws them with the drawn control set, slides in at
// the bottom right of the work area and plays the one the viewer clicks.
// Use: if (CDlgPush::IsWanted()) { push = new CDlgPush(panel->Handle(), apiHost); push->OnInitDialog(); }
#pragma once

#include <QImage>
#include <QRect>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PushLayout.h"
#include "PushLoader.h"
#include "Window.h"

class CButtonDUI;
class CControlDUI;
class CImageDUI;
class CTextDUI;

namespace zavo {

// UI thread only; the loader thread only posts kLoadedMessage.
class CDlgPush : public Window {
    Q_OBJECT
public:
    static constexpr int kResourceId = 149;
    // Posted by the loader to the window when it finished.
    static constexpr unsigned kLoadedMessage = WM_USER + 149;
    static constexpr int kSlideStep = 10;      // pixels per frame
    static constexpr int kSlidePeriodMs = 16;  // one frame at 60 frames/s

    // Whether the push is wanted: "PUSH" of "MAIN" in Conf.ini, 1 when missing.
    static bool IsWanted();

    struct Options {
        PushLoadOptions load;  // apiHost needed; stamp made here when empty
        // The work area; null: the primary screen's available geometry.
        std::function<QRect()> workArea;
        // Whether top-level windows can be placed and raised; null: the platform's answer.
        std::function<bool()> canPlace;
        // True while popups must wait (the player is full screen); null: never.
        std::function<bool()> holdPopups;
    };
    // Content that arrives while popups wait is looked at again this often.
    static constexpr int kHoldRetryMs = 1000;

    // panel: where a clicked programme goes (WM_USER+72, the panel owns the record).
    // Ownerless, hidden, without a task-bar entry; never takes the focus.
    CDlgPush(WindowHandle panel, std::string apiHost);
    CDlgPush(WindowHandle panel, Options options);
    ~CDlgPush() override;

    // Places the window outside the screen, builds the elements and starts the loader.
    void OnInitDialog();

    const PushContent& Content() const { return content_; }
    const PushView& View() const { return view_; }
    const std::vector<CControlDUI*>& Elements() const { return elements_; }
    CTextDUI* TextElement(int index) const;
    CImageDUI* PictureElement() const;
    CButtonDUI* CloseElement() const;
    const char* Stamp() const { return stamp_; }
    // Whether the content arrived (the window has shown or is sliding in).
    bool HasContent() const { return hasContent_; }
    // Whether the loader ended (with or without a document).
    bool LoadEnded() const { return loader_ != nullptr && loader_->Finished(); }
    // Where the slide ends (the window's final top-left), valid once the content arrived.
    QPoint SlideTarget() const { return target_; }

protected:
    void OnPaint(QPainter& painter, const QRegion& dirty) override;

private:
    void CreateElements();
    void OnLoaded();
    void ApplyView();
    void SlideIn();
    void ShowWhenFree();
    void OnPress(WParam flags, LParam where);
    void OnMove(WParam flags, LParam where);
    void PlayPushedItem(int index);
    QRect WorkAreaNow() const;

    const WindowHandle panel_;
    Options options_;
    char stamp_[kStampSize] = {};
    std::vector<CControlDUI*> elements_;  // owned; deleted with the window
    std::unique_ptr<PushLoader> loader_;
    PushContent content_;
    PushView view_;
    QPoint target_;
    bool initialised_ = false;
    bool hasContent_ = false;
    bool closedByPress_ = false;  // the close element reported during the current press
};

}  // namespace zavo
