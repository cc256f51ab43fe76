// What the end-of-play panel knows and decides, without widgets: the general
// and related recommendation lists, the video just played, the requests it
// hands the queue, the notices it reads back, pages, hover and the presses
// that play, replay and turn pages. CDlgPlayEndRec paints from it and
// forwards input to it.
// Use: PlayEndRecModel m(ports); m.Start(); m.RequestRelated(video); m.OnRequestDone(tag);
// Every member runs on the UI thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "PlayRecords.h"
#include "RequestQueue.h"
#include "ResponseCache.h"

namespace zavo {

// What decoding a picture file gave.
enum class EndRecPicture { Loaded, Missing, Undecodable };

struct PlayEndRecPorts {
    WindowHandle self = 0;                               // notices of the requests come here
    std::function<void(const RequestJob&)> push;         // the request queue
    std::function<void(unsigned, WParam, LParam)> post;  // to the main window
    // Decodes the picture file of a path into the window's store; fresh asks
    // to decode it again even when it was decoded before (a new download).
    std::function<EndRecPicture(const std::string& path, bool fresh)> loadPicture;
    std::string apiHost;      // "host[:port]" of the client API
    std::string cacheFolder;  // ends in "/"
};

// One recommended video and the local file of its picture ("" without one).
struct EndRecItem {
    char id[1024] = {};
    std::u16string title;
    char url[1024] = {};
    char pic[1024] = {};
    int32_t hot = 0;
    int position = 0;  // the entry's place among the document root's children
    std::string picturePath;
};

// The pointer's zones of the panel, in its client coordinates.
struct EndRecZones {
    static constexpr int kListLeft = 30, kListRight = 358;
    static constexpr int kListTop = 76, kListBottom = 367;
    static constexpr int kRowsPerPage = 3;
    static constexpr int kRowStep = 97;  // row r starts at kListTop + kRowStep * r
    static constexpr int kRowBottoms[kRowsPerPage] = {148, 245, 342};
    static constexpr int kRowTops[kRowsPerPage] = {76, 173, 270};
    static constexpr int kDotsTop = 367, kDotsBottom = 377;
    static constexpr int kDotSize = 10, kDotStep = 27;
    static constexpr int kReplayLeft = 403, kReplayTop = 183;
};

class PlayEndRecModel {
public:
    enum class Shown { General, Related };
    static constexpr int kHoverNone = -1;
    static constexpr int kHoverReplay = 3;

    explicit PlayEndRecModel(PlayEndRecPorts ports);

    // The minute stamp, the cached general list when its file exists, and the
    // request of the general list.
    void Start();
    // A new video starts: it becomes the current video, the related list is
    // emptied and its request goes out (nothing is asked for an empty id).
    // Answers of earlier videos are dropped from now on.
    void RequestRelated(const PlayItem& video);
    // A completion notice's tag; true when what is shown changed (repaint).
    bool OnRequestDone(const char* tag);

    // Input in client coordinates; each returns true when a repaint is due.
    void SetViewWidth(int width) { width_ = width; }
    void SetReplaySize(int width, int height);
    bool MoveAt(int x, int y);
    bool Leave();
    bool PressAt(int x, int y);
    // The wheel turns pages: a positive step goes back.
    bool Wheel(int steps);

    const std::vector<EndRecItem>& ShownItems() const;
    Shown ShownList() const { return shown_; }
    const std::vector<EndRecItem>& GeneralItems() const { return general_; }
    const std::vector<EndRecItem>& RelatedItems() const { return related_; }
    int ItemCount() const { return static_cast<int>(ShownItems().size()); }
    int PageCount() const;
    int Page() const { return page_; }
    int Hovered() const { return hovered_; }
    // The shown item of row r of the current page, or null.
    const EndRecItem* RowItem(int row) const;
    // The row under (x, y) (0 to 2) or -1; the replay background's rectangle.
    static int RowAt(int x, int y);
    bool OverReplay(int x, int y) const;
    bool OverHand(int x, int y) const;
    // x of the first page dot for the panel's width.
    int DotsX0() const;

    const PlayItem& CurrentVideo() const { return current_; }
    const char* Stamp() const { return stamp_; }
    const std::string& GeneralFile() const { return generalFile_; }
    // The file of the current video's related list ("" when none was asked for).
    const std::string& RelatedFile() const { return relatedFile_; }
    std::uint32_t Generation() const { return generation_; }
    // The record of the last UM_PLAY; it lives with the panel.
    const PlayItem& PlayRecord() const { return play_; }

private:
    std::vector<EndRecItem> Parse(const std::string& file, bool* parsed);
    void RequestPicture(const EndRecItem& item);
    void ShowList(Shown list);
    void PostPlay(const PlayItem& record);

    PlayEndRecPorts ports_;
    char stamp_[kStampSize] = {};
    std::string generalFile_;
    std::string relatedFile_;
    std::vector<EndRecItem> general_;
    std::vector<EndRecItem> related_;
    Shown shown_ = Shown::General;
    PlayItem current_{};
    std::uint32_t generation_ = 0;
    int page_ = 0;
    int hovered_ = kHoverNone;
    int width_ = 0;
    int replayWidth_ = 0, replayHeight_ = 0;
    PlayItem play_{};
};

// The id as it enters a URL path: RFC 3986 unreserved bytes kept, every other
// byte as "%XX".
std::string PercentEncodePathSegment(const std::string& text);

}  // namespace zavo
