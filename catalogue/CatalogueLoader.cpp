/*
 * Loads catalogue documents on worker threads and builds the live and search trees on the thread
 * that calls ApplyResults. A worker reads a cached file or fetches one and queues a Result through
 * Push; prefetch workers only fill the cache. ApplyResults takes the whole queue, drops stale
 * results and changes the trees, which can start workers for the next level. Only the queue has a
 * lock: the trees, stamp_, generation_ and workers_ have none, so the public calls that use them
 * belong on one thread.
 */
#include "CatalogueLoader.h"

#include <unistd.h>

#include <cstring>
#include <utility>

#include "CatalogueDocument.h"
#include "Folders.h"
#include "Http.h"
#include "RecordText.h"
#include "SearchBoxMessages.h"
#include "ServiceSettings.h"
#include "StrCoding.h"

// What a worker hands to the applying thread. The kind decides which fields are filled, and for a
// NodeList the job's kind decides between listCategories and nodeList.
struct CatalogueLoader::Result {
    enum class Kind { LiveCategories, VodCategories, LiveList, NodeList, Search, Hint };
    Kind kind = Kind::LiveCategories;
    std::uint64_t generation = 0;
    // Not set for a search, whose outcome is in answer.succeeded.
    bool ok = false;
    ListJob job;  // the node a list belongs to
    std::vector<ListCategoryInfo> listCategories;
    std::vector<CategoryInfo> categories;
    zavo::LineListDocument lineList;
    zavo::NodeVideoList nodeList;
    zavo::SearchAnswer answer;
    std::string keyword;
    std::uint64_t searchSerial = 0;
    std::string hint;
};

namespace {

using Result = CatalogueLoader::Result;
using ListJob = CatalogueLoader::ListJob;

// GET of a whole address ("http://host/path") into dest; true when an answer came.
bool FetchUrl(const std::string& url, const char* dest, const std::atomic<bool>* cancel) {
    char host[kHostBufferSize] = {};
    SplitHost(url.c_str(), host);
    // Without a host there is nothing to ask, so the fetch fails before any transfer.
    if (host[0] == '\0')
        return false;
    return TransferToFile(nullptr, "GET", cancel, host, SplitPath(url.c_str()), dest, "") == 1;
}

// Read-or-fetch of one cached document, parsed by parse.
bool ReadOrFetchUrl(const std::string& stamp, const char* name, const std::string& key,
                    const std::string& url, int fallbackLimit, const std::atomic<bool>* cancel,
                    const std::function<bool(const char*)>& parse) {
    zavo::CachedDocument doc;
    doc.stamp = stamp.c_str();
    doc.name = name;
    doc.key = key.c_str();
    doc.fallbackLimit = fallbackLimit;
    // The flag is tested just before the transfer, so a cancelled worker starts no new one.
    return zavo::ReadOrFetch(
        doc, [&](const char* path) { return !cancel->load() && FetchUrl(url, path, cancel); },
        parse);
}

ListJob JobOf(NodeId id, const CatalogueNode& node) {
    return ListJob{id, node.kind, node.Id(), node.Url()};
}

}  // namespace

// The id becomes part of a cache file name, so it may hold only letters, digits, '-' and '_', 1 to
// 64 of them: "12_a" passes, while "a/b", an empty id and null do not.
bool IsCacheSafeId(const char* id) {
    if (id == nullptr)
        return false;
    std::size_t n = 0;
    for (; id[n] != '\0'; ++n) {
        char c = id[n];
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '-' || c == '_';
        // With 64 characters accepted, a 65th ends the scan here, so n stays within 64 however
        // long the id is.
        if (!ok || n >= 64)
            return false;
    }
    return n >= 1;
}

CatalogueLoader::CatalogueLoader(CatalogueLoaderOptions options)
    : options_(std::move(options)),
      cancel_(std::make_shared<std::atomic<bool>>(false)),
      searchCancel_(std::make_shared<std::atomic<bool>>(false)),
      hintCancel_(std::make_shared<std::atomic<bool>>(false)),
      hint_(zavo::kDefaultSearchHint) {
    if (!options_.clock)
        options_.clock = [] { return std::time(nullptr); };
    if (options_.apiHost.empty())
        options_.apiHost = zavo::Settings().clientApiHost;
    if (!options_.monotonic)
        options_.monotonic = [] { return std::chrono::steady_clock::now(); };
    // The refresh guard runs from construction, on a steady clock that a change of the system time
    // does not move.
    lastRefresh_ = options_.monotonic();
    // The search tree always begins with a summary row.
    SearchSummaryInfo empty;
    // Counts as succeeded, so the first summary row does not look like a failed search.
    empty.succeeded = true;
    search_.Append(kNoNode, MakeRecordNode(NodeKind::SearchSummary, empty));
}

CatalogueLoader::~CatalogueLoader() {
    // All flags are set before the first join, so the workers wind down together rather than one
    // by one. The joins must finish before the members go, because running workers still use this
    // object through Push and running_.
    for (Worker& w : workers_) w.cancel->store(true);
    for (Worker& w : workers_)
        if (w.thread.joinable())
            w.thread.join();
}

// Runs body on a new thread and keeps the thread for a later join. The cancel flag is stored with
// the worker, so the destructor also reaches flags that cancel_ or searchCancel_ have since
// replaced.
void CatalogueLoader::Spawn(const CancelFlag& cancel, std::function<void()> body) {
    ReapWorkers();
    auto done = std::make_shared<std::atomic<bool>>(false);
    // Counted before the thread exists; counted inside it, Idle could answer true between the
    // start and the first step of body.
    running_.fetch_add(1);
    Worker w;
    w.done = done;
    w.cancel = cancel;
    w.thread = std::thread([this, done, body = std::move(body)] {
        body();
        // The count drops after body has queued its result, so Idle cannot see zero workers while
        // a result is still to come. done is set last, when nothing is left but the thread's end,
        // so the join in ReapWorkers hardly waits.
        running_.fetch_sub(1);
        done->store(true);
    });
    workers_.push_back(std::move(w));
}

void CatalogueLoader::ReapWorkers() {
    for (auto it = workers_.begin(); it != workers_.end();) {
        if (it->done->load()) {
            it->thread.join();
            it = workers_.erase(it);
        } else {
            ++it;
        }
    }
}

void CatalogueLoader::Push(Result result) {
    bool post = false;
    {
        std::lock_guard<std::mutex> hold(resultsLock_);
        results_.push_back(std::move(result));
        // Only the first result since the last ApplyResults posts a message: three results queued
        // before it runs give one notice.
        post = !noticePosted_;
        noticePosted_ = true;
    }
    // Posted after the lock is released, so the thread it wakes does not have to wait for this one
    // at resultsLock_.
    if (post && options_.notifier != nullptr)
        options_.notifier->PostMessage(options_.panel, options_.resultsMessage, 0, 0);
}

bool CatalogueLoader::Idle() const {
    std::lock_guard<std::mutex> hold(resultsLock_);
    return running_.load() == 0 && results_.empty();
}

std::string CatalogueLoader::ApiUrl(const char* path) const {
    return "http://" + options_.apiHost + path;
}

// The stamp is taken once per build and kept until the next refresh. A list opened an hour later
// is therefore asked for under the same stamp, name and id that Prefetch stored it with.
void CatalogueLoader::RenewStamp() {
    std::time_t now = options_.clock();
    std::tm local{};
    localtime_r(&now, &local);
    zavo::FormatStamp(zavo::StampPrecision::Minute, local, stamp_);
    zavo::PurgeCacheFolder(GetCacheFolder(), local.tm_mday);
}

void CatalogueLoader::Start() {
    // Must come first, as BuildCatalogue copies the stamp for its worker.
    RenewStamp();
    BuildCatalogue();
    LoadHotSearchHint();
}

void CatalogueLoader::BuildCatalogue() {
    // Copied on the calling thread, because a refresh can change stamp_ and generation_ while the
    // worker runs. The shared pointer also keeps the worker on its own flag after cancel_ is
    // replaced.
    std::string stamp = stamp_;
    std::string liveUrl = ApiUrl("/Client/live");
    std::string vodUrl = ApiUrl("/client/category");
    std::uint64_t generation = generation_;
    int limit = options_.fallbackLimit;
    CancelFlag cancel = cancel_;
    Spawn(cancel, [=, this] {
        // One document of the build: read or fetch, parse into the result, queue it.
        auto build = [&](Result::Kind kind, const char* name, const std::string& url, auto reader,
                         auto member) {
            Result r;
            r.kind = kind;
            r.generation = generation;
            r.ok = ReadOrFetchUrl(stamp, name, "", url, limit, cancel.get(), [&](const char* path) {
                auto doc = reader(path);
                if (doc)
                    r.*member = std::move(*doc);
                return doc.has_value();
            });
            // Queued on failure too, with ok false.
            Push(std::move(r));
        };
        // The live categories are queued before the second document is begun, so they can be shown
        // without waiting for it.
        build(Result::Kind::LiveCategories, "LineCategory", liveUrl, zavo::ReadLineCategory,
              &Result::listCategories);
        if (!cancel->load())
            build(Result::Kind::VodCategories, "DemandCategory", vodUrl, zavo::ReadDemandCategory,
                  &Result::categories);
    });
}

// Adds a node whose list is not loaded yet. The placeholder child gives the row something to
// expand, and is taken out when the list is applied.
NodeId CatalogueLoader::AddExpandable(NodeId parent, CatalogueNode node) {
    node.unopened = true;
    NodeId id = live_.Append(parent, std::move(node));
    live_.Append(id, MakePlaceholderNode());
    return id;
}

void CatalogueLoader::ApplyLiveCategories(Result& r, CatalogueChanges& changes) {
    // There is no node yet to report in failedLoads, so a failed load just leaves the tree as it
    // is.
    if (!r.ok)
        return;
    CategoryInfo root{};
    zavo::CopyText(root.id, "0");
    zavo::CopyUtf8AsGbk(root.title, kLiveRootTitle);
    zavo::CopyText(root.url, ApiUrl("/Client/live").c_str());
    root.last = 1;
    // The live root stays first, whichever list arrives first.
    NodeId rootId = live_.Insert(kNoNode, 0, MakeRecordNode(NodeKind::LiveRoot, root));
    // Each job carries the new node's id and copies of the record's id and address, so the worker
    // never has to look into the tree.
    std::vector<ListJob> jobs;
    for (const ListCategoryInfo& c : r.listCategories) {
        NodeId id = AddExpandable(rootId, MakeRecordNode(NodeKind::LiveCategory, c));
        jobs.push_back(ListJob{id, NodeKind::LiveCategory, c.id, c.url});
    }
    changes.liveTree = true;
    LoadLiveLists(std::move(jobs));
}

// One worker walks the jobs in order and queues each list as it comes, so the categories fill one
// after another.
void CatalogueLoader::LoadLiveLists(std::vector<ListJob> jobs) {
    std::string stamp = stamp_;
    std::uint64_t generation = generation_;
    int limit = options_.fallbackLimit;
    CancelFlag cancel = cancel_;
    Spawn(cancel, [=, this] {
        for (const ListJob& job : jobs) {
            if (cancel->load())
                return;
            Result list;
            list.kind = Result::Kind::LiveList;
            list.generation = generation;
            list.job = job;
            // An id unfit for a file name is still queued, with ok false, so that ApplyLiveList
            // removes the placeholder and reports the category.
            if (IsCacheSafeId(job.id.c_str()))
                list.ok = ReadOrFetchUrl(stamp, "LineList", job.id, job.url, limit, cancel.get(),
                                         [&](const char* path) {
                                             auto doc = zavo::ReadLineList(path);
                                             if (doc)
                                                 list.lineList = std::move(*doc);
                                             return doc.has_value();
                                         });
            Push(std::move(list));
        }
    });
}

void CatalogueLoader::ApplyLiveList(Result& r, CatalogueChanges& changes) {
    NodeId category = r.job.node;
    CatalogueNode* node = live_.Find(category);
    if (node == nullptr)
        return;
    // The live pass removes the placeholder whether or not channels came.
    const std::vector<NodeId>& children = live_.Children(category);
    // children refers into the tree, so it is not read again once the placeholder is removed.
    if (!children.empty()) {
        const CatalogueNode* first = live_.Find(children.front());
        if (first != nullptr && first->kind == NodeKind::Placeholder)
            live_.Remove(children.front());
    }
    changes.liveTree = true;
    if (!r.ok) {
        changes.failedLoads.push_back(category);
        return;
    }
    if (auto* info = node->As<ListCategoryInfo>()) {
        info->total = r.lineList.total;
        info->size = r.lineList.size;
    }
    for (const ChannelItem& ch : r.lineList.channels) {
        NodeId id = live_.Append(category, MakeRecordNode(NodeKind::LiveChannel, ch));
        // A refresh discards the old nodes, so the remembered channel is found again by its title;
        // among equal titles the last one added wins. The empty test keeps an untitled channel
        // from matching when nothing is remembered.
        if (!rememberedTitle_.empty() && rememberedTitle_ == ch.title)
            rememberedNode_ = id;
    }
}

void CatalogueLoader::ApplyVodCategories(Result& r, CatalogueChanges& changes) {
    if (!r.ok)
        return;
    std::vector<ListJob> jobs;
    for (const CategoryInfo& c : r.categories) {
        // These are appended at the top level, whereas the live root is inserted at 0, so the
        // order on screen does not depend on which result is applied first.
        NodeId id = AddExpandable(kNoNode, MakeRecordNode(NodeKind::VodCategory, c));
        jobs.push_back(ListJob{id, NodeKind::VodCategory, c.id, c.url});
    }
    changes.liveTree = true;
    PrefetchCategoryLists(std::move(jobs));
}

void CatalogueLoader::PrefetchCategoryLists(std::vector<ListJob> jobs) {
    Prefetch(std::move(jobs));
}

void CatalogueLoader::PrefetchChildLists(std::vector<ListJob> jobs) {
    Prefetch(std::move(jobs));
}

// Downloads lists into the cache ahead of use and queues no Result, so the trees stay untouched.
// The outcome of a fetch is not looked at, because LoadNodeList reads or fetches the same document
// itself when the node is opened.
void CatalogueLoader::Prefetch(std::vector<ListJob> jobs) {
    if (jobs.empty())
        return;
    std::string stamp = stamp_;
    CancelFlag cancel = cancel_;
    Spawn(cancel, [=] {
        for (const ListJob& job : jobs) {
            if (cancel->load())
                return;
            if (!IsCacheSafeId(job.id.c_str()))
                continue;
            std::string path = zavo::CachePath(stamp.c_str(), "VideoList", job.id.c_str());
            // The copy is parsed, not just looked for, so a broken or cut-off file is fetched
            // again.
            if (zavo::LoadCatalogueDocument(path.c_str()))
                continue;  // a valid copy under this stamp is there
            FetchUrl(job.url, path.c_str(), cancel.get());
        }
    });
}

// Marks the node opened and starts its load where one is needed. True means this call opened it;
// an unknown node or one already opened gives false.
bool CatalogueLoader::OpenNode(NodeId id) {
    CatalogueNode* node = live_.Find(id);
    if (node == nullptr || !node->unopened)
        return false;
    // Cleared before the load begins, so a second call while the worker runs does not start
    // another.
    node->unopened = false;
    live_.Touch();
    // A live category needs no load here, since LoadLiveLists fills it without being asked.
    if (node->kind != NodeKind::VodCategory && node->kind != NodeKind::VodSubcategory &&
        node->kind != NodeKind::Series)
        return true;
    ListJob job = JobOf(id, *node);
    if (IsCacheSafeId(job.id.c_str()))
        LoadNodeList(job);  // otherwise it keeps its placeholder: no cache name for such an id
    return true;
}

void CatalogueLoader::LoadNodeList(const ListJob& job) {
    std::string stamp = stamp_;
    std::uint64_t generation = generation_;
    int limit = options_.fallbackLimit;
    CancelFlag cancel = cancel_;
    Spawn(cancel, [=, this] {
        Result list;
        list.kind = Result::Kind::NodeList;
        list.generation = generation;
        list.job = job;
        bool category = job.kind == NodeKind::VodCategory;
        list.ok = ReadOrFetchUrl(stamp, "VideoList", job.id, job.url, limit, cancel.get(),
                                 [&](const char* path) {
                                     // The same document name covers two layouts: a VodCategory's
                                     // list holds subcategories, the other kinds' lists hold
                                     // videos and series. ApplyNodeList branches on the same job
                                     // kind, so the two must change together.
                                     if (category) {
                                         auto subs = zavo::ReadCategoryVideoList(path);
                                         if (subs)
                                             list.listCategories = std::move(*subs);
                                         return subs.has_value();
                                     }
                                     auto doc = zavo::ReadNodeVideoList(path);
                                     if (doc)
                                         list.nodeList = std::move(*doc);
                                     return doc.has_value();
                                 });
        Push(std::move(list));
    });
}

void CatalogueLoader::ApplyNodeList(Result& r, CatalogueChanges& changes) {
    NodeId parent = r.job.node;
    CatalogueNode* node = live_.Find(parent);
    if (node == nullptr)
        return;
    // The children, placeholder included, stay until a good list is there to replace them.
    if (!r.ok) {
        changes.failedLoads.push_back(parent);
        return;
    }
    live_.RemoveChildren(parent);
    changes.liveTree = true;
    if (r.job.kind == NodeKind::VodCategory) {
        std::vector<ListJob> jobs;
        for (const ListCategoryInfo& c : r.listCategories) {
            NodeId id = AddExpandable(parent, MakeRecordNode(NodeKind::VodSubcategory, c));
            jobs.push_back(ListJob{id, NodeKind::VodSubcategory, c.id, c.url});
        }
        // Opening a category fetches the lists of its subcategories, which keeps the cache one
        // level ahead of the tree.
        PrefetchChildLists(std::move(jobs));
        return;
    }
    // The parent is a subcategory or a series here, and the totals go into whichever record it
    // holds.
    if (auto* info = node->As<ListCategoryInfo>()) {
        info->total = r.nodeList.total;
        info->size = r.nodeList.size;
    } else if (auto* series = node->As<SeriesInfo>()) {
        series->total = r.nodeList.total;
        series->size = r.nodeList.size;
    }
    // A video is a leaf, while a series gets a placeholder and can be opened in its turn.
    for (const zavo::VideoListEntry& e : r.nodeList.entries) {
        if (const auto* video = std::get_if<PlayItem>(&e))
            live_.Append(parent, MakeRecordNode(NodeKind::Video, *video));
        else
            AddExpandable(parent, MakeRecordNode(NodeKind::Series, std::get<SeriesInfo>(e)));
    }
}

bool CatalogueLoader::RefreshAllowed() const {
    return options_.monotonic() - lastRefresh_ >= kRefreshGuard;
}

bool CatalogueLoader::Refresh() {
    if (!RefreshAllowed())
        return false;
    // The guard counts from the start of a refresh, not from the arrival of its lists.
    lastRefresh_ = options_.monotonic();
    RenewCatalogue();
    return true;
}

// Replaces the whole live tree without looking at the refresh guard, which Refresh checks. The
// generation and the stamp must be renewed before BuildCatalogue, which copies both.
void CatalogueLoader::RenewCatalogue() {
    cancel_->store(true);  // transfers of the old tree stop; their results are dropped
    // A new flag, since setting the old one back to false would let the old workers run on.
    cancel_ = std::make_shared<std::atomic<bool>>(false);
    // Cancelling does not reach results already queued. Those carry the old number, say 4 against
    // 5 now, and ApplyResults drops them.
    ++generation_;
    live_.Clear();
    // Only the node is forgotten; the title stays, so ApplyLiveList can find the channel in the
    // new tree.
    rememberedNode_ = kNoNode;
    RenewStamp();
    BuildCatalogue();
}

void CatalogueLoader::RememberChannel(NodeId channel) {
    const CatalogueNode* node = live_.Find(channel);
    // Anything but a live channel clears the memory, so an id that is not in the tree serves to
    // forget the channel.
    if (node == nullptr || node->kind != NodeKind::LiveChannel) {
        rememberedTitle_.clear();
        rememberedNode_ = kNoNode;
        return;
    }
    rememberedTitle_ = node->Text();
    rememberedNode_ = channel;
}

void CatalogueLoader::Search(const char* keywordGbk) {
    // Copied, because the worker may still need the keyword after the caller's buffer is gone;
    // null becomes an empty keyword.
    std::string keyword = keywordGbk != nullptr ? keywordGbk : "";
    // The serial backs up the cancel flag: an older answer that is already queued no longer
    // matches and is dropped.
    std::uint64_t serial = ++searchSerial_;
    searchCancel_->store(true);  // the newest search wins
    searchCancel_ = std::make_shared<std::atomic<bool>>(false);
    CancelFlag cancel = searchCancel_;
    std::string url = ApiUrl("/Client/search/get/") + StrCoding().UrlEncodeUtf8(keyword.c_str());
    // Each search has its own answer file: with one shared name, two searches
    // could read each other's answer. The minute stamp in front lets the
    // daily purge take a file that a crash left behind.
    std::time_t now = options_.clock();
    std::tm local{};
    localtime_r(&now, &local);
    char minute[zavo::kStampSize] = {};
    zavo::FormatStamp(zavo::StampPrecision::Minute, local, minute);
    // Process 812's third search gets the key "-812-3"; the process id keeps apart two running
    // programs that share a cache folder.
    std::string key = "-" + std::to_string(getpid()) + "-" + std::to_string(serial);
    std::string file = zavo::CachePath(minute, "SearchSureInfo", key.c_str());
    Spawn(cancel, [=, this] {
        Result r;
        r.kind = Result::Kind::Search;
        r.searchSerial = serial;
        r.keyword = keyword;
        if (FetchUrl(url, file.c_str(), cancel.get()))
            r.answer = zavo::ReadSearchSureInfo(file.c_str());
        // The answer is in memory by now and no other search uses this file, so it goes whether or
        // not the fetch worked.
        unlink(file.c_str());
        Push(std::move(r));
    });
}

// Rebuilds the search tree from nothing: the summary row first, then the hits under their category
// and group rows where the answer names them.
void CatalogueLoader::ApplySearch(Result& r, CatalogueChanges& changes) {
    search_.Clear();
    changes.searchTree = true;
    SearchSummaryInfo summary;
    summary.keyword = r.keyword;
    summary.succeeded = r.answer.succeeded;
    if (r.answer.succeeded) {
        summary.total = r.answer.total;
        summary.size = r.answer.size;
    }
    search_.Append(kNoNode, MakeRecordNode(NodeKind::SearchSummary, summary));
    for (const zavo::SearchGroupResult& g : r.answer.groups) {
        // Without a category or an item title the hits go straight to the top level.
        NodeId under = kNoNode;
        if (g.hasCategory) {
            // Groups of one category can stand apart in the answer, so a row with the same name is
            // reused: two groups with the same catName share one category row.
            for (NodeId top : search_.Children(kNoNode)) {
                const CatalogueNode* n = search_.Find(top);
                if (n->kind == NodeKind::SearchCategory && n->Text() == g.catName) {
                    under = top;
                    break;
                }
            }
            if (under == kNoNode)
                under = search_.Append(kNoNode, MakeTextNode(NodeKind::SearchCategory, g.catName));
        }
        if (!g.itemTitle.empty())
            under = search_.Append(under, MakeTextNode(NodeKind::SearchGroup, g.itemTitle));
        for (const SearchHitInfo& hit : g.hits)
            search_.Append(under, MakeRecordNode(NodeKind::SearchHit, hit));
    }
    // Posted after the tree is complete, and for a failed search too. A search overtaken by a
    // newer one is dropped earlier and posts nothing.
    if (options_.notifier != nullptr && options_.searchBox != 0)
        options_.notifier->PostMessage(
            options_.searchBox, r.answer.succeeded ? UM_SEARCH_FINISHED : UM_SEARCH_FAILED, 0, 0);
}

void CatalogueLoader::LoadHotSearchHint() {
    std::time_t now = options_.clock();
    std::tm local{};
    localtime_r(&now, &local);
    char hourStamp[zavo::kStampSize] = {};
    // An hour stamp lets starts at 14:05 and 14:50 share one cached hint, while a start at 15:00
    // asks again.
    zavo::FormatStamp(zavo::StampPrecision::Hour, local, hourStamp);
    std::string path = zavo::CachePath(hourStamp, "SearchBoxCategory");
    std::string url = ApiUrl("/Client/searchRec");
    CancelFlag cancel = hintCancel_;
    Spawn(cancel, [=, this] {
        auto hint = zavo::ReadSearchBoxCategory(path.c_str());
        if (!hint && FetchUrl(url, path.c_str(), cancel.get()))
            hint = zavo::ReadSearchBoxCategory(path.c_str());
        // No generation is set: the hint belongs to no tree, so a refresh neither cancels nor
        // drops it.
        Result r;
        r.kind = Result::Kind::Hint;
        r.ok = hint.has_value();
        if (hint)
            r.hint = *hint;
        Push(std::move(r));
    });
}

CatalogueChanges CatalogueLoader::ApplyResults() {
    std::vector<Result> batch;
    {
        std::lock_guard<std::mutex> hold(resultsLock_);
        // Swapping keeps the lock short, as the trees are changed after it is released.
        // noticePosted_ must be cleared under the same lock; otherwise a result queued in between
        // could sit there with no message to announce it.
        batch.swap(results_);
        noticePosted_ = false;
    }
    CatalogueChanges changes;
    for (Result& r : batch) {
        // Searches are matched by serial and tree results by generation, so a refresh does not
        // drop a search and a new search does not drop lists.
        bool current = r.kind == Result::Kind::Search ? r.searchSerial == searchSerial_
                       : r.kind == Result::Kind::Hint ? true
                                                      : r.generation == generation_;
        if (!current) {
            ++changes.dropped;
            continue;
        }
        // Counts results that were current, including those whose load failed.
        ++changes.applied;
        switch (r.kind) {
            case Result::Kind::LiveCategories:
                ApplyLiveCategories(r, changes);
                break;
            case Result::Kind::VodCategories:
                ApplyVodCategories(r, changes);
                break;
            case Result::Kind::LiveList:
                ApplyLiveList(r, changes);
                break;
            case Result::Kind::NodeList:
                ApplyNodeList(r, changes);
                break;
            case Result::Kind::Search:
                ApplySearch(r, changes);
                break;
            case Result::Kind::Hint:
                // A failed or empty hint leaves the one in use, at first the default.
                if (!r.hint.empty()) {
                    hint_ = r.hint;
                    changes.hint = true;
                }
                break;
        }
    }
    // Joins workers that have finished, so their threads need not wait for the next Spawn.
    ReapWorkers();
    return changes;
}
