// The service settings the updater is built with: the client API host, the
// portal host and the publisher's key, and nothing else. Linked only into the
// updater program (and its settings test), in place of the client's full set.
#pragma once

#include <string>
#include <vector>

namespace zavo {

// The settings file keys the updater reads; every other key is ignored.
const std::vector<std::string>& UpdaterSettingKeys();

}  // namespace zavo
