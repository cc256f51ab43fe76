// What the live guide knows and decides, without widgets: its categories and
// their channels, the requests it hands the queue, the notices it reads back,
// scrolling, hover, selection and the play request of a double-click. The
// window (CDlgLiveTelecase) paints from it and forwards input to it.
// Use: LiveGuideModel m(ports); m.Start(); ... m.OnRequestDone(tag); m.ReadCategory(1);
// Every member runs on the UI thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "LiveDocuments.h"
#include "PlayRecords.h"
#include "RequestQueue.h"
#include "ResponseCache.h"

namespace zavo {

// What decoding a cached picture gave.
enum class PictureLoad { Loaded, Missing, Undecodable };

struct LiveGuidePorts {
    WindowHandle self = 0;                               // notices of the requests come here
    std::function<void(const RequestJob&)> push;         // the request queue
    std::function<void(unsigned, WParam, LParam)> post;  // to the main window
    // Decodes the picture file once per path (the window keeps the images).
    std::function<PictureLoad(const std::string&)> loadPicture;
    std::function<int64_t()> clockMs;  // a steady clock for retries
    std::string apiHost;               // "host[:port]" of the client API
    std::string cacheFolder;           // ends in "/"
};

// What a row shows at a local time. A programme whose successor began is
// shown as now (with no next); progress is the elapsed share of the now
// programme, or -1 when its times give no bar.
struct ShownProgramme {
    std::u16string nowName, nowTime, nextName, nextTime;
    double progress = -1;
};
ShownProgramme ShowProgramme(const GuideChannel& channel, int secondsOfDay);

// One tab: the category and its channels.
struct GuideTab {
    GuideCategory category;
    std::vector<GuideChannel> channels;
    int64_t requestedMs = -1;  // the last request of its channels
};

class LiveGuideModel {
public:
    // A missing picture is asked for again once its request is this old.
    static constexpr int64_t kPictureRetryMs = 60000;
    // Channels of a category are asked for again at most this often.
    static constexpr int64_t kRefreshSpacingMs = 60000;

    explicit LiveGuideModel(LiveGuidePorts ports);

    // The stamp and the purge, then the categories request.
    void Start();
    // The categories request again (also for a refresh while none arrived).
    void RequestCategories();
    void RequestChannels(int category);

    // A completion notice's tag; true when the view changed (repaint).
    bool OnRequestDone(const char* tag);
    // Rebuilds category i from its cached document; a document that does not
    // parse keeps what is shown. Cheap when the file did not change.
    void ReadCategory(int i);

    // Input in client coordinates of a view width × height.
    void SetViewSize(int width, int height);
    bool PressAt(int x, int y);        // true when the current category changed
    bool DoubleClickAt(int x, int y);  // true when a channel was played
    bool MoveAt(int x, int y);         // true when the hovered row changed
    bool Leave();
    void SetListScroll(double pixels);
    void SetStripScroll(double pixels) { stripScroll_ = pixels; }
    // Moves the selection by delta rows (clamped) and scrolls it into view.
    void MoveSelection(int delta);
    void SelectEdge(bool last);
    bool PlaySelected();
    bool SelectCategory(int index);

    // Requests the current category again when a programme ended 5 s ago
    // (at most once a minute) and the categories while none arrived.
    void Refresh(int secondsOfDay);

    const std::vector<GuideTab>& Tabs() const { return tabs_; }
    const std::vector<GuideChannel>* CurrentChannels() const;
    int Current() const { return current_; }
    int Hovered() const { return hovered_; }
    int Selected() const { return selected_; }
    double ListScroll() const { return listScroll_; }
    double StripScroll() const { return stripScroll_; }
    int ListPage() const { return height_ - kListBottomMargin; }
    int ListRange() const;
    // The local file of a picture URL: cache folder + the download name.
    std::string PicturePath(const char* pic) const;
    // True while the picture file at path was asked for and no notice came.
    bool PicturePending(const std::string& path) const { return pendingPictures_.count(path) != 0; }
    const ChannelItem& PlayRecord() const { return play_; }
    const char* Stamp() const { return stamp_; }

private:
    static constexpr int kListBottomMargin = 89;  // header and bottom band

    void Clamp();
    void RequestPicture(int category, int item, const std::string& path);
    bool PlayRow(int row);

    LiveGuidePorts ports_;
    char stamp_[kStampSize] = {};
    std::vector<GuideTab> tabs_;
    int current_ = 1;
    double listScroll_ = 0;
    double stripScroll_ = 0;
    int hovered_ = -1;
    int selected_ = -1;
    int width_ = 0, height_ = 0;
    std::map<std::string, int64_t> pendingPictures_;        // path -> when asked
    std::map<int, std::pair<int64_t, int64_t>> readFiles_;  // category -> (mtime ns, size)
    int64_t categoriesAskedMs_ = -1;
    ChannelItem play_{};  // the record of the last UM_PLAY; lives with the guide
};

}  // namespace zavo
