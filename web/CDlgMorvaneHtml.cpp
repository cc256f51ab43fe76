#include "CDlgMorvaneHtml.h"

#include "Folders.h"
#include "MainWindowMessages.h"
#include "Messages.h"
#include "ServiceSettings.h"

CDlgMorvaneHtml::CDlgMorvaneHtml(QWidget* parent, int controlId)
    : BrowserWindow(parent, controlId) {
    SetBackgroundColor(QColor(19, 19, 19));
    connect(View(), &zavo::WebView::loadFinished, this, [this](bool ok) {
        loadFailed_ = !ok;
        loaded_ = ok;
    });

    zavo::PageBridgeHost host;
    host.notifyWindow = Handle();
    host.apiHost = zavo::Settings().clientApiHost;
    host.cacheFolder = GetCacheFolder();
    // Sent, not posted: the record is the bridge's and may be replaced by the next call.
    host.play = [this](const void* record, int kind) {
        SendToMain(UM_PLAY, zavo::PointerWParam(record), kind);
    };
    host.showInfo = [this](std::int32_t id, int kind) {
        SendToMain(UM_SHOW_INFO_PAGE, static_cast<zavo::WParam>(id), kind);
    };
    host.usage = [this] {
        if (auto* top = dynamic_cast<zavo::Window*>(window())) {
            top->PostMessage(UM_USAGE_EVENT, 0, kUsageClickPage);
        }
    };
    bridge_ = std::make_unique<zavo::PageBridge>(std::move(host));

    using zavo::BridgeArgKind;
    using Args = std::vector<zavo::BridgeArgument>;
    AddExternalMethod("js_call_vod", {BridgeArgKind::Text},
                      [this](const Args& a) { bridge_->CallVod(a[0].text); });
    AddExternalMethod("js_call_live", {BridgeArgKind::Number, BridgeArgKind::Text},
                      [this](const Args& a) { bridge_->CallLive(a[0].number, a[1].text); });
    AddExternalMethod("js_call_tele", {BridgeArgKind::Text},
                      [this](const Args& a) { bridge_->CallTele(a[0].text); });
    AddExternalMethod("js_call_column", {BridgeArgKind::Text},
                      [this](const Args& a) { bridge_->CallColumn(a[0].text); });
    AddExternalMethod("js_call_tele_v2", {BridgeArgKind::Text, BridgeArgKind::Text},
                      [this](const Args& a) { bridge_->CallTeleV2(a[0].text, a[1].text); });
    On(UM_REQUEST_DONE, &CDlgMorvaneHtml::OnRequestDone);
}

CDlgMorvaneHtml::~CDlgMorvaneHtml() = default;

void CDlgMorvaneHtml::SetPlayList(zavo::PagePlayList* playList) {
    zavo::PageBridgeHost& host = bridge_->Host();
    host.playList = playList;
}

void CDlgMorvaneHtml::OnRequestDone(zavo::WParam block, zavo::LParam) {
    if (!block)
        return;
    bridge_->OnNotice(zavo::PointerFrom<const char>(block));
    zavo::FreeRequestTag(block);
}

void CDlgMorvaneHtml::SendToMain(unsigned message, zavo::WParam wParam, zavo::LParam lParam) {
    if (auto* top = dynamic_cast<zavo::Window*>(window())) {
        if (top != this)
            top->SendMessage(message, wParam, lParam);
    }
}

bool CDlgMorvaneHtml::NavigatePage(const QString& address) {
    address_ = address;
    loadFailed_ = false;
    loaded_ = false;
    return Navigate(address);
}

void CDlgMorvaneHtml::Reload() {
    if (!address_.isEmpty())
        NavigatePage(address_);
}

bool CDlgMorvaneHtml::PreTranslatePageInput(unsigned message, zavo::WParam wParam,
                                            zavo::LParam lParam) {
    using namespace zavo;
    if (message == WM_KEYDOWN)
        return wParam == VK_ESCAPE || wParam == VK_RETURN;
    if (message == WM_MOUSEMOVE) {
        // Every move over the page reaches the top-level window as a move at (0, 0).
        if (Window* top = dynamic_cast<Window*>(window()))
            top->PostMessage(WM_MOUSEMOVE, 0, 0);
        return false;
    }
    if (message == WM_MBUTTONDOWN || message == WM_MBUTTONDBLCLK)
        return true;
    return BrowserWindow::PreTranslatePageInput(message, wParam, lParam);
}
