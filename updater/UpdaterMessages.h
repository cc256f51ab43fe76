// Messages and control ids of the updater window.
#pragma once

#include "Messages.h"

namespace zavo {

// Posted by the download thread: wParam 1 when the installer verified and the
// hand-over delay has passed, 0 when the download or the verification failed.
inline constexpr unsigned UM_DOWNLOAD_DONE = WM_USER + 101;
// Posted by the check thread when its decision is ready.
inline constexpr unsigned UM_CHECK_DONE = WM_USER + 102;

inline constexpr int kIdOk = 1000;
inline constexpr int kIdCancel = 1001;
inline constexpr int kIdClose = 1002;
inline constexpr int kIdDownloadPage = 1004;
inline constexpr int kIdFeedback = 1005;
inline constexpr int kIdStatusText = 1007;
inline constexpr int kIdProgress = 1008;  // the progress bar the window creates

inline constexpr unsigned kProgressTimer = 1;

}  // namespace zavo
