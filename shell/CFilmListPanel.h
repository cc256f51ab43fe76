// ZavoTV's "片库" side: the library panel as the main window's library port, so the page
// windows' videos and series, the played records and the exit's save reach its play list.
#pragma once

#include <QPointer>
#include <QString>

#include "BrowserWindow.h"
#include "CDlgFilmList.h"
#include "PanelPorts.h"

namespace zavo {

// UI thread only.
class CFilmListPanel : public CDlgFilmList, public LibraryPanelPort {
    Q_OBJECT
public:
    CFilmListPanel(Window* parent, FilmListOptions options);

    // LibraryPanelPort
    Window* PanelWindow() override { return this; }
    void SetCurrentItem(const PlayItem& item) override;
    void SaveForExit() override;
    void StartDeferredLoads() override;
    void AddVideo(const PlayItem& video) override;
    void AddSeries(const std::string& id, const std::string& nameGbk,
                   const std::vector<PlayItem>& episodes) override;
    void Save() override;

    // The recommendation strip's page and its address, loaded by StartDeferredLoads.
    void SetDeferredStrip(BrowserWindow* strip, QString address);

private:
    QPointer<BrowserWindow> strip_;
    QString stripAddress_;
};

// The panel with its recommendation strip: the client API's "/Client/acRec" page.
CFilmListPanel* MakeFilmListPanel(Window* parent);

}  // namespace zavo
