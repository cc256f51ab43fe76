#include "CExplorer_count.h"

CExplorer_count::CExplorer_count(QWidget* parent, int controlId) : BrowserWindow(parent, controlId) {
    connect(View(), &zavo::WebView::newWindowRefused, this, [this] { ++refusedWindows_; });
}

bool CExplorer_count::CallCounterFunction(const QString& function, const QString& text) {
    // The current document each time: the page may have been reloaded.
    if (!page_.SetDocument(View())) {
        page_.CallJScript(function, {text});  // records "NULL pointer"/"Cannot GetScript"
        return false;
    }
    return page_.CallJScript(function, {text});
}
