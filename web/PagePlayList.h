// What the page windows add to the play list: the narrow port the library panel (or, until
// it is in, the play list store) offers them. UI thread only.
#pragma once

#include <string>
#include <vector>

#include "PlayRecords.h"

namespace zavo {

class PagePlayList {
public:
    virtual ~PagePlayList() = default;
    // A video entry under the root, even when the list already holds that video.
    virtual void AddVideo(const PlayItem& video) = 0;
    // Replaces any series entry with this id by a new one holding the episodes in the order
    // given (ascending). nameGbk may be empty; episodes may be empty.
    virtual void AddSeries(const std::string& id, const std::string& nameGbk,
                           const std::vector<PlayItem>& episodes) = 0;
    virtual void Save() = 0;
};

}  // namespace zavo
