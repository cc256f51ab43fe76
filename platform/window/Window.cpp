/*
 * Gives a QWidget a Win32-style message interface. Qt events arrive in event() and the paint,
 * resize, move and close overrides, and most turn into WM_ messages for WindowProc, which tries
 * its handler tables and then DefWindowProc. Controls report to the nearest Window above them by
 * calling its WindowProc directly, while posted messages travel by the handle the constructor
 * registers. The pointer position, capture and drag state live on between events, so the drag
 * methods expect a mouse event to have come first.
 */
#include "Window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>

#include "InputFilter.h"

namespace zavo {

namespace {

const char kControlIdProperty[] = "zavoControlId";

// Popup is a plain frameless window and not Qt::Popup, so Qt does not grab the mouse for it or
// close it on a click outside. Tool windows stay above their parent.
Qt::WindowFlags FlagsFor(Window::Kind kind) {
    switch (kind) {
        case Window::Kind::Child:
            return Qt::Widget;
        case Window::Kind::Popup:
            return Qt::Window | Qt::FramelessWindowHint;
        case Window::Kind::Tool:
            return Qt::Tool | Qt::FramelessWindowHint;
        case Window::Kind::TopLevel:
            return Qt::Window | Qt::FramelessWindowHint;
    }
    return Qt::Widget;
}

WParam MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    WParam flags = 0;
    if (buttons & Qt::LeftButton)
        flags |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        flags |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        flags |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        flags |= MK_CONTROL;
    return flags;
}

// Picks a column by button and a row by event type; a type that is neither press nor release
// counts as a double click. Other buttons give 0, which DeliverMouse takes as no message.
unsigned ButtonMessage(QEvent::Type type, Qt::MouseButton button) {
    static const unsigned kLeft[] = {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK};
    static const unsigned kRight[] = {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK};
    static const unsigned kMiddle[] = {WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK};
    const int row = type == QEvent::MouseButtonPress     ? 0
                    : type == QEvent::MouseButtonRelease ? 1
                                                         : 2;
    switch (button) {
        case Qt::LeftButton:
            return kLeft[row];
        case Qt::RightButton:
            return kRight[row];
        case Qt::MiddleButton:
            return kMiddle[row];
        default:
            return 0;
    }
}

}  // namespace

Window::Window(QWidget* parent, Kind kind, int controlId)
    : QWidget(parent, FlagsFor(kind)), kind_(kind) {
    InputFilter::Install();
    // The handle is the address for posted messages and the sender value in NotifyCommand, so it
    // has to exist before either is used.
    handle_ = MessageRouter::Instance().Register(this);
    setMouseTracking(true);  // moves without a button arrive too, as WM_MOUSEMOVE
    if (controlId != 0) {
        SetControlId(controlId);
    }
}

Window::~Window() {
    // Unregistered first: from here on messages to this handle are dropped.
    MessageRouter::Instance().Unregister(handle_);
    for (auto& [id, timer] : timers_) {
        timer->stop();
    }
    if (capturing_) {
        releaseMouse();
    }
}

// Gives the handle up before destruction. The destructor unregisters the same handle again, so
// Unregister has to accept one that is already gone.
void Window::ReleaseHandle() { MessageRouter::Instance().Unregister(handle_); }

// Plain QWidget containers between a control and its Window are skipped. The walk does not stop at
// a top-level window, so an owned dialog finds its owner.
Window* Window::ParentWindow() const {
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* window = dynamic_cast<Window*>(w)) {
            return window;
        }
    }
    return nullptr;
}

WindowHandle Window::ParentHandle() const {
    Window* parent = ParentWindow();
    return parent ? parent->Handle() : 0;
}

// Looks at the general table only: a command or timer id with its own entry does not make this
// true for WM_COMMAND or WM_TIMER.
bool Window::Handles(unsigned message) const {
    return handlers_.count(message) != 0;
}

LResult Window::WindowProc(unsigned message, WParam wParam, LParam lParam) {
    // Copies: a handler may replace its own table entry while it runs.
    if (message == WM_COMMAND) {
        // The low word is the control id. A command from control 7 runs commands_[7] if there is
        // one; otherwise it falls through to a general WM_COMMAND entry, and then to
        // DefWindowProc. Timers follow the same order by timer id.
        if (auto it = commands_.find(static_cast<int>(LoWord(wParam))); it != commands_.end()) {
            Handler handler = it->second;
            return handler(wParam, lParam);
        }
    } else if (message == WM_TIMER) {
        if (auto it = timerHandlers_.find(static_cast<unsigned>(wParam));
            it != timerHandlers_.end()) {
            Handler handler = it->second;
            return handler(wParam, lParam);
        }
    }
    if (auto it = handlers_.find(message); it != handlers_.end()) {
        Handler handler = it->second;
        return handler(wParam, lParam);
    }
    return DefWindowProc(message, wParam, lParam);
}

LResult Window::DefWindowProc(unsigned message, WParam wParam, LParam lParam) {
    if (message == WM_MOUSEWHEEL && !isWindow()) {
        // A wheel over a control (a button, a scroll bar) scrolls what holds it.
        if (Window* parent = ParentWindow()) {
            // The wheel position is in screen coordinates, so it can go up through the parents
            // unchanged until a handler takes it or a top-level window ends the climb.
            return parent->WindowProc(message, wParam, lParam);
        }
        // Set when a child has no Window above it to pass the wheel to. event() clears the flag
        // before each wheel and then uses it to decide whether to accept the event.
        wheelUnclaimed_ = true;
    }
    return 0;
}

LResult Window::SendMessage(unsigned message, WParam wParam, LParam lParam) {
    // Runs the handler before returning, on the caller's stack. PostMessage goes through the
    // handle instead.
    return WindowProc(message, wParam, lParam);
}

bool Window::PostMessage(unsigned message, WParam wParam, LParam lParam) {
    return zavo::PostMessage(handle_, message, wParam, lParam);
}

LResult Window::SendToParent(unsigned message, WParam wParam, LParam lParam) {
    Window* parent = ParentWindow();
    return parent ? parent->WindowProc(message, wParam, lParam) : 0;
}

bool Window::PostToParent(unsigned message, WParam wParam, LParam lParam) {
    return zavo::PostMessage(ParentHandle(), message, wParam, lParam);
}

void Window::SetTimer(unsigned id, int periodMs) {
    // A new id gets an empty slot here, filled through the reference. A known id keeps its QTimer
    // and is restarted with the new period, so there is one timer per id.
    QTimer*& timer = timers_[id];
    if (!timer) {
        timer = new QTimer(this);
        timer->setTimerType(Qt::PreciseTimer);
        connect(timer, &QTimer::timeout, this, [this, id] {
            // Only an id still in the table may fire, so nothing is delivered after KillTimer.
            if (HasTimer(id)) {
                WindowProc(WM_TIMER, id, 0);
            }
        });
    }
    // Periods under 10 ms are raised to 10, and TimerPeriod then reports 10.
    timer->start(std::max(periodMs, 10));
}

void Window::KillTimer(unsigned id) {
    auto it = timers_.find(id);
    if (it == timers_.end()) {
        return;
    }
    it->second->stop();
    // A handler may kill its own timer while that timer's signal is still running, so deletion
    // waits for the event loop.
    it->second->deleteLater();
    timers_.erase(it);
}

bool Window::HasTimer(unsigned id) const {
    return timers_.count(id) != 0;
}

int Window::TimerPeriod(unsigned id) const {
    auto it = timers_.find(id);
    return it == timers_.end() ? -1 : it->second->interval();
}

int Window::ControlId() const {
    return ControlIdOf(this);
}

void Window::SetControlId(int id) {
    SetControlIdOf(this, id);
}

// The id is a dynamic property, so a plain Qt widget can carry one as well as a Window. A widget
// without the property reads as 0, which therefore means "no id".
void Window::SetControlIdOf(QWidget* widget, int id) {
    if (widget) {
        widget->setProperty(kControlIdProperty, id);
    }
}

int Window::ControlIdOf(const QWidget* widget) {
    return widget ? widget->property(kControlIdProperty).toInt() : 0;
}

QWidget* Window::GetDlgItem(int id) const {
    // Widgets without an id also read as 0, so a search for 0 would return the first of them.
    if (id == 0) {
        return nullptr;
    }
    // Breadth-first through plain containers; another Window's children are its own.
    QList<QWidget*> level = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    while (!level.isEmpty()) {
        QList<QWidget*> next;
        for (QWidget* child : level) {
            if (child->property(kControlIdProperty).toInt() == id) {
                return child;
            }
            // A nested Window can itself be the match, but its children are not searched. Going
            // level by level means that with duplicate ids the one nearest to this window wins.
            if (!dynamic_cast<Window*>(child) && !child->isWindow()) {
                next += child->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
            }
        }
        level = next;
    }
    return nullptr;
}

void Window::NotifyCommand(unsigned notice) {
    // The id goes in the low word, where the parent's WindowProc looks it up, and the notice in
    // the high word. The parent's handler has finished when this returns.
    SendToParent(WM_COMMAND, MakeWParam(ControlId(), static_cast<int>(notice)),
                 static_cast<LParam>(handle_));
}

void Window::MoveWindow(int x, int y, int width, int height) {
    // Negative sizes from layout arithmetic become 0.
    setGeometry(x, y, std::max(width, 0), std::max(height, 0));
    if (!isVisible()) {
        SendSizeIfChanged();  // Qt defers resize events of hidden widgets; layouts may not wait
    }
}

void Window::SendSizeIfChanged() {
    if (sentSize_ == size()) {
        return;
    }
    // Stored before the message goes out, so a WM_SIZE handler that sets the same size again does
    // not recurse. It also keeps the resize event Qt delivers on showing from repeating a size
    // MoveWindow has already sent.
    sentSize_ = size();
    WindowProc(WM_SIZE, 0, MakeLParam(width(), height()));
}

void Window::ShowWindow(bool show) {
    setVisible(show);
}

QRect Window::GetWindowRect() const {
    return QRect(mapToGlobal(QPoint(0, 0)), size());
}

void Window::BringToTop() {
    raise();
    if (isWindow()) {
        activateWindow();
    }
}

void Window::SendToBottom() {
    lower();
}

void Window::SetTopMost(bool topMost) {
    // Setting a flag hides the window and rebuilds the native one, so an unchanged state returns
    // early.
    if (!isWindow() || IsTopMost() == topMost) {
        return;
    }
    const bool wasVisible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, topMost);
    if (wasVisible) {
        show();  // changing flags re-creates the native window hidden
    }
}

bool Window::IsTopMost() const {
    return windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

void Window::SetWindowText(const QString& text) {
    setWindowTitle(text);
    update();
}

void Window::SetLayeredAlpha(int alpha) {
    layeredAlpha_ = std::clamp(alpha, 0, 255);
    // Window opacity works only for top-level windows; a child needs a graphics effect. Alpha 128
    // gives 128 / 255, about 0.5, either way.
    if (isWindow()) {
        setWindowOpacity(layeredAlpha_ / 255.0);
        return;
    }
    if (layeredAlpha_ == 255) {
        // A fully opaque child drops the effect, which Qt deletes, and so paints directly again
        // instead of through an offscreen image.
        setGraphicsEffect(nullptr);
        return;
    }
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(this);
        setGraphicsEffect(effect);
    }
    effect->setOpacity(layeredAlpha_ / 255.0);
}

void Window::SetPerPixelAlpha(bool on) {
    if (isWindow()) {
        // Set this before the window is first shown, as the native surface gets its alpha channel
        // when it is created.
        setAttribute(Qt::WA_TranslucentBackground, on);
    }
}

void Window::SetBackgroundColor(const QColor& color) {
    // An invalid colour turns the fill in paintEvent off.
    background_ = color;
    update();
}

void Window::SetCapture() {
    if (capturing_) {
        return;
    }
    capturing_ = true;
    // Qt lets only visible widgets grab the mouse. For a hidden one the flag alone is set, and the
    // Show event does the grab; ReleaseCapture before then cancels it.
    if (isVisible()) {
        grabMouse();
    }
}

void Window::ReleaseCapture() {
    if (!capturing_) {
        return;
    }
    capturing_ = false;
    releaseMouse();
}

void Window::TrackMouse(int hoverMs) {
    // Asks for one WM_MOUSELEAVE, after which it has to be asked for again. A negative hoverMs
    // asks for nothing more.
    trackLeave_ = true;
    if (hoverMs < 0) {
        return;
    }
    if (!hoverTimer_) {
        hoverTimer_ = new QTimer(this);
        hoverTimer_->setSingleShot(true);
        connect(hoverTimer_, &QTimer::timeout, this, [this] {
            // The timer may fire after the pointer has moved, so the last known screen position is
            // mapped now and the hover is dropped if it lies outside.
            const QPoint at = mapFromGlobal(lastPointer_);
            if (rect().contains(at)) {
                WindowProc(
                    WM_MOUSEHOVER,
                    MouseFlags(QApplication::mouseButtons(), QApplication::keyboardModifiers()),
                    MakeLParam(at.x(), at.y()));
            }
        });
    }
    // Each call restarts the wait; mouse moves alone do not.
    hoverTimer_->start(std::max(hoverMs, 1));
}

void Window::SetCursorShape(Cursor cursor) {
    switch (cursor) {
        case Cursor::Arrow:
            setCursor(Qt::ArrowCursor);
            break;
        case Cursor::Hand:
            setCursor(Qt::PointingHandCursor);
            break;
        case Cursor::Hidden:
            setCursor(Qt::BlankCursor);
            break;
        case Cursor::SizeWE:
            setCursor(Qt::SizeHorCursor);
            break;
        case Cursor::SizeNS:
            setCursor(Qt::SizeVerCursor);
            break;
        case Cursor::SizeNWSE:
            setCursor(Qt::SizeFDiagCursor);
            break;
        case Cursor::SizeNESW:
            setCursor(Qt::SizeBDiagCursor);
            break;
    }
}

bool Window::IsPointerOver() const {
    // Tests the rectangle only, so a window lying on top of this one does not change the answer.
    return isVisible() && rect().contains(mapFromGlobal(CursorPos()));
}

void Window::SwallowKeys(std::initializer_list<int> virtualKeys) {
    swallowed_.insert(virtualKeys.begin(), virtualKeys.end());
}

void Window::BeginCaptionDrag() {
    QWidget* top = window();
    // A successful startSystemMove hands the whole drag to the window system, so no drag state may
    // be set here.
    if (QWindow* native = top->windowHandle(); native && native->startSystemMove()) {
        return;
    }
    // The window system cannot move it for us (offscreen, some X11 setups): follow the
    // pointer ourselves until the button is released.
    captionDrag_ = true;
    // Start pointer and start position are kept together; DeliverMouse works out each new position
    // from them, so steps do not add up rounding or lag.
    dragPointer_ = lastPointer_;
    dragOrigin_ = top->pos();
}

void Window::BeginEdgeResize(Qt::Edges edges) {
    QWidget* top = window();
    // With no edge given there is nothing to resize, and empty resizeEdges_ is also how
    // DeliverMouse knows that no resize is running.
    if (edges == Qt::Edges() ||
        (top->windowHandle() && top->windowHandle()->startSystemResize(edges))) {
        return;
    }
    // As for the caption drag: follow the pointer ourselves, within the minimum size.
    resizeEdges_ = edges;
    dragPointer_ = lastPointer_;
    resizeOrigin_ = top->geometry();
}

// Works from the geometry at the start of the drag and moves only the chosen edges, so the
// opposite ones stay put. With x 100, width 300 and minimum width 200, right() is 399 and the left
// edge stops at 399 + 1 - 200 = 200, even if the pointer asks for 250.
void Window::FollowEdgeResize() {
    QWidget* top = window();
    const QPoint d = lastPointer_ - dragPointer_;
    QRect r = resizeOrigin_;
    const QSize least = top->minimumSize();
    if (resizeEdges_ & Qt::LeftEdge)
        r.setLeft(std::min(r.left() + d.x(), r.right() + 1 - least.width()));
    if (resizeEdges_ & Qt::RightEdge)
        r.setRight(std::max(r.right() + d.x(), r.left() - 1 + least.width()));
    if (resizeEdges_ & Qt::TopEdge)
        r.setTop(std::min(r.top() + d.y(), r.bottom() + 1 - least.height()));
    if (resizeEdges_ & Qt::BottomEdge)
        r.setBottom(std::max(r.bottom() + d.y(), r.top() - 1 + least.height()));
    top->setGeometry(r);
}

void Window::SetToolTipColors(const QColor& background, const QColor& text) {
    // The tooltip palette belongs to the whole program, so this changes the tips of all windows.
    // It starts from the current palette to keep the other roles.
    QPalette palette = QToolTip::palette();
    palette.setColor(QPalette::ToolTipBase, background);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::WindowText, text);
    QToolTip::setPalette(palette);
}

void Window::SetMouseTransparent(bool on) {
    setAttribute(Qt::WA_TransparentForMouseEvents, on);
}

void Window::OnPaint(QPainter& painter, const QRegion& dirty) {}

void Window::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    if (background_.isValid()) {
        // Fills the whole rectangle; Qt clips the painter to the part being repainted. OnPaint
        // then draws on top with the same painter.
        painter.fillRect(rect(), background_);
    }
    OnPaint(painter, event->region());
}

void Window::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    SendSizeIfChanged();
}

void Window::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    // For a child the position is relative to its parent, for a top-level window to the screen.
    WindowProc(WM_MOVE, 0, MakeLParam(x(), y()));
}

void Window::closeEvent(QCloseEvent* event) {
    // The window system's close button or Alt+F4: a window with a WM_CLOSE entry decides
    // itself (hide to the tray, end a dialog); a modal dialog ends its run; others close.
    if (Handles(WM_CLOSE)) {
        // Refused first, so that Qt leaves the window open whatever the handler does; closing is
        // then up to the handler.
        event->ignore();
        WindowProc(WM_CLOSE, 0, 0);
    } else if (DefWindowProc(WM_CLOSE, 0, 0) != 0) {
        event->ignore();
    } else {
        event->accept();
    }
}

bool Window::DeliverMouse(QEvent* event) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint at = mouse->position().toPoint();
    // Updated before any message goes out, because drags started from a handler and the hover
    // timer read it.
    lastPointer_ = mouse->globalPosition().toPoint();
    const WParam flags = MouseFlags(mouse->buttons(), mouse->modifiers());
    const LParam where = MakeLParam(at.x(), at.y());
    if (event->type() == QEvent::MouseMove) {
        if (captionDrag_) {
            if (mouse->buttons() & Qt::LeftButton) {
                // Start position plus total pointer travel: a window from (200, 100), pointer from
                // (250, 110) to (300, 130), goes to (250, 120).
                window()->move(dragOrigin_ + lastPointer_ - dragPointer_);
            } else {
                // A move without the left button means the release went elsewhere, so the drag
                // ends here instead of sticking to the pointer.
                captionDrag_ = false;
            }
        }
        if (resizeEdges_ != Qt::Edges()) {
            if (mouse->buttons() & Qt::LeftButton) {
                FollowEdgeResize();
            } else {
                resizeEdges_ = Qt::Edges();
            }
        }
        WindowProc(WM_MOUSEMOVE, flags, where);
    } else {
        if (event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton) {
            // Cleared before WM_LBUTTONUP is sent, so the handler sees the drag as over and may
            // start something new.
            captionDrag_ = false;
            resizeEdges_ = Qt::Edges();
        }
        if (unsigned message = ButtonMessage(event->type(), mouse->button())) {
            WindowProc(message, flags, where);
        }
    }
    event->accept();  // a window keeps its mouse input, as child windows do
    return true;
}

bool Window::DeliverKey(QEvent* event) {
    auto* key = static_cast<QKeyEvent*>(event);
    const int vk = VirtualKeyFromQt(key->key());
    const unsigned message = event->type() == QEvent::KeyPress ? WM_KEYDOWN : WM_KEYUP;
    // Without a virtual key or a handler the event is left to QWidget, which lets it travel on to
    // the parent.
    if (vk == 0 || !Handles(message)) {
        return false;
    }
    // Follows the Win32 layout: repeat count 1 in the low bits, and bit 30 set when the key was
    // already down.
    const LParam flags = key->isAutoRepeat() ? (1 | (1 << 30)) : 1;
    WindowProc(message, static_cast<WParam>(vk), flags);
    event->accept();
    return true;
}

bool Window::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            return DeliverMouse(event);
        case QEvent::Wheel: {
            auto* wheel = static_cast<QWheelEvent*>(event);
            const QPoint global = wheel->globalPosition().toPoint();
            wheelUnclaimed_ = false;
            WindowProc(
                WM_MOUSEWHEEL,
                MakeWParam(static_cast<int>(MouseFlags(wheel->buttons(), wheel->modifiers())),
                           wheel->angleDelta().y()),
                MakeLParam(global.x(), global.y()));
            // No window took it: Qt offers it to the plain widgets around this one.
            event->setAccepted(!wheelUnclaimed_);
            return true;
        }
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            if (DeliverKey(event)) {
                return true;
            }
            break;
        case QEvent::Leave:
            if (hoverTimer_) {
                hoverTimer_->stop();
            }
            if (trackLeave_) {
                // Cleared before the message, so the handler can call TrackMouse again without its
                // request being lost.
                trackLeave_ = false;
                WindowProc(WM_MOUSELEAVE, 0, 0);
            }
            break;
        case QEvent::Show:
            if (capturing_) {
                grabMouse();
            }
            WindowProc(WM_SHOWWINDOW, 1, 0);
            break;
        case QEvent::Hide:
            WindowProc(WM_SHOWWINDOW, 0, 0);
            break;
        case QEvent::FocusIn:
            WindowProc(WM_SETFOCUS, 0, 0);
            break;
        case QEvent::FocusOut:
            WindowProc(WM_KILLFOCUS, 0, 0);
            break;
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate:
            if (isWindow()) {  // Qt tells every widget of the window; only the window hears it
                WindowProc(WM_ACTIVATE, event->type() == QEvent::WindowActivate ? 1 : 0, 0);
            }
            break;
        default:
            break;
    }
    // Events that break out of the switch still need Qt's own handling after our message; this
    // call is also what leads to paintEvent, resizeEvent, moveEvent and closeEvent.
    return QWidget::event(event);
}

}  // namespace zavo
