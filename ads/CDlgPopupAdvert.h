// The page of the popup advertisement: a browser child showing the portal's "/client/cad",
// whose page object offers no methods. A load that failed is tried again at the next show.
#pragma once

#include <string>

#include "BrowserWindow.h"

class CDlgPopupAdvert : public zavo::BrowserWindow {
    Q_OBJECT
public:
    static constexpr int kControlId = 174;

    // portalHost: "name" or "name:port".
    CDlgPopupAdvert(QWidget* parent, std::string portalHost);

    // Loads the page when it is not loaded yet or its last load failed.
    void LoadIfNeeded();
    // The address it shows: "http://" + portal host + "/client/cad".
    QString PageAddress() const;
    bool Loaded() const { return loaded_; }
    int Loads() const { return loads_; }

private:
    const std::string portalHost_;
    bool loaded_ = false;   // the last load succeeded
    bool loading_ = false;  // a load runs
    int loads_ = 0;         // loads started
};
