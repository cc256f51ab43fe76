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

CFilmListPanel* MakeFilmListPanel(Window* parent) {
    FilmListOptions options;
    options.makeStrip = [](QWidget* holder) -> Window* {
        auto* strip = new CExplorer1(holder);
        strip->CreateCloseButton();
        strip->Navigate(
            QString::fromStdString("http://" + Settings().clientApiHost + "/Client/acRec"));
        return strip;
    };
    return new CFilmListPanel(parent, std::move(options));
}

}  // namespace zavo
