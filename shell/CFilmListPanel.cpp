#include "CFilmListPanel.h"

#include "CExplorer1.h"
#include "ServiceSettings.h"

namespace zavo {

CFilmListPanel::CFilmListPanel(Window* parent, FilmListOptions options)
    : CDlgFilmList(parent, std::move(options)) {}

void CFilmListPanel::SetCurrentItem(const PlayItem& item) {
    Store().SetCurrentItem(item);
}

void CFilmListPanel::SaveForExit() {
    Store().SavePlayList();
}

void CFilmListPanel::AddVideo(const PlayItem& video) {
    Store().AppendVideo(video);  // saves
}

void CFilmListPanel::AddSeries(const std::string& id, const std::string& nameGbk,
                               const std::vector<PlayItem>& episodes) {
    Store().ReplaceSeries(id.c_str(), nameGbk.c_str(), episodes);  // saves
}

// The store saved with each addition already.
void CFilmListPanel::Save() {}

void CFilmListPanel::SetDeferredStrip(BrowserWindow* strip, QString address) {
    strip_ = strip;
    stripAddress_ = std::move(address);
}

void CFilmListPanel::StartDeferredLoads() {
    if (strip_ && !stripAddress_.isEmpty())
        strip_->Navigate(stripAddress_);
    stripAddress_.clear();
}

CFilmListPanel* MakeFilmListPanel(Window* parent) {
    FilmListOptions options;
    // The strip's page loads after the main window's first page (StartDeferredLoads).
    auto made = std::make_shared<QPointer<CExplorer1>>();
    options.makeStrip = [made](QWidget* holder) -> Window* {
        auto* strip = new CExplorer1(holder);
        strip->CreateCloseButton();
        *made = strip;
        return strip;
    };
    auto* panel = new CFilmListPanel(parent, std::move(options));
    panel->SetDeferredStrip(
        made->data(),
        QString::fromStdString("http://" + Settings().clientApiHost + "/Client/acRec"));
    return panel;
}

}  // namespace zavo
