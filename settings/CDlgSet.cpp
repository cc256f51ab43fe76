#include "CDlgSet.h"

#include <sys/stat.h>
#include <QGuiApplication>
#include <QScreen>

#include "AutoStartEntry.h"
#include "CPictureButton.h"
#include "Folders.h"
#include "IniFile.h"
#include "Painting.h"
#include "ProgramEnvironment.h"
#include "SkinImage.h"

namespace {

constexpr int kWidth = 313;
constexpr int kHeight = 290;
constexpr int kDragHeight = 37;  // a press in the top 37 pixels moves the dialog

const char* Flag(bool on) {
    return on ? "1" : "0";
}

QImage Skin(const char* relative) {
    QImage image;
    zavo::LoadSkinImage(zavo::SkinFile(QString::fromUtf8(relative)), image);
    return image;
}

}  // namespace

CDlgSet::CDlgSet(QWidget* owner, QString programPath)
    : Dialog(owner, Kind::Popup, kResourceId), programPath_(std::move(programPath)) {
    using namespace zavo;
    struct Spec {
        int id;
        QRect rect;
        const char* normal;
        const char* selected;
        const char* hovered;
    };
    const Spec specs[] = {
        {kIdClose, QRect(kWidth - 28, 3, 24, 19), "skin/关闭.png", "skin/关闭.png",
         "skin/关闭-选中.png"},
        {kIdOk, QRect(128, 250, 76, 31), "skin/ok.png", "skin/ok.png", "skin/ok.png"},
        {kIdCancel, QRect(224, 250, 76, 31), "skin/cancel.png", "skin/cancel.png",
         "skin/cancel.png"},
        {kIdAutoRun, QRect(23, 71, 18, 15), "skin/check.png", "skin/check2.png", nullptr},
        {kIdCloseExits, QRect(23, 152, 21, 21), "skin/check3.png", "skin/check4.png", nullptr},
        {kIdCloseToTray, QRect(102, 152, 21, 21), "skin/check3.png", "skin/check4.png", nullptr},
        {kIdPushOn, QRect(23, 208, 21, 21), "skin/check3.png", "skin/check4.png", nullptr},
        {kIdPushOff, QRect(102, 208, 21, 21), "skin/check3.png", "skin/check4.png", nullptr},
    };
    for (const Spec& s : specs) {
        auto* b = new CPictureButton(this, s.id);
        const QImage normal = Skin(s.normal);
        const QImage selected = Skin(s.selected);
        b->SetStateImage(normal, false, false);
        b->SetStateImage(s.hovered ? Skin(s.hovered) : normal, true, false);
        b->SetStateImage(selected, false, true);
        b->SetStateImage(s.hovered ? Skin(s.hovered) : selected, true, true);
        b->MoveWindow(s.rect);
    }
    OnCommand(kIdOk, [this] { OnOk(); });
    OnCommand(kIdCancel, [this] { EndDialog(IDCANCEL); });
    OnCommand(kIdClose, [this] { EndDialog(IDCANCEL); });
    OnCommand(kIdAutoRun, [this] {
        autoRun_ = !autoRun_;
        Button(kIdAutoRun)->SetSelected(autoRun_);
        Button(kIdAutoRun)->SetHovered(false);
    });
    OnCommand(kIdCloseExits, [this] {
        SelectPair(kIdCloseExits, kIdCloseToTray);
        closeToTray_ = false;
    });
    OnCommand(kIdCloseToTray, [this] {
        SelectPair(kIdCloseToTray, kIdCloseExits);
        closeToTray_ = true;
    });
    OnCommand(kIdPushOn, [this] {
        SelectPair(kIdPushOn, kIdPushOff);
        receivePush_ = true;
    });
    OnCommand(kIdPushOff, [this] {
        SelectPair(kIdPushOff, kIdPushOn);
        receivePush_ = false;
    });
    On(WM_LBUTTONDOWN, [this](WParam, LParam l) {
        if (YFromLParam(l) < kDragHeight)
            BeginCaptionDrag();
    });
    // Enter acts as the OK button (the options are stored), Escape as cancel.
    On(WM_KEYDOWN, [this](WParam key, LParam) {
        if (static_cast<int>(key) == VK_RETURN) {
            OnOk();
        } else if (static_cast<int>(key) == VK_ESCAPE) {
            EndDialog(IDCANCEL);
        }
    });
}

CPictureButton* CDlgSet::Button(int id) const {
    return Item<CPictureButton>(id);
}

void CDlgSet::OnInitDialog() {
    background_ = QImage();
    zavo::LoadSkinImage(zavo::ModuleFolderPath() + QStringLiteral("/skin/set.png"), background_);
    QRect area(0, 0, kWidth, kHeight);
    if (const QScreen* s = QGuiApplication::primaryScreen())
        area = s->availableGeometry();
    if (parentWidget())
        area = parentWidget()->window()->geometry();
    MoveWindow(area.left() + (area.width() - kWidth) / 2,
               area.top() + (area.height() - kHeight) / 2, kWidth, kHeight);

    const std::string conf = zavo::GetConfIniPath();
    struct stat st;
    if (::stat(conf.c_str(), &st) == 0) {
        autoRun_ = zavo::IniReadInt("MAIN", "AUTO_RUN", 1, conf) != 0;
        closeToTray_ = zavo::IniReadInt("MAIN", "EXIT", 1, conf) != 0;
        receivePush_ = zavo::IniReadInt("MAIN", "PUSH", 1, conf) != 0;
    } else {
        // The first opening writes the defaults, kept even when the viewer cancels.
        zavo::IniWriteString("MAIN", "AUTO_RUN", "1", conf);
        zavo::IniWriteString("MAIN", "EXIT", "1", conf);
        zavo::IniWriteString("MAIN", "PUSH", "1", conf);
        autoRun_ = closeToTray_ = receivePush_ = true;
    }
    ShowFlags();
}

void CDlgSet::ShowFlags() {
    Button(kIdAutoRun)->SetSelected(autoRun_);
    Button(kIdCloseToTray)->SetSelected(closeToTray_);
    Button(kIdCloseExits)->SetSelected(!closeToTray_);
    Button(kIdPushOn)->SetSelected(receivePush_);
    Button(kIdPushOff)->SetSelected(!receivePush_);
}

void CDlgSet::SelectPair(int on, int off) {
    CPictureButton* a = Button(on);
    CPictureButton* b = Button(off);
    a->SetSelected(true);
    b->SetSelected(false);
    a->SetHovered(false);
    b->SetHovered(false);
}

void CDlgSet::OnOk() {
    const std::string conf = zavo::GetConfIniPath();
    zavo::IniWriteString("MAIN", "AUTO_RUN", Flag(autoRun_), conf);
    if (autoRun_) {
        zavo::WriteAutoStartEntry(programPath_.toStdString());
    } else {
        zavo::RemoveAutoStartEntry();
    }
    zavo::IniWriteString("MAIN", "EXIT", Flag(closeToTray_), conf);
    zavo::IniWriteString("MAIN", "PUSH", Flag(receivePush_), conf);
    EndDialog(zavo::IDOK);
}

void CDlgSet::OnPaint(QPainter& painter, const QRegion&) {
    painter.fillRect(rect(), Qt::black);
    zavo::DrawImage(painter, QPoint(0, 0), background_);
}
