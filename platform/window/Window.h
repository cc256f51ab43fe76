// The base of every window of both programs: a QWidget with an integer handle, a message
// table, timers by id, control ids, and the input, placement and layering calls skinned
// windows need. See README.md in this folder for how to write a window.
#pragma once

#include <QPoint>
#include <QRegion>
#include <QWidget>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <type_traits>
#include <unordered_map>

#include "MessageRouter.h"
#include "Messages.h"

class QTimer;

namespace zavo {

// Threads: a Window and everything it owns belong to the UI thread. A worker thread never
// calls a member of a Window; it uses the free functions IsWindow, SendMessage and
// PostMessage (MessageRouter.h) with the window's Handle().
class Window : public QWidget {
    Q_OBJECT
public:
    enum class Kind {
        Child,     // inside its parent's client area, clipped by it
        Popup,     // borderless top-level window; owned by parent when one is given
        Tool,      // borderless top-level window without a task bar entry
        TopLevel,  // borderless top-level window with a task bar entry (main windows)
    };
    enum class Cursor {
        Arrow,
        Hand,
        Hidden,
        SizeWE,
        SizeNS,
        SizeNWSE,
        SizeNESW,  // over the resizing bands of a borderless window
    };

    // parent may be any QWidget; controlId 0 means none.
    explicit Window(QWidget* parent = nullptr, Kind kind = Kind::Child, int controlId = 0);
    ~Window() override;

    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The handle other code uses to reach this window; valid until destruction.
    WindowHandle Handle() const { return handle_; }
    // Ends the handle early: IsWindow turns false, later messages are dropped and workers
    // waiting in SendMessage get 0 at once. Call it first in a destructor that waits for a
    // worker thread which may send to this window.
    void ReleaseHandle();
    Kind WindowKind() const { return kind_; }
    // The nearest ancestor that is a Window (the owner for pop-ups), or null.
    Window* ParentWindow() const;
    WindowHandle ParentHandle() const;

    // ---- Messages -------------------------------------------------------------------------
    // The message table. Handlers may be member functions or callables with one of the
    // shapes  R (WParam, LParam)  or  R ()  where R is void or convertible to LResult.
    //     On(UM_PLAY, &CZavoDlg::OnPlay);
    //     On(WM_LBUTTONDOWN, [this](WParam, LParam l) { Press(XFromLParam(l)); });
    //     OnCommand(1005, &CZavoDlg::OnCloseButton);     // WM_COMMAND from control 1005
    //     OnTimer(1, &CDlgPlayer::OnTick);               // WM_TIMER with id 1
    // A later entry for the same message replaces the earlier one.
    template <class F>
    void On(unsigned message, F handler) {
        handlers_[message] = Adapt(std::move(handler));
    }
    template <class F>
    void OnCommand(int controlId, F handler) {
        commands_[controlId] = Adapt(std::move(handler));
    }
    template <class F>
    void OnTimer(unsigned timerId, F handler) {
        timerHandlers_[timerId] = Adapt(std::move(handler));
    }
    bool Handles(unsigned message) const;

    // Runs the handler of the message at once (UI thread): the table entry, else
    // DefWindowProc. Override only to intercept every message.
    virtual LResult WindowProc(unsigned message, WParam wParam, LParam lParam);
    // What a message without a table entry does; the base answers 0, except that a
    // child window passes WM_MOUSEWHEEL on to its parent window (which may scroll).
    virtual LResult DefWindowProc(unsigned message, WParam wParam, LParam lParam);

    LResult SendMessage(unsigned message, WParam wParam = 0, LParam lParam = 0);
    bool PostMessage(unsigned message, WParam wParam = 0, LParam lParam = 0);
    // SendMessage to ParentWindow(); 0 without one.
    LResult SendToParent(unsigned message, WParam wParam = 0, LParam lParam = 0);
    bool PostToParent(unsigned message, WParam wParam = 0, LParam lParam = 0);

    // ---- Timers ---------------------------------------------------------------------------
    // Starts or restarts the repeating timer `id`; each period delivers WM_TIMER (id).
    // Periods below 10 ms are raised to 10 ms.
    void SetTimer(unsigned id, int periodMs);
    void KillTimer(unsigned id);
    bool HasTimer(unsigned id) const;
    // The period of the running timer `id` in ms (after the 10 ms floor), or -1 when none runs.
    int TimerPeriod(unsigned id) const;

    // ---- Children -------------------------------------------------------------------------
    int ControlId() const;
    void SetControlId(int id);
    // Control ids of plain Qt widgets (an edit box, a label) placed in a window.
    static void SetControlIdOf(QWidget* widget, int id);
    static int ControlIdOf(const QWidget* widget);
    // The child with that control id (searching through plain QWidget containers, not into
    // other Windows), or null.
    QWidget* GetDlgItem(int id) const;
    template <class T>
    T* Item(int id) const {
        return dynamic_cast<T*>(GetDlgItem(id));
    }
    // Sends WM_COMMAND (id, notice) with this window's handle to the parent window.
    void NotifyCommand(unsigned notice = BN_CLICKED);

    // ---- Placement ------------------------------------------------------------------------
    // Client coordinates of the parent for child windows, screen coordinates for top-level
    // ones.
    void MoveWindow(int x, int y, int width, int height);
    void MoveWindow(const QRect& rect) {
        MoveWindow(rect.x(), rect.y(), rect.width(), rect.height());
    }
    void ShowWindow(bool show);
    bool IsWindowVisible() const { return isVisible(); }
    QRect GetClientRect() const { return rect(); }
    QRect GetWindowRect() const;  // screen coordinates
    void BringToTop();            // above its siblings (or other windows)
    void SendToBottom();
    void SetTopMost(bool topMost);
    bool IsTopMost() const;
    // Text of the window: the title of a top-level window, the label of a control.
    void SetWindowText(const QString& text);
    QString GetWindowText() const { return windowTitle(); }

    // ---- Look -----------------------------------------------------------------------------
    // Constant opacity, 255 opaque: whole top-level windows through the window system, child
    // windows (overlays over the video) composed by Qt over their siblings.
    void SetLayeredAlpha(int alpha);
    int LayeredAlpha() const { return layeredAlpha_; }
    // A top-level window whose pixels carry their own alpha (needs a compositor on X11).
    void SetPerPixelAlpha(bool on);
    // Fill the client area with this colour before OnPaint; invalid colour: no fill, the
    // parent shows through (the default for child windows).
    void SetBackgroundColor(const QColor& color);
    void Invalidate() { update(); }
    void InvalidateRect(const QRect& rect) { update(rect); }
    void UpdateWindow() { repaint(); }

    // ---- Input ----------------------------------------------------------------------------
    void SetCapture();
    void ReleaseCapture();
    bool HasCapture() const { return capturing_; }
    // Asks for one WM_MOUSELEAVE when the pointer next leaves, and, when hoverMs >= 0, one
    // WM_MOUSEHOVER after the pointer stays that long. Called again, it re-arms both.
    void TrackMouse(int hoverMs = -1);
    void SetCursorShape(Cursor cursor);
    // Whether the pointer (CursorPos(), InputFilter.h) lies over this visible window.
    bool IsPointerOver() const;
    // Key presses of these virtual keys, aimed at this window or any widget inside it, are
    // dropped before anyone sees them (Enter, Escape, Space in most skinned windows).
    void SwallowKeys(std::initializer_list<int> virtualKeys);
    bool SwallowsKey(int virtualKey) const { return swallowed_.count(virtualKey) != 0; }
    // Key presses of these keys aimed inside this window reach its widgets even when a
    // window around it swallows them (an edit's Enter inside a panel that swallows Enter).
    void KeepKeys(std::initializer_list<int> virtualKeys) {
        kept_.insert(virtualKeys.begin(), virtualKeys.end());
    }
    bool KeepsKey(int virtualKey) const { return kept_.count(virtualKey) != 0; }
    // From a WM_LBUTTONDOWN handler: the press moves the top-level window as a caption
    // would, until the button is released.
    void BeginCaptionDrag();
    // From a WM_LBUTTONDOWN handler: the press resizes the top-level window from `edges`
    // (never below its minimumSize()) until the button is released.
    void BeginEdgeResize(Qt::Edges edges);
    // Ignore the mouse: presses go to whatever lies beneath.
    void SetMouseTransparent(bool on);
    void SetToolTipText(const QString& text) { setToolTip(text); }
    // The colours of every tooltip of the program (the skin uses black with red text).
    static void SetToolTipColors(const QColor& background, const QColor& text);

protected:
    // Paint the client area. Qt double-buffers: everything drawn here reaches the screen
    // in one step. `dirty` is the region being repainted.
    virtual void OnPaint(QPainter& painter, const QRegion& dirty);

    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    using Handler = std::function<LResult(WParam, LParam)>;

    template <class F>
    Handler Adapt(F f) {
        if constexpr (std::is_member_function_pointer_v<F>) {
            return AdaptMember(f);
        } else if constexpr (std::is_invocable_v<F, WParam, LParam>) {
            return [f = std::move(f)](WParam w, LParam l) -> LResult {
                if constexpr (std::is_void_v<std::invoke_result_t<F, WParam, LParam>>) {
                    f(w, l);
                    return 0;
                } else {
                    return static_cast<LResult>(f(w, l));
                }
            };
        } else {
            static_assert(std::is_invocable_v<F>, "handler takes (WParam, LParam) or ()");
            return [f = std::move(f)](WParam, LParam) -> LResult {
                if constexpr (std::is_void_v<std::invoke_result_t<F>>) {
                    f();
                    return 0;
                } else {
                    return static_cast<LResult>(f());
                }
            };
        }
    }
    template <class W, class R>
    Handler AdaptMember(R (W::*f)(WParam, LParam)) {
        W* self = static_cast<W*>(this);
        return Adapt([self, f](WParam w, LParam l) { return (self->*f)(w, l); });
    }
    template <class W, class R>
    Handler AdaptMember(R (W::*f)()) {
        W* self = static_cast<W*>(this);
        return Adapt([self, f]() { return (self->*f)(); });
    }

    bool DeliverMouse(QEvent* event);
    bool DeliverKey(QEvent* event);
    void SendSizeIfChanged();
    void FollowEdgeResize();

    WindowHandle handle_ = 0;
    Kind kind_;
    std::unordered_map<unsigned, Handler> handlers_;
    std::unordered_map<int, Handler> commands_;
    std::unordered_map<unsigned, Handler> timerHandlers_;
    std::map<unsigned, QTimer*> timers_;  // children of this window
    std::set<int> swallowed_;
    std::set<int> kept_;
    QColor background_;
    QSize sentSize_{-1, -1};  // the size the last WM_SIZE reported
    int layeredAlpha_ = 255;
    bool capturing_ = false;
    bool trackLeave_ = false;
    QTimer* hoverTimer_ = nullptr;
    bool captionDrag_ = false;
    bool wheelUnclaimed_ = false;  // the last wheel found no handler here or in a parent window
    Qt::Edges resizeEdges_;  // edges followed by a manual resize, none when not resizing
    QRect resizeOrigin_;     // top-level geometry at the press that began it
    QPoint dragPointer_;     // screen position of the press that began a caption drag
    QPoint dragOrigin_;      // top-level window position at that press
    QPoint lastPointer_;     // screen position of the last mouse event delivered
};

}  // namespace zavo
