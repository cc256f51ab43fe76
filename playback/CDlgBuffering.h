// The buffering overlay (dialog 155): the film "skin/loading3.swf" over the
// middle of the video while a request opens or buffers.
#pragma once

#include "Window.h"

namespace zavo {

class MovieHost;

// UI thread only.
class CDlgBuffering : public Window {
    Q_OBJECT
public:
    // film: load the film (a web view); without it the overlay shows its text.
    CDlgBuffering(QWidget* parent, bool film);
    MovieHost* Movie() const { return movie_; }

protected:
    void OnPaint(QPainter& painter, const QRegion& dirty) override;

private:
    MovieHost* movie_ = nullptr;
};

}  // namespace zavo
