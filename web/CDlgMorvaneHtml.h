// A page window of the portal (the recommend page, the library page and the info page):
// a browser child on the dark page colour whose page may call the client's bridge methods.
#pragma once

#include <memory>

#include "BrowserWindow.h"
#include "PageBridge.h"

class CDlgMorvaneHtml : public zavo::BrowserWindow {
    Q_OBJECT
public:
    static constexpr int kControlId = 171;

    explicit CDlgMorvaneHtml(QWidget* parent, int controlId = kControlId);
    ~CDlgMorvaneHtml() override;

    // Where the bridge adds videos and series (the library panel's port); null: nothing.
    void SetPlayList(zavo::PagePlayList* playList);
    zavo::PageBridge& Bridge() { return *bridge_; }

    // The last navigation ended without a document (reloaded when its tab is shown).
    bool LoadFailed() const { return loadFailed_; }
    // The last navigation's document finished loading.
    bool Loaded() const { return loaded_; }
    void Reload();
    bool NavigatePage(const QString& address);

protected:
    bool PreTranslatePageInput(unsigned message, zavo::WParam wParam, zavo::LParam lParam) override;

private:
    void OnRequestDone(zavo::WParam block, zavo::LParam);
    void SendToMain(unsigned message, zavo::WParam wParam, zavo::LParam lParam);

    std::unique_ptr<zavo::PageBridge> bridge_;
    QString address_;  // the last address navigated to
    bool loadFailed_ = false;
    bool loaded_ = false;
};
