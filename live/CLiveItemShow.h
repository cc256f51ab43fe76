// One tile of the carousel (dialog 159): the channel's picture on a stretched
// button, the "直播" mark and the title as a link. A press on either sends
// the player UM_PLAYER_PLAY_CAROUSEL with the tile's entry.
#pragma once

#include <QImage>
#include <QString>

#include "PlayRecords.h"
#include "Window.h"

class CPictureButton;

class CLiveItemShow : public zavo::Window {
    Q_OBJECT
public:
    static constexpr int kDialogId = 159;
    static constexpr int kButtonId = 1002;
    static constexpr int kButtonSize = 77;

    CLiveItemShow(QWidget* parent, zavo::WindowHandle player);

    // The entry lives as long as the carousel; the title is its GBK title.
    void SetEntry(const CarouselEntry* entry);
    // The picture file decoded onto the button; false (tile stays hidden) when it does not decode.
    bool SetPicture(const QString& path);
    const CarouselEntry* Entry() const { return entry_; }
    QRect LinkArea() const;
    QString Title() const { return title_; }

protected:
    void OnPaint(QPainter& painter, const QRegion& dirty) override;

private:
    void Play();
    void Place();

    zavo::WindowHandle player_;
    const CarouselEntry* entry_ = nullptr;
    QString title_;
    QImage mark_;
    CPictureButton* button_ = nullptr;
};
