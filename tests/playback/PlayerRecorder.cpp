#include "PlayerRecorder.h"

namespace zavo::test {

PlayerRecorder::PlayerRecorder() {
    for (unsigned m : {UM_PLAYER_COMMAND, UM_PLAYER_VOLUME_POPUP, UM_PLAYER_VOLUME_LABEL,
                       UM_PLAYER_ASPECT, WM_MOUSEWHEEL}) {
        On(m, [this, m](WParam w, LParam l) {
            Entry e{m, w, l, {}};
            if (m == UM_PLAYER_COMMAND && w == kPlayerCommandValueChange && l != 0)
                e.change = *reinterpret_cast<const PlayerValueChange*>(l);
            entries.push_back(e);
            return LResult{1};
        });
    }
}

std::vector<std::pair<WParam, LParam>> PlayerRecorder::Commands() const {
    std::vector<std::pair<WParam, LParam>> out;
    for (const Entry& e : entries)
        if (e.message == UM_PLAYER_COMMAND)
            out.emplace_back(e.wParam, e.wParam == kPlayerCommandValueChange ? 0 : e.lParam);
    return out;
}

std::vector<PlayerRecorder::Entry> PlayerRecorder::Of(unsigned message) const {
    std::vector<Entry> out;
    for (const Entry& e : entries)
        if (e.message == message)
            out.push_back(e);
    return out;
}

}  // namespace zavo::test
