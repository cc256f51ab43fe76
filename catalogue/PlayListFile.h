// The play list file "PlayListInfoXML": reading it into entries, writing the
// full form, the merge that keeps the entries a filtered list does not show,
// and the in-place update of resume positions. Texts are stored as the
// records hold them (GBK titles, bytes), without an XML declaration:
//   <root><xmlversonnum>20131131</xmlversonnum><list>
//     <videolist>id title url p2p switch last memorytime isplay islocal</videolist>
//     <parvideolist>id title url p2p switch last total size islocal
//       <videolist><listitem>(the nine video fields)</listitem>...</videolist></parvideolist>
//   </list></root>
// Every write goes through AtomicFile (flushed to the disk, then renamed), so
// a reader sees the old file or the new one whole. A file that exists but is
// not a play list is kept as "<path>.bad" before it is first replaced.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "PlayListEntry.h"

namespace tinyxml2 {
class XMLElement;
}

namespace zavo {

class PlayListFile {
public:
    enum class State { Missing, Bad, Valid };
    // The points of a write a test may stop at: temporary file opened, half
    // of the body written, all of it written, flushed to the disk (only
    // while a hook is set), renamed over the old file.
    enum class WriteStep { Opened, MidBody, Written, Flushed, Renamed };

    static constexpr const char* kVersion = "20131131";
    static constexpr const char* kFileName = "PlayListInfoXML";

    explicit PlayListFile(std::string path);

    const std::string& Path() const { return path_; }
    // What the last read found (Missing before any).
    State LastState() const { return state_; }

    // Reads the file and appends the entries that pass the filter (2 all,
    // else islocal must equal it) to out, keys from nextKey on.
    State Load(int filter, PlayListEntries& out, std::uint64_t& nextKey);
    // The same from a text in memory (the fuzzer's entry).
    static State Parse(const char* data, std::size_t size, int filter, PlayListEntries& out,
                       std::uint64_t& nextKey);

    // Replaces the file with the full form of entries.
    bool SaveAll(const PlayListEntries& entries);
    // Filter 0 or 1: the file's entries of the other kind stay as they are and
    // in place, those of the shown kind are written from the matching entry
    // (or dropped when it is gone), then every entry not written yet follows.
    // Without a valid file the full form is written.
    bool SaveMerged(int filter, const PlayListEntries& entries);
    // Sets memorytime of every video and episode in the file that matches
    // item (a file without a match is not rewritten). False (nothing
    // written) without a valid file or on a write error.
    bool StoreResume(const PlayItem& item);

    // The full form as text.
    static std::string FullForm(const PlayListEntries& entries);

    // Whether candidate is the entry probe names: local items (and items
    // without an id) by url, others by id. An empty key matches nothing.
    static bool Matches(const PlayItem& probe, const PlayItem& candidate);
    static bool Matches(const SeriesInfo& probe, const SeriesInfo& candidate);

    // Reads one video element's nine fields. False when its id, url or p2p
    // does not fit a field (the entry is skipped then).
    static bool ReadVideo(const tinyxml2::XMLElement* element, PlayItem& item);
    static bool ReadSeries(const tinyxml2::XMLElement* element, SeriesInfo& series);

    // Called at each write step, for the crash-safety tests. Not thread-safe.
    static void SetWriteStepHook(std::function<void(WriteStep)> hook);

private:
    bool Replace(const std::string& content);

    std::string path_;
    State state_ = State::Missing;
};

}  // namespace zavo
