// A stand-in player for the control bar's and the settings' tests: records
// UM_PLAYER_* messages with a copy of each value change record, which is the
// sender's and valid only during the call.
#pragma once

#include <vector>

#include "PlayerMessages.h"
#include "Window.h"

namespace zavo::test {

class PlayerRecorder : public Window {
public:
    struct Entry {
        unsigned message;
        WParam wParam;
        LParam lParam;
        PlayerValueChange change;  // the copied record of command 9
    };
    PlayerRecorder();
    // The UM_PLAYER_COMMAND entries only, as (command, argument).
    std::vector<std::pair<WParam, LParam>> Commands() const;
    std::vector<Entry> Of(unsigned message) const;

    std::vector<Entry> entries;
};

}  // namespace zavo::test
