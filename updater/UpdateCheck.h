// Asks the service for the newest client version and decides what the updater
// does with the answer: close, show a state, start the download, or open a
// local file named on the command line. No windows: the window applies it.
#pragma once

#include <string>

#include "UpdateState.h"
#include "UpdaterCommandLine.h"

namespace zavo {

struct UpdateCheckConfig {
    std::string apiHost;      // client API host[:port]
    std::string cacheFolder;  // where "version.xml" is written
};

// The settings of this process: Settings().clientApiHost and GetCacheFolder().
UpdateCheckConfig DefaultUpdateCheckConfig();

struct UpdateDecision {
    enum class Action {
        kClose,          // nothing to offer, or the check failed without "-prompt"
        kShowState,      // show `state` and wait for the user
        kStartDownload,  // show the window and download `source`
        kOpenLocalFile,  // hide, open `source` with the shell, close
    };
    Action action = Action::kClose;
    UpdateState state = UpdateState::kInitial;  // for kShowState
    char statusText[kStatusTextSize] = {};
    char source[kSourceSize] = {};        // the installer URL or the local file
    char version[kVersionFieldSize] = {};  // the offered version; empty when the source came from the command line
};

// The check: the command line's test source, else the version request
// "/Client/refresh" into "version.xml", its fields "version", "url" and
// "force", and the comparison with the client version. Blocks while the
// request runs.
UpdateDecision DecideUpdate(const UpdaterCommandLine& line, const UpdateCheckConfig& config);

// The version floor: an offered version not newer than the client's is
// installed only under "-test_update".
bool MayInstall(const char* offeredVersion, bool testUpdate);

}  // namespace zavo
