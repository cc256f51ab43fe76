#include "CDlgPopupAdvert.h"

CDlgPopupAdvert::CDlgPopupAdvert(QWidget* parent, std::string portalHost)
    : BrowserWindow(parent, kControlId), portalHost_(std::move(portalHost)) {
    SetBackgroundColor(QColor(25, 25, 25));
    connect(View(), &zavo::WebView::loadFinished, this, [this](bool ok) {
        loading_ = false;
        loaded_ = ok;
    });
}

QString CDlgPopupAdvert::PageAddress() const {
    return QStringLiteral("http://") + QString::fromStdString(portalHost_) +
           QStringLiteral("/client/cad");
}

void CDlgPopupAdvert::LoadIfNeeded() {
    if (loaded_ || loading_)
        return;
    loading_ = true;
    ++loads_;
    Navigate(PageAddress());
}
