// Arbitrary files through the play list reader, under each filter. Whatever
// it accepts must survive its own writer: the full form of the entries read
// back gives the same records, byte for byte, and the same groups.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "PlayListFile.h"

namespace {

bool Same(const zavo::PlayListEntries& a, const zavo::PlayListEntries& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const zavo::PlayListEntry& x = *a[i];
        const zavo::PlayListEntry& y = *b[i];
        if (x.IsSeries() != y.IsSeries() || x.episodes.size() != y.episodes.size())
            return false;
        if (x.IsSeries() ? std::memcmp(x.series.get(), y.series.get(), sizeof(SeriesInfo)) != 0
                         : std::memcmp(x.video.get(), y.video.get(), sizeof(PlayItem)) != 0)
            return false;
        for (std::size_t k = 0; k < x.episodes.size(); ++k) {
            if (x.episodes[k]->group != &x ||
                std::memcmp(x.episodes[k]->video.get(), y.episodes[k]->video.get(),
                            sizeof(PlayItem)) != 0)
                return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (int filter = 0; filter <= 2; ++filter) {
        zavo::PlayListEntries entries;
        std::uint64_t key = 1;
        if (zavo::PlayListFile::Parse(reinterpret_cast<const char*>(data), size, filter, entries,
                                      key) != zavo::PlayListFile::State::Valid) {
            if (!entries.empty())
                std::abort();  // a refused file yields nothing
            continue;
        }
        std::string written = zavo::PlayListFile::FullForm(entries);
        zavo::PlayListEntries again;
        if (zavo::PlayListFile::Parse(written.data(), written.size(), 2, again, key) !=
                zavo::PlayListFile::State::Valid ||
            !Same(entries, again))
            std::abort();
    }
    return 0;
}
