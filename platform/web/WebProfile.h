// The one browser profile every web view of the process shares: in memory,
// locked down, created on first use and kept until the application ends.
#pragma once

class QWebEngineProfile;

namespace zavo {

// Off the record (cookies and cache in memory only), no spell checking,
// plugins, clipboard access, screen capture or script-opened windows, no
// built-in error pages and no downloads. Call on the UI thread after the
// QApplication exists.
QWebEngineProfile* SharedWebProfile();

}  // namespace zavo
