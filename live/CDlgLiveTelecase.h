// The live tab "直播" of the main window (dialog 166): the category strip, the
// header and the channel rows with their programme now and next. The logic
// lives in LiveGuideModel; this window paints it and forwards input.
#pragma once

#include <QImage>
#include <functional>
#include <map>
#include <string>

#include "LiveGuideModel.h"
#include "Window.h"

class CMorvaneScrollBar2;

class CDlgLiveTelecase : public zavo::Window {
    Q_OBJECT
public:
    static constexpr int kDialogId = 166;
    static constexpr int kVerticalBarId = 100;
    static constexpr int kHorizontalBarId = 101;
    static constexpr unsigned kProgressTimer = 1;  // 10 s: the progress bars and the refresh
    static constexpr int kProgressMs = 10000;

    // mainWindow receives UM_PLAY and the other posts; push hands the queue
    // its jobs (the process queue when empty).
    CDlgLiveTelecase(QWidget* parent, zavo::WindowHandle mainWindow,
                     std::function<void(const zavo::RequestJob&)> push = {});
    ~CDlgLiveTelecase() override;

    // Rebuilds category i from its cached document (the main window's layout calls it).
    void ReadCategory(int i);

    // Seconds of the local day; tests drive the progress and the refresh with it.
    void SetClockForTesting(std::function<int()> secondsOfDay) {
        secondsOfDay_ = std::move(secondsOfDay);
    }
    // True once the picture file at path decoded (it is drawn on its rows).
    bool HasPicture(const std::string& path) const { return pictures_.count(path) != 0; }
    const zavo::LiveGuideModel& Model() const { return model_; }
    zavo::LiveGuideModel& Model() { return model_; }

protected:
    void OnPaint(QPainter& painter, const QRegion& dirty) override;

private:
    zavo::PictureLoad LoadPicture(const std::string& path);
    void Layout();
    void UpdateBars();
    void Repaint() { Invalidate(); }
    void OnNotice(zavo::WParam block, zavo::LParam);
    void OnWheel(zavo::WParam w, zavo::LParam l);
    void OnBar(zavo::WParam w, zavo::LParam l);
    void OnKey(zavo::WParam key, zavo::LParam);
    void OnTick();
    void PaintRows(QPainter& p, int width);
    void UpdateToolTip(int x, int y);

    zavo::WindowHandle mainWindow_;
    zavo::LiveGuideModel model_;
    std::map<std::string, QImage> pictures_;  // decoded at 30 × 30, by local path
    QImage nowBadge_, nextBadge_;
    CMorvaneScrollBar2* vbar_ = nullptr;
    CMorvaneScrollBar2* hbar_ = nullptr;
    bool tracking_ = false;
    std::function<int()> secondsOfDay_;
};
