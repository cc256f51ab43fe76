// zavo-catalogue: the catalogue client from the command line, against the
// service named by the settings (ZAVO_SETTINGS), for development and demos.
//   zavo-catalogue tree            the live tree and the on-demand categories
//   zavo-catalogue open <id>       opens the node with this id (loading the
//                                  levels above it as needed) and lists it
//   zavo-catalogue search <kw>     the search tree for a UTF-8 keyword
//   zavo-catalogue playlist        the play list file's entries
//   zavo-catalogue resolve vod <id> the address the player starts for a video
// Exit code 0 on success, 1 when the service gave nothing usable, 2 on usage.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>

#include "CatalogueLoader.h"
#include "PlayListStore.h"
#include "PostedMessageQueue.h"
#include "RecordText.h"
#include "SearchBoxMessages.h"
#include "ServiceSettings.h"
#include "StrCoding.h"
#ifdef ZAVO_CATALOGUE_WITH_SOURCE
#include "Folders.h"
#include "Http.h"
#include "PageDocuments.h"
#include "SourceServices.h"
#endif

namespace {

using namespace std::chrono_literals;

constexpr zavo::WindowHandle kPanel = 1;
constexpr zavo::WindowHandle kSearchBox = 2;

std::string Utf8(const std::string& gbk) {
    std::string out;
    StrCoding().GbkToUtf8(gbk.c_str(), static_cast<int>(gbk.size()), out);
    return out;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: zavo-catalogue tree | open <id> | search <keyword> | playlist | "
                 "resolve vod <id>\n");
    return 2;
}

class Session {
public:
    Session() {
        CatalogueLoaderOptions o;
        o.notifier = &queue_;
        o.panel = kPanel;
        o.searchBox = kSearchBox;
        loader_ = std::make_unique<CatalogueLoader>(std::move(o));
    }
    CatalogueLoader& Loader() { return *loader_; }

    // Applies results until the loader is idle (at most a minute).
    void Drive() {
        auto deadline = std::chrono::steady_clock::now() + 60s;
        while (!loader_->Idle() && std::chrono::steady_clock::now() < deadline)
            if (auto m = queue_.Wait(20ms))
                Take(*m);
        while (auto m = queue_.Wait(0ms)) Take(*m);
    }
    unsigned searchOutcome = 0;

private:
    void Take(const PostedMessage& m) {
        if (m.message == UM_CATALOGUE_RESULTS)
            loader_->ApplyResults();
        else if (m.window == kSearchBox)
            searchOutcome = m.message;
    }
    PostedMessageQueue queue_;
    std::unique_ptr<CatalogueLoader> loader_;
};

std::string Describe(const CatalogueNode& n) {
    std::string line = Utf8(n.Text());
    if (n.Id()[0] != '\0')
        line += std::string(" [") + n.Id() + "]";
    if (const auto* ch = n.As<ChannelItem>())
        line += " switch=" + std::to_string(ch->switchMode) + " " +
                (ch->switchMode == 0 ? ch->url : ch->p2p);
    if (const auto* v = n.As<PlayItem>())
        line += std::string(" ") + v->url;
    if (const auto* s = n.As<SeriesInfo>())
        if (s->drama[0] != '\0')
            line += " (" + Utf8(s->drama) + ")";
    if (const auto* sum = n.As<SearchSummaryInfo>())
        line = "summary: keyword \"" + Utf8(sum->keyword) + "\" " +
               (sum->succeeded ? "found " + std::to_string(sum->total) : std::string("failed"));
    if (n.unopened)
        line += " +";
    return line;
}

void Print(const CatalogueModel& m, NodeId id, int depth, int maxDepth) {
    for (NodeId child : m.Children(id)) {
        std::printf("%*s%s\n", depth * 2, "", Describe(*m.Find(child)).c_str());
        if (depth + 1 < maxDepth)
            Print(m, child, depth + 1, maxDepth);
    }
}

int Tree() {
    Session s;
    s.Loader().Start();
    s.Drive();
    const CatalogueModel& m = s.Loader().LiveTree();
    Print(m, kNoNode, 0, 3);
    std::size_t liveCategories = 0, channels = 0, vod = 0;
    for (NodeId top : m.Children(kNoNode)) {
        const CatalogueNode* n = m.Find(top);
        if (n->kind == NodeKind::LiveRoot) {
            liveCategories = m.Children(top).size();
            for (NodeId c : m.Children(top)) channels += m.Children(c).size();
        } else if (n->kind == NodeKind::VodCategory) {
            ++vod;
        }
    }
    std::printf("live categories: %zu, channels: %zu, on-demand categories: %zu\n", liveCategories,
                channels, vod);
    return m.Children(kNoNode).empty() ? 1 : 0;
}

NodeId FindById(const CatalogueModel& m, const char* id) {
    std::deque<NodeId> todo(m.Children(kNoNode).begin(), m.Children(kNoNode).end());
    while (!todo.empty()) {
        NodeId n = todo.front();
        todo.pop_front();
        if (std::strcmp(m.Find(n)->Id(), id) == 0)
            return n;
        for (NodeId c : m.Children(n)) todo.push_back(c);
    }
    return kNoNode;
}

int Open(const char* id) {
    Session s;
    s.Loader().Start();
    s.Drive();
    const CatalogueModel& m = s.Loader().LiveTree();
    // Opens the on-demand levels breadth first until the id shows up.
    NodeId found = FindById(m, id);
    for (int level = 0; found == kNoNode && level < 3; ++level) {
        std::deque<NodeId> todo(m.Children(kNoNode).begin(), m.Children(kNoNode).end());
        while (!todo.empty()) {
            NodeId n = todo.front();
            todo.pop_front();
            const CatalogueNode* node = m.Find(n);
            if (node->unopened && node->kind != NodeKind::LiveCategory)
                s.Loader().OpenNode(n);
            for (NodeId c : m.Children(n)) todo.push_back(c);
        }
        s.Drive();
        found = FindById(m, id);
    }
    if (found == kNoNode) {
        std::fprintf(stderr, "zavo-catalogue: no node with id %s\n", id);
        return 1;
    }
    s.Loader().OpenNode(found);
    s.Drive();
    std::printf("%s\n", Describe(*m.Find(found)).c_str());
    Print(m, found, 1, 3);
    return 0;
}

int Search(const char* keywordUtf8) {
    Session s;
    s.Loader().Search(zavo::Utf8ToGbk(keywordUtf8).c_str());
    s.Drive();
    Print(s.Loader().SearchTree(), kNoNode, 0, 4);
    return s.searchOutcome == UM_SEARCH_FINISHED ? 0 : 1;
}

class PrintedNotices : public zavo::PlayListNotices {
public:
    void Play(const PlayItem& item) override { std::printf("play %s\n", item.url); }
    void PlayChannel(const ChannelItem& ch) override { std::printf("play channel %s\n", ch.url); }
    void ShowInfoPage(int, int) override {}
    void SwitchEndPanel(int) override {}
    void UsageEvent(int) override {}
    void PlayerKeys(int) override {}
    void Select(const zavo::PlayListEntry&) override {}
    void FilterShowsAll() override {}
    void StopReplayTimer() override {}
};

int PlayList() {
    PrintedNotices notices;
    zavo::PlayListStore store(notices);
    store.ChangeFilter(2);
    store.LoadPlayList();
    std::printf("play list %s: %zu entries\n", zavo::PlayListStore::DefaultPath().c_str(),
                store.Entries().size());
    for (const auto& e : store.Entries()) {
        if (e->IsSeries()) {
            std::printf("%s [%s] %zu episodes\n", Utf8(e->series->title).c_str(), e->series->id,
                        e->episodes.size());
            for (const auto& ep : e->episodes)
                std::printf("  %s [%s] %s%s\n", Utf8(ep->video->title).c_str(), ep->video->id,
                            ep->video->url, ep->video->isplay ? " (played)" : "");
        } else {
            std::printf("%s [%s] %s%s\n", Utf8(e->video->title).c_str(), e->video->id,
                        e->video->url, e->video->isplay ? " (played)" : "");
        }
    }
    return 0;
}

#ifdef ZAVO_CATALOGUE_WITH_SOURCE
int ResolveVod(const char* id) {
    if (!IsCacheSafeId(id))
        return Usage();
    std::string api = zavo::Settings().clientApiHost;
    std::string file = std::string(GetCacheFolder()) + "zavo-catalogue-VodXml";
    std::string path = std::string("/Client/videoInfo/get/") + id;
    if (FetchToFile(api.c_str(), path.c_str(), file.c_str(), "") != 1) {
        std::fprintf(stderr, "zavo-catalogue: no answer from %s\n", api.c_str());
        return 1;
    }
    auto info = zavo::ReadVideoInfo(file.c_str());
    if (!info) {
        std::fprintf(stderr, "zavo-catalogue: no video %s\n", id);
        return 1;
    }
    PlayItem item{};
    zavo::CopyText(item.id, info->id);
    zavo::CopyText(item.title, info->title);
    zavo::CopyText(item.url, info->playUrl);
    // The guard list and the service clock as the player window has them.
    zavo::SourceServices sources;
    sources.WaitUntilReady();
    zavo::SourceResolver& resolver = sources.Resolver();
    auto kind = resolver.TakeVideo(item);
    if (!kind)
        return 1;
    resolver.SetItemKind(*kind);
    zavo::StartPlan plan = resolver.Resolve();
    if (!plan.Starts()) {
        std::fprintf(stderr, "zavo-catalogue: nothing to start: %s\n", plan.refusal.c_str());
        return 1;
    }
    std::printf("%s\n", plan.address.c_str());
    return 0;
}
#endif

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return Usage();
    std::string command = argv[1];
    if (command == "tree" && argc == 2)
        return Tree();
    if (command == "open" && argc == 3)
        return Open(argv[2]);
    if (command == "search" && argc == 3)
        return Search(argv[2]);
    if (command == "playlist" && argc == 2)
        return PlayList();
#ifdef ZAVO_CATALOGUE_WITH_SOURCE
    if (command == "resolve" && argc == 4 && std::strcmp(argv[2], "vod") == 0)
        return ResolveVod(argv[3]);
#endif
    return Usage();
}
