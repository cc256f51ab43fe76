// The base of the drawn elements that windows painted entirely by the program are made
// of: a rectangle in the owner's client coordinates, drawn and fed mouse input by the owner.
#pragma once

#include <QPainter>
#include <QRect>
#include <QRegion>
#include <vector>

#include "Messages.h"

namespace zavo {
class Window;
}

// The owner keeps its elements in a list, draws the visible ones in list order
// (DrawDuiElements) and forwards mouse input to every visible one (ForwardDuiMouse); it
// deletes them when it is destroyed. UI thread only.
class CControlDUI {
public:
    CControlDUI(zavo::Window* owner, int id) : owner_(owner), id_(id) {}
    virtual ~CControlDUI() = default;
    CControlDUI(const CControlDUI&) = delete;
    CControlDUI& operator=(const CControlDUI&) = delete;

    virtual void Draw(QPainter& painter) {}
    // Mouse input in the owner's client coordinates; true when the element took it.
    virtual bool OnMouseMove(unsigned flags, int x, int y) { return false; }
    virtual bool OnLButtonDown(unsigned flags, int x, int y) { return false; }
    virtual bool OnLButtonUp(unsigned flags, int x, int y) { return false; }
    virtual bool OnLButtonDblClk(unsigned flags, int x, int y) { return false; }
    virtual bool OnMouseLeave() { return false; }
    virtual void SetRect(const QRect& rect) { rect_ = rect; }
    virtual QRect GetRect() const { return rect_; }

    zavo::Window* Owner() const { return owner_; }
    int Id() const { return id_; }
    bool IsVisible() const { return visible_; }
    void SetVisible(bool visible);

protected:
    // Repaints the element's rectangle in the owner (no erase: the owner paints it all).
    void InvalidateOwner() const;

private:
    zavo::Window* owner_;
    int id_;
    bool visible_ = true;
    QRect rect_;
};

// The click notice a CButtonDUI sends (UM_DUI_NOTICE, wParam points here).
struct DuiNotice {
    const char* name;  // "ButtonClick"
    CControlDUI* element;
    int id;
    int extra;  // 0
};

// The owner's duties, as free helpers. Draws every visible element whose rectangle meets
// `dirty`, in list order.
void DrawDuiElements(QPainter& painter, const std::vector<CControlDUI*>& elements,
                     const QRegion& dirty);
// Forwards WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK or WM_MOUSELEAVE to
// every visible element in list order; other messages are ignored.
void ForwardDuiMouse(const std::vector<CControlDUI*>& elements, unsigned message,
                     zavo::WParam wParam, zavo::LParam lParam);
