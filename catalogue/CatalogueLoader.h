// The one owner of the catalogue's background work: builds the live tree
// (live root, live categories and their channels, on-demand categories),
// loads a category, sub-category or series when first opened, warms the cache
// for the lists a viewer opens next, renews everything hourly or on request,
// runs keyword searches into the search tree and loads the search box's hint.
//
// Threads: every public method runs on the owner's (UI) thread, and the two
// trees belong to that thread. Workers fetch and parse into detached results
// without any lock over I/O, queue them, and post one notice (resultsMessage)
// to the owner's window; the owner then calls ApplyResults(), which applies
// results of the current generation only, so a late answer from before a
// renewal, or for a removed node, never shows. The destructor stops every
// transfer and joins the workers at once.
#pragma once

#include <atomic>
#include <cstdint>
#include <chrono>
#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "CatalogueModel.h"
#include "LineDocuments.h"
#include "ResponseCache.h"
#include "SearchDocuments.h"
#include "VodDocuments.h"
#include "WindowNotifier.h"

// Posted to the owner's window when results wait for ApplyResults().
inline constexpr unsigned UM_CATALOGUE_RESULTS = 0x400 + 90;

// Time that must pass between two refreshes the viewer asks for.
inline constexpr std::chrono::seconds kRefreshGuard{16};

struct CatalogueLoaderOptions {
    std::string apiHost;  // client API host ("name[:port]"); empty: Settings().clientApiHost
    zavo::WindowNotifier* notifier = nullptr;
    zavo::WindowHandle panel = 0;  // receives resultsMessage
    unsigned resultsMessage = UM_CATALOGUE_RESULTS;
    zavo::WindowHandle searchBox = 0;    // receives UM_SEARCH_FINISHED / UM_SEARCH_FAILED
    std::function<std::time_t()> clock;  // seconds; default std::time (stamps use local time)
    // The refresh guard's clock, unmoved by changes of the wall clock; default steady_clock.
    std::function<std::chrono::steady_clock::time_point()> monotonic;
    int fallbackLimit = zavo::kDefaultFallbackLimit;
};

// What one ApplyResults() call changed.
struct CatalogueChanges {
    int applied = 0;                  // results applied
    int dropped = 0;                  // stale results thrown away
    bool liveTree = false;            // LiveTree() changed
    bool searchTree = false;          // SearchTree() changed
    bool hint = false;                // HotSearchHint() changed
    std::vector<NodeId> failedLoads;  // nodes whose list could not be read (repaint their row)
};

// An id that may enter a cache file name: 1 to 64 ASCII letters, digits,
// "-" or "_". A node with any other id loads nothing.
bool IsCacheSafeId(const char* id);

class CatalogueLoader {
public:
    explicit CatalogueLoader(CatalogueLoaderOptions options);
    ~CatalogueLoader();
    CatalogueLoader(const CatalogueLoader&) = delete;
    CatalogueLoader& operator=(const CatalogueLoader&) = delete;

    // Initialisation: renews the stamp and purges the cache, builds the
    // catalogue and loads the search hint.
    void Start();
    // Reads LineCategory, then DemandCategory; each applied result starts
    // its follow-up pass (the channel lists; the category prefetch).
    void BuildCatalogue();
    // The first opening of a node: clears its unopened mark and, for an
    // on-demand category, sub-category or series, loads its VideoList. A
    // node already opened loads nothing until the catalogue is renewed.
    // False when the node is unknown or already opened.
    bool OpenNode(NodeId node);
    // Whether the viewer's refresh command may renew now: 16 seconds after
    // the last refresh, or after the loader was made.
    bool RefreshAllowed() const;
    // The refresh command: renews when allowed and remembers the time.
    bool Refresh();
    // Drops the live tree and every result still on its way, renews the
    // stamp and purges the cache, then builds again (the hourly timer; the
    // refresh command goes through Refresh).
    void RenewCatalogue();
    // Applies the queued results (the owner calls it on resultsMessage).
    CatalogueChanges ApplyResults();

    // Searches for a GBK keyword; the newest search wins. Its answer replaces
    // the search tree, and UM_SEARCH_FINISHED or UM_SEARCH_FAILED is posted.
    void Search(const char* keywordGbk);
    void LoadHotSearchHint();
    // UTF-8; the default hint until the service names one.
    const std::string& HotSearchHint() const { return hint_; }

    const CatalogueModel& LiveTree() const { return live_; }
    const CatalogueModel& SearchTree() const { return search_; }
    // The directly addressed channel whose re-play timer runs; after a
    // rebuild the channel with the same title takes its place.
    void RememberChannel(NodeId channel);
    NodeId RememberedChannel() const { return rememberedNode_; }

    std::uint64_t Generation() const { return generation_; }
    const char* Stamp() const { return stamp_; }
    // No worker runs and no result waits.
    bool Idle() const;

    struct Result;
    struct ListJob {
        NodeId node = kNoNode;
        NodeKind kind = NodeKind::Placeholder;
        std::string id;
        std::string url;
    };

private:
    using CancelFlag = std::shared_ptr<std::atomic<bool>>;
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
        CancelFlag cancel;
    };

    void Spawn(const CancelFlag& cancel, std::function<void()> body);
    void ReapWorkers();
    void Push(Result result);
    void RenewStamp();
    std::string ApiUrl(const char* path) const;

    void ApplyLiveCategories(Result& r, CatalogueChanges& changes);
    void ApplyVodCategories(Result& r, CatalogueChanges& changes);
    void ApplyLiveList(Result& r, CatalogueChanges& changes);
    void ApplyNodeList(Result& r, CatalogueChanges& changes);
    void ApplySearch(Result& r, CatalogueChanges& changes);
    // The worker passes: the channel lists of the live categories; the
    // VideoList cache of the on-demand categories or of one category's
    // children (fetched, not parsed, unless a valid copy exists under the
    // stamp); a node's VideoList at its first opening.
    void LoadLiveLists(std::vector<ListJob> jobs);
    void PrefetchCategoryLists(std::vector<ListJob> jobs);
    void PrefetchChildLists(std::vector<ListJob> jobs);
    void Prefetch(std::vector<ListJob> jobs);
    void LoadNodeList(const ListJob& job);
    NodeId AddExpandable(NodeId parent, CatalogueNode node);

    CatalogueLoaderOptions options_;
    char stamp_[zavo::kStampSize] = {};
    std::chrono::steady_clock::time_point lastRefresh_;
    std::uint64_t generation_ = 1;
    CancelFlag cancel_;  // the current generation's transfers
    std::uint64_t searchSerial_ = 0;
    CancelFlag searchCancel_;
    CancelFlag hintCancel_;
    CatalogueModel live_;
    CatalogueModel search_;
    std::string hint_;
    std::string rememberedTitle_;
    NodeId rememberedNode_ = kNoNode;
    std::vector<Worker> workers_;
    std::atomic<int> running_{0};

    mutable std::mutex resultsLock_;  // guards results_ and noticePosted_; never held over I/O
    std::vector<Result> results_;
    bool noticePosted_ = false;
};
