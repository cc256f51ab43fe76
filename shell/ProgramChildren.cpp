#include "ProgramChildren.h"

#include <QEvent>
#include <QObject>
#include <memory>

#include "CDlgLiveTelecase.h"
#include "CDlgMiniTV.h"
#include "CDlgMorvaneHtml.h"
#include "CDlgPopupAD.h"
#include "CExplorer_count.h"
#include "CFilmListPanel.h"
#include "MainWindowMessages.h"
#include "PlayerAdapter.h"
#include "ServiceSettings.h"

namespace zavo {

namespace {

// A page window behind the page port; deleted with its window.
class PageWindowAdapter : public QObject, public PagePort {
public:
    explicit PageWindowAdapter(CDlgMorvaneHtml* page) : QObject(page), page_(page) {}
    Window* PageWindow() override { return page_; }
    // Starts loading before the main window asks; its first request for this address is
    // then already under way.
    void StartEarly(const QString& address) {
        early_ = address;
        page_->NavigatePage(address);
    }
    void SetPlayList(PagePlayList* playList) { page_->SetPlayList(playList); }
    bool Navigate(const QString& address) override {
        const bool underWay = !early_.isEmpty() && address == early_;
        early_.clear();
        return underWay || page_->NavigatePage(address);
    }
    bool Loaded() const override { return page_->Loaded(); }
    bool LoadFailed() const override { return page_->LoadFailed(); }
    void Reload() override { page_->Reload(); }

private:
    CDlgMorvaneHtml* page_;
    QString early_;
};

// The counter browser behind the counter port; deleted with its window.
class CounterAdapter : public QObject, public CounterPort {
public:
    explicit CounterAdapter(CExplorer_count* counter) : QObject(counter), counter_(counter) {}
    Window* CounterWindow() override { return counter_; }
    // The page itself loads at its first call (nothing runs for it at idle).
    bool Navigate(const QString& address) override {
        counter_->LoadOnFirstCall(address);
        return true;
    }

private:
    CExplorer_count* counter_;
};

// The live guide behind the guide port; deleted with its window.
class LiveGuideAdapter : public QObject, public LiveGuidePort {
public:
    explicit LiveGuideAdapter(CDlgLiveTelecase* guide) : QObject(guide), guide_(guide) {}
    Window* GuideWindow() override { return guide_; }
    void ReloadCategory(int index) override { guide_->ReadCategory(index); }

private:
    CDlgLiveTelecase* guide_;
};

// Initialises the popup advertisement (which loads its page) at its first show.
class InitialiseOnFirstShow : public QObject {
public:
    explicit InitialiseOnFirstShow(CDlgPopupAD* ad) : QObject(ad), ad_(ad) {
        ad->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show && !done_) {
            done_ = true;
            ad_->OnInitDialog();
        }
        return false;
    }

private:
    CDlgPopupAD* ad_;
    bool done_ = false;
};

PageWindowAdapter* MakePage(Window* parent, PagePlayList* playList) {
    auto* page = new CDlgMorvaneHtml(parent, kIdPageWindow);
    page->SetPlayList(playList);
    return new PageWindowAdapter(page);
}

}  // namespace

ShellPorts MakeProgramChildren(Window* parent) {
    ShellPorts ports;
    // The recommend page is made first and starts loading at once, so the first page the
    // viewer sees does not wait for the other children (the player's films, the strip).
    PageWindowAdapter* recommend = MakePage(parent, nullptr);
    recommend->StartEarly(QStringLiteral("http://") +
                          QString::fromStdString(Settings().portalHost) +
                          QStringLiteral("/client"));
    ports.libraryPanel = MakeFilmListPanel(parent);
    recommend->SetPlayList(ports.libraryPanel);
    ports.infoPage = MakePage(parent, ports.libraryPanel);
    ports.player = MakePlayerWindow(parent);
    ports.liveGuide = new LiveGuideAdapter(new CDlgLiveTelecase(parent, parent->Handle()));
    ports.recommendPage = recommend;
    ports.libraryPage = MakePage(parent, ports.libraryPanel);
    ports.counter = new CounterAdapter(new CExplorer_count(parent, kIdCounterPage));
    // Stacking and the children's order as if made in the order above: the info page stays
    // the first page window the player finds by its control id.
    for (Window* child : {ports.libraryPanel->PanelWindow(), ports.infoPage->PageWindow(),
                          ports.player->PlayerWindow(), ports.liveGuide->GuideWindow(),
                          ports.recommendPage->PageWindow(), ports.libraryPage->PageWindow(),
                          ports.counter->CounterWindow()}) {
        child->raise();
    }
    return ports;
}

CExplorer_count* CounterPageOf(const ShellPorts& ports) {
    return ports.counter ? dynamic_cast<CExplorer_count*>(ports.counter->CounterWindow())
                         : nullptr;
}

PopupWindowFactory MakeProgramPopupWindows() {
    PopupWindowFactory popups;
    popups.makePopupAd = []() -> std::unique_ptr<Window> {
        auto ad = std::make_unique<CDlgPopupAD>(Settings().portalHost);
        new InitialiseOnFirstShow(ad.get());
        return ad;
    };
    popups.makeMiniPopup = []() -> std::unique_ptr<Window> {
        return std::make_unique<CDlgMiniTV>(
            nullptr, [](QWidget* parent, const QString&) { return new CDlgMorvaneHtml(parent); });
    };
    auto miniPageAsked = std::make_shared<bool>(false);
    popups.showMiniPopup = [miniPageAsked](Window& mini) {
        auto* tv = dynamic_cast<CDlgMiniTV*>(&mini);
        if (!tv)
            return;
        if (auto* page = tv->findChild<CDlgMorvaneHtml*>()) {
            if (!*miniPageAsked) {
                *miniPageAsked = true;
                page->NavigatePage(MiniTvPageUrl());
            } else if (page->LoadFailed()) {
                page->Reload();
            }
        }
        tv->Appear();
    };
    return popups;
}

}  // namespace zavo
