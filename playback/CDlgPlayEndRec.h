// The end-of-play panel (dialog 167) the player shows over the video when an
// on-demand video has ended: three recommended videos a page with pictures,
// titles and play counts, page dots and a replay button. The logic lives in
// PlayEndRecModel; this window paints it and forwards input and notices.
#pragma once

#include <QImage>
#include <QString>
#include <functional>
#include <map>
#include <string>

#include "PlayEndRecModel.h"
#include "Window.h"

class CDlgPlayEndRec : public zavo::Window {
    Q_OBJECT
public:
    static constexpr int kDialogId = 167;
    static constexpr unsigned kToolTipTimer = 1;
    static constexpr int kToolTipDelayMs = 200;

    // mainWindow receives UM_PLAY and the other posts; push hands the queue its
    // jobs (the process queue when empty); apiHost empty takes the settings' host.
    CDlgPlayEndRec(QWidget* parent, zavo::WindowHandle mainWindow,
                   std::function<void(const zavo::RequestJob&)> push = {},
                   std::string apiHost = {});
    ~CDlgPlayEndRec() override;

    // The video that starts now: the related list is asked for.
    void RequestRelated(const PlayItem& video);

    const zavo::PlayEndRecModel& Model() const { return model_; }
    // Whether the picture of a local path is decoded and held.
    bool HasPicture(const std::string& path) const { return pictures_.count(path) != 0; }
    const QString& ToolTipShown() const { return tip_; }

protected:
    void OnPaint(QPainter& painter, const QRegion& dirty) override;

private:
    zavo::EndRecPicture LoadPicture(const std::string& path, bool fresh);
    void OnNotice(zavo::WParam block, zavo::LParam);
    void OnMove(int x, int y);
    void UpdateToolTip();

    zavo::WindowHandle mainWindow_;
    zavo::PlayEndRecModel model_;
    std::map<std::string, QImage> pictures_;  // decoded at 128 × 72, by local path
    QImage dotCurrent_, dotOther_, replayIcon_, replayBack_;
    bool tracking_ = false;
    QString tip_;  // the whole title of the hovered item where it is cut
};
