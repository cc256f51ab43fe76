#include "CPlaceholderChild.h"

#include "PlayRecords.h"

namespace zavo {

namespace {

QString PartName(PlayerPart part) {
    switch (part) {
        case PlayerPart::LeftToggle:
            return QStringLiteral("LeftToggle");
        case PlayerPart::RightToggle:
            return QStringLiteral("RightToggle");
        case PlayerPart::ControlBar:
            return QStringLiteral("ControlBar");
        case PlayerPart::InfoBar1:
            return QStringLiteral("InfoBar1");
        case PlayerPart::InfoBar2:
            return QStringLiteral("InfoBar2");
    }
    return {};
}

QString OnOff(bool on) {
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

}  // namespace

CPlaceholderChild::CPlaceholderChild(QWidget* parent, int controlId)
    : Window(parent, Kind::Child, controlId) {
    SetBackgroundColor(Qt::black);
}

void CPlaceholderChild::Record(const QString& call) {
    calls_ << call;
    if (journal_)
        *journal_ << QString::number(ControlId()) + " " + call;
}

int CPlaceholderChild::Count(const QString& prefix) const {
    int n = 0;
    for (const QString& call : calls_) {
        if (call.startsWith(prefix))
            ++n;
    }
    return n;
}

QString CPlaceholderChild::Last(const QString& prefix) const {
    for (auto it = calls_.crbegin(); it != calls_.crend(); ++it) {
        if (it->startsWith(prefix))
            return *it;
    }
    return {};
}

void CPlaceholderChild::PlayChannel(const ChannelItem& channel) {
    lastRecord_ = &channel;
    itemKind_ = 1;
    Record(QStringLiteral("PlayChannel ") + QString::fromLatin1(channel.id));
}

void CPlaceholderChild::PlayVideo(const PlayItem& video) {
    lastRecord_ = &video;
    itemKind_ = 2;
    Record(QStringLiteral("PlayVideo ") + QString::fromLatin1(video.id));
}

void CPlaceholderChild::ShowOverlays(bool show) {
    Record("ShowOverlays " + OnOff(show));
}
void CPlaceholderChild::HidePauseWindow() {
    Record(QStringLiteral("HidePauseWindow"));
}
void CPlaceholderChild::SetPauseOverlayAllowed(bool allowed) {
    Record("PauseOverlayAllowed " + OnOff(allowed));
}
void CPlaceholderChild::Pause() {
    paused_ = true;
    Record(QStringLiteral("Pause"));
}
void CPlaceholderChild::Resume() {
    paused_ = false;
    Record(QStringLiteral("Resume"));
}
void CPlaceholderChild::SetMini(bool mini) {
    Record("SetMini " + OnOff(mini));
}
void CPlaceholderChild::LeaveFullScreen() {
    fullScreen_ = false;
    Record(QStringLiteral("LeaveFullScreen"));
}
bool CPlaceholderChild::IsPartVisible(PlayerPart part) const {
    auto it = parts_.find(part);
    return it != parts_.end() && it->second && isVisible();
}
void CPlaceholderChild::ShowPart(PlayerPart part, bool show) {
    parts_[part] = show;
    Record("ShowPart " + PartName(part) + " " + OnOff(show));
}
void CPlaceholderChild::ShowBanner(bool show) {
    Record("ShowBanner " + OnOff(show));
}
void CPlaceholderChild::SetToggleDirection(bool odd) {
    Record("ToggleDirection " + OnOff(odd));
}
void CPlaceholderChild::SetTopMostShown(bool topMost) {
    Record("TopMostShown " + OnOff(topMost));
}
void CPlaceholderChild::ShowEndPanel(bool show) {
    Record("ShowEndPanel " + OnOff(show));
}
void CPlaceholderChild::SeekBack() {
    Record(QStringLiteral("SeekBack"));
}
void CPlaceholderChild::SeekForward15() {
    Record(QStringLiteral("SeekForward15"));
}
void CPlaceholderChild::VolumeUp() {
    Record(QStringLiteral("VolumeUp"));
}
void CPlaceholderChild::VolumeDown() {
    Record(QStringLiteral("VolumeDown"));
}
void CPlaceholderChild::StopForExit() {
    Record(QStringLiteral("StopForExit"));
}

void CPlaceholderChild::SetCurrentItem(const PlayItem& item) {
    Record(QStringLiteral("SetCurrentItem ") + QString::fromLatin1(item.id));
}
void CPlaceholderChild::SaveForExit() {
    Record(QStringLiteral("SaveForExit"));
}

void CPlaceholderChild::StartDeferredLoads() {
    Record(QStringLiteral("StartDeferredLoads"));
}

void CPlaceholderChild::ReloadCategory(int index) {
    Record(QStringLiteral("ReloadCategory %1").arg(index));
}

bool CPlaceholderChild::Navigate(const QString& address) {
    Record(QStringLiteral("Navigate ") + address);
    navigated_ = true;
    return true;
}
void CPlaceholderChild::Reload() {
    loadFailed_ = false;
    Record(QStringLiteral("Reload"));
}
void CPlaceholderChild::AddVideo(const PlayItem& video) {
    Record(QStringLiteral("AddVideo %1 isplay=%2")
               .arg(QString::fromLatin1(video.id))
               .arg(video.isplay));
}

void CPlaceholderChild::AddSeries(const std::string& id, const std::string& nameGbk,
                                  const std::vector<PlayItem>& episodes) {
    QStringList ids;
    for (const PlayItem& e : episodes) ids << QString::fromLatin1(e.id);
    Record(QStringLiteral("AddSeries %1 [%2]").arg(QString::fromStdString(id), ids.join(',')));
}

void CPlaceholderChild::Save() {
    Record(QStringLiteral("Save"));
}

}  // namespace zavo
