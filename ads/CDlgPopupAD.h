// The popup advertisement: a borderless top-level window of 314 x 277 with a close button and
// the portal's advertisement page; the popup schedule places and shows it. Closing hides it.
#pragma once

#include <string>

#include "Window.h"

class CDlgPopupAdvert;
class CPictureButton;

class CDlgPopupAD : public zavo::Window {
    Q_OBJECT
public:
    static constexpr int kResourceId = 176;
    static constexpr int kIdClose = 1104;
    static constexpr int kWidth = 314;
    static constexpr int kHeight = 277;

    // Ownerless, hidden, without a task-bar entry; shown without taking the focus.
    // portalHost: the portal of the advertisement page, "name" or "name:port".
    explicit CDlgPopupAD(std::string portalHost);

    // The initialisation: the page child, the close button and the first navigation.
    void OnInitDialog();

    CDlgPopupAdvert* Page() const { return page_; }
    CPictureButton* CloseButton() const { return close_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    const std::string portalHost_;
    CDlgPopupAdvert* page_ = nullptr;
    CPictureButton* close_ = nullptr;
};
