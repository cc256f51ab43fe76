// The library panel's recommendation browser (control 1009): a page with a
// close picture in its top-right corner; a press there asks the panel to
// close the browser.
#pragma once

#include "BrowserWindow.h"

class CPictureButton;

class CExplorer1 : public zavo::BrowserWindow {
    Q_OBJECT
public:
    static constexpr int kControlId = 1009;
    // The close band: from 53 to 29 pixels left of the right edge and from
    // y = 17 to y = 37, both ends included.
    static constexpr int kBandLeftFromRight = 53;
    static constexpr int kBandRightFromRight = 29;
    static constexpr int kBandTop = 17;
    static constexpr int kBandBottom = 37;

    explicit CExplorer1(QWidget* parent, int controlId = kControlId);

    // Creates the close picture (called by the panel once the browser
    // exists): "skin/AD_Close.png", 24 x 19 at y = 16. It follows the right
    // edge over the close band and lets presses through to the page, so
    // what the viewer sees is where the band reacts.
    void CreateCloseButton();
    CPictureButton* CloseButton() const { return close_; }

    static bool InCloseBand(int x, int y, int width);

protected:
    bool PreTranslatePageInput(unsigned message, zavo::WParam wParam, zavo::LParam lParam) override;

private:
    void PlaceCloseButton();

    CPictureButton* close_ = nullptr;
};
