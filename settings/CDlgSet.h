// The settings dialog: start with logon, what the close button does, and whether the daily
// recommendation window is shown. The options live in "Conf.ini"; start with logon is also
// mirrored into the autostart entry.
#pragma once

#include <QImage>
#include <QString>

#include "Dialog.h"

class CPictureButton;

// UI thread only. Run modally by the main window.
class CDlgSet : public zavo::Dialog {
    Q_OBJECT
public:
    static constexpr int kResourceId = 146;
    static constexpr int kIdClose = 3;
    static constexpr int kIdOk = 1;
    static constexpr int kIdCancel = 2;
    static constexpr int kIdAutoRun = 1051;
    static constexpr int kIdCloseExits = 1052;
    static constexpr int kIdCloseToTray = 1053;
    static constexpr int kIdPushOn = 1054;
    static constexpr int kIdPushOff = 1055;

    // programPath: the absolute path the autostart entry starts.
    CDlgSet(QWidget* owner, QString programPath);

    // Sizes, skins and places the buttons; reads (or first writes) the three options.
    void OnInitDialog();

    bool AutoRun() const { return autoRun_; }
    bool CloseToTray() const { return closeToTray_; }
    bool ReceivePush() const { return receivePush_; }
    CPictureButton* Button(int id) const;

protected:
    void OnPaint(QPainter& painter, const QRegion& dirty) override;

private:
    void ShowFlags();
    void SelectPair(int on, int off);
    void OnOk();

    QString programPath_;
    QImage background_;
    bool autoRun_ = true;
    bool closeToTray_ = true;
    bool receivePush_ = true;
};
