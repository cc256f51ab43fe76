// The player's title bar (dialog 148): the title centred at the top and the
// window buttons of the main window's mini and full-screen modes, which send
// UM_WINDOW_COMMAND to the main window; a press on the bar moves the main
// window as its caption would.
#pragma once

#include <QString>

#include "Window.h"

class CPictureButton;

namespace zavo {

// UI thread only.
class CDlgTitleBar : public Window {
    Q_OBJECT
public:
    CDlgTitleBar(QWidget* parent, WindowHandle mainWindow);

    void SetTitle(const QString& title);
    const QString& Title() const { return title_; }
    // The main window's mode (0 normal, 1 mini, 2 full screen, 3 mini maximised)
    // and top-most state decide which buttons show.
    void SetMainMode(int mode);
    void SetTopMost(bool topMost);
    // Where the title text stands (its own width and height, centred, y 10).
    QRect TitleRect() const;

protected:
    void OnPaint(QPainter& painter, const QRegion& dirty) override;

private:
    void Layout();

    WindowHandle main_;
    QString title_;
    int mode_ = 0;
    bool topMost_ = false;
};

}  // namespace zavo
