#include "ProgramChildren.h"

#include <QObject>

#include "CDlgLiveTelecase.h"
#include "CDlgMorvaneHtml.h"
#include "CExplorer_count.h"
#include "CFilmListPanel.h"
#include "MainWindowMessages.h"
#include "PlayerAdapter.h"

namespace zavo {

namespace {

// A page window behind the page port; deleted with its window.
class PageWindowAdapter : public QObject, public PagePort {
public:
    explicit PageWindowAdapter(CDlgMorvaneHtml* page) : QObject(page), page_(page) {}
    Window* PageWindow() override { return page_; }
    bool Navigate(const QString& address) override { return page_->NavigatePage(address); }
    bool LoadFailed() const override { return page_->LoadFailed(); }
    void Reload() override { page_->Reload(); }

private:
    CDlgMorvaneHtml* page_;
};

// The counter browser behind the counter port; deleted with its window.
class CounterAdapter : public QObject, public CounterPort {
public:
    explicit CounterAdapter(CExplorer_count* counter) : QObject(counter), counter_(counter) {}
    Window* CounterWindow() override { return counter_; }
    bool Navigate(const QString& address) override { return counter_->Navigate(address); }
    void Call(const QString& function, const QString& text) override {
        counter_->CallCounterFunction(function, text);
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

PagePort* MakePage(Window* parent, PagePlayList* playList) {
    auto* page = new CDlgMorvaneHtml(parent, kIdPageWindow);
    page->SetPlayList(playList);
    return new PageWindowAdapter(page);
}

}  // namespace

ShellPorts MakeProgramChildren(Window* parent) {
    ShellPorts ports;
    ports.libraryPanel = MakeFilmListPanel(parent);
    ports.infoPage = MakePage(parent, ports.libraryPanel);
    ports.player = MakePlayerWindow(parent);
    ports.liveGuide = new LiveGuideAdapter(new CDlgLiveTelecase(parent, parent->Handle()));
    ports.recommendPage = MakePage(parent, ports.libraryPanel);
    ports.libraryPage = MakePage(parent, ports.libraryPanel);
    ports.counter = new CounterAdapter(new CExplorer_count(parent, kIdCounterPage));
    return ports;
}

}  // namespace zavo
