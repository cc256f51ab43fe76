#include "DemoDocuments.h"

#include <tinyxml2.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace zavo::demo {
namespace {

// Writes one document; elements are closed in order, texts escaped.
class XmlText {
public:
    XmlText() : printer_(nullptr, false) { printer_.PushHeader(false, true); }
    void Open(const char* name) { printer_.OpenElement(name, false); }
    void Close() { printer_.CloseElement(false); }
    void Field(const char* name, const std::string& text) {
        printer_.OpenElement(name, false);
        if (!text.empty()) printer_.PushText(text.c_str());
        printer_.CloseElement(true);
    }
    void Field(const char* name, int64_t value) { Field(name, std::to_string(value)); }
    std::string Text() const { return printer_.CStr(); }

private:
    tinyxml2::XMLPrinter printer_;
};

std::string Api(const DemoHosts& h, const std::string& path) { return "http://" + h.api + path; }

// A category entry: id, title, url, last, top, hot, new.
void CategoryEntry(XmlText& x, int id, const std::string& title, const std::string& url, int last, int hot, int isNew) {
    x.Open("category");
    x.Field("id", id);
    x.Field("title", title);
    x.Field("url", url);
    x.Field("last", last);
    x.Field("top", 0);
    x.Field("hot", hot);
    x.Field("new", isNew);
    x.Close();
}

// A list entry as the catalogue and the page bridge read it: id, title, url,
// (drama,) p2p, switch, last.
void ListEntry(XmlText& x, int id, const std::string& title, const std::string& url, int last,
               const std::string* drama = nullptr) {
    x.Open("item");
    x.Field("id", id);
    x.Field("title", title);
    x.Field("url", url);
    if (drama) x.Field("drama", *drama);
    x.Field("p2p", "");
    x.Field("switch", 0);
    x.Field("last", last);
    x.Close();
}

// A channel entry: id, title, url, p2p, switch, (last,) pic.
void ChannelFields(XmlText& x, const LiveChannel& ch, const std::string& url, const std::string& pic, bool withLast) {
    x.Field("id", ch.id);
    x.Field("title", ch.title);
    x.Field("url", url);
    x.Field("p2p", ch.relayName);
    x.Field("switch", ch.switchMode);
    if (withLast) x.Field("last", 0);
    x.Field("pic", pic);
}

// root: total, size and list (the third child) holding what entries writes.
template <typename Entries>
std::string ListDocument(size_t count, Entries entries) {
    XmlText x;
    x.Open("root");
    x.Field("total", static_cast<int64_t>(count));
    x.Field("size", static_cast<int64_t>(count));
    x.Open("list");
    entries(x);
    x.Close();
    x.Close();
    return x.Text();
}

// root > list > item holding the given number fields.
std::string ListItemDocument(std::initializer_list<std::pair<const char*, int>> fields) {
    XmlText x;
    x.Open("root");
    x.Open("list");
    x.Open("item");
    for (const auto& [name, value] : fields) x.Field(name, value);
    x.Close();
    x.Close();
    x.Close();
    return x.Text();
}

}  // namespace

DemoDocuments::DemoDocuments(const DemoCatalogue& catalogue, DemoHosts hosts)
    : catalogue_(catalogue), hosts_(std::move(hosts)) {}

std::string DemoDocuments::VideoUrl(int videoId) const {
    const VodCategory* c = catalogue_.CategoryOfVideo(videoId);
    bool guarded = c && c->guarded;
    return "http://" + hosts_.media + (guarded ? "/vod/sec/" : "/vod/open/") + std::to_string(videoId) + ".mp4";
}

std::string DemoDocuments::ChannelUrl(const LiveChannel& channel) const {
    return "http://" + hosts_.media + "/live/" + std::to_string(channel.id) + ".ts";
}

std::string DemoDocuments::PictureUrl(char kind, int id) const {
    return "http://" + hosts_.media + "/pic/" + kind + std::to_string(id) + ".png";
}

std::string DemoDocuments::LineCategory() const {
    XmlText x;
    x.Open("root");
    for (const LiveCategory& c : catalogue_.LiveCategories()) {
        CategoryEntry(x, c.id, c.title, Api(hosts_, "/Client/liveList/get/" + std::to_string(c.id)), 0,
                      c.id == 101 ? 1 : 0, c.id == 105 ? 1 : 0);
    }
    x.Close();
    return x.Text();
}

std::string DemoDocuments::LiveList(int categoryId, int64_t now) const {
    const LiveCategory* c = catalogue_.FindLiveCategory(categoryId);
    if (!c) return {};
    return ListDocument(c->channels.size(), [&](XmlText& x) {
        for (const LiveChannel& ch : c->channels) {
            x.Open("item");
            ChannelFields(x, ch, ChannelUrl(ch), PictureUrl('c', ch.id), true);
            std::string nowStart, nextStart;
            std::string nowName = catalogue_.ProgrammeAt(ch, now, &nowStart);
            std::string nextName = catalogue_.ProgrammeAt(ch, catalogue_.NextSlotStart(now), &nextStart);
            x.Open("livebill");
            x.Field("prog_name_now", nowName);
            x.Field("prog_time_now", nowStart);
            x.Field("prog_name_next", nextName);
            x.Field("prog_time_next", nextStart);
            x.Close();
            x.Close();
        }
    });
}

std::string DemoDocuments::DemandCategory() const {
    XmlText x;
    x.Open("root");
    for (const VodCategory& c : catalogue_.VodCategories()) {
        CategoryEntry(x, c.id, c.title, Api(hosts_, "/Client/videoList/get/" + std::to_string(c.id)), 1,
                      c.id == 2 ? 1 : 0, c.id == 3 ? 1 : 0);
    }
    x.Close();
    return x.Text();
}

std::string DemoDocuments::VideoList(int id, int bigList) const {
    const int bigCategory = catalogue_.VodCategories().front().id;
    if (catalogue_.FindVodCategory(id)) {
        // A category: its sub-categories as entries directly under the root.
        XmlText x;
        x.Open("root");
        for (const VodSubcategory& s : catalogue_.Subcategories()) {
            if (s.categoryId == id)
                CategoryEntry(x, s.id, s.title, Api(hosts_, "/Client/videoList/get/" + std::to_string(s.id)), 0, 0, 0);
        }
        if (bigList > 0 && id == bigCategory)
            CategoryEntry(x, kBigListId, "片库大全", Api(hosts_, "/Client/videoList/get/" + std::to_string(kBigListId)), 0,
                          0, 0);
        x.Close();
        return x.Text();
    }
    if (id == kBigListId && bigList > 0) {
        const std::vector<Film>& films = catalogue_.Films();
        return ListDocument(static_cast<size_t>(bigList), [&](XmlText& x) {
            for (int n = 0; n < bigList; ++n) {
                const Film& plays = films[static_cast<size_t>(n) % films.size()];
                ListEntry(x, kBigListFirstFilm + n, "片库大全 第" + std::to_string(n + 1) + "部", VideoUrl(plays.id), 0);
            }
        });
    }
    if (catalogue_.FindSubcategory(id)) {
        std::vector<const Series*> series;
        std::vector<const Film*> films;
        for (const Series& s : catalogue_.AllSeries())
            if (s.subId == id) series.push_back(&s);
        for (const Film& f : catalogue_.Films())
            if (f.subId == id) films.push_back(&f);
        return ListDocument(series.size() + films.size(), [&](XmlText& x) {
            for (const Series* s : series)
                ListEntry(x, s->id, s->title, Api(hosts_, "/Client/videoList/get/" + std::to_string(s->id)), 1, &s->drama);
            for (const Film* f : films) ListEntry(x, f->id, f->title, VideoUrl(f->id), 0);
        });
    }
    if (const Series* s = catalogue_.FindSeries(id)) {
        return ListDocument(s->episodes.size(), [&](XmlText& x) {
            for (const Episode& e : s->episodes) ListEntry(x, e.id, e.title, VideoUrl(e.id), 0);
        });
    }
    return {};
}

std::string DemoDocuments::Search(const std::string& keyword) const {
    struct Group {
        std::string itemTitle;
        std::string catName;
        std::vector<std::pair<int, std::string>> hits;
    };
    std::vector<Group> groups;
    size_t total = 0;
    if (!keyword.empty()) {
        for (const Series& s : catalogue_.AllSeries()) {
            if (s.title.find(keyword) == std::string::npos) continue;
            Group g{s.title, catalogue_.FindVodCategory(s.categoryId)->title, {}};
            for (const Episode& e : s.episodes) g.hits.emplace_back(e.id, e.title);
            total += g.hits.size();
            groups.push_back(g);
        }
        // Films of one category share a group without a title.
        for (const VodCategory& c : catalogue_.VodCategories()) {
            Group g{"", c.title, {}};
            for (const Film& f : catalogue_.Films())
                if (f.categoryId == c.id && f.title.find(keyword) != std::string::npos) g.hits.emplace_back(f.id, f.title);
            if (!g.hits.empty()) {
                total += g.hits.size();
                groups.push_back(g);
            }
        }
    }
    return ListDocument(total, [&](XmlText& x) {
        for (const Group& g : groups) {
            x.Open("group");
            x.Field("itemTitle", g.itemTitle);
            x.Field("catName", g.catName);
            for (const auto& [id, title] : g.hits) {
                x.Open("item");
                x.Field("vid", id);
                x.Field("title", title);
                x.Field("url", VideoUrl(id));
                x.Close();
            }
            x.Close();
        }
    });
}

std::string DemoDocuments::SearchHint() const {
    XmlText x;
    x.Open("root");
    x.Open("item");
    x.Field("recTitle", "热搜：山海长歌、星门、小狐狸阿九");
    x.Close();
    x.Close();
    return x.Text();
}

std::string DemoDocuments::Guard() const {
    XmlText x;
    x.Open("root");
    x.Open("item");
    x.Field("url", kGuardFragment);
    x.Close();
    x.Close();
    return x.Text();
}

std::string DemoDocuments::VideoInfo(int id) const {
    std::string title, playUrl, vodPath;
    int category = 0;
    const Episode* e = nullptr;
    if (const Series* s = catalogue_.FindEpisode(id, &e)) {
        const VodCategory* c = catalogue_.FindVodCategory(s->categoryId);
        title = e->title;
        category = s->id;
        playUrl = VideoUrl(id);
        const char* kind = c->id == 3 ? "动漫电视" : c->id == 4 ? "栏目" : "连续剧";
        vodPath = c->title + "|" + s->genre + "|" + kind;
    } else if (const Film* f = catalogue_.FindFilm(id)) {
        const VodCategory* c = catalogue_.FindVodCategory(f->categoryId);
        const VodSubcategory* sub = catalogue_.FindSubcategory(f->subId);
        title = f->title;
        category = f->subId;
        playUrl = VideoUrl(id);
        vodPath = c->title + "|" + sub->title + "|" + (c->id == 3 ? "动漫电影" : "影院");
    } else if (const LiveChannel* ch = catalogue_.FindChannel(id)) {
        title = ch->title;
        category = ch->categoryId;
        playUrl = ChannelUrl(*ch);
        vodPath = "直播|" + catalogue_.FindLiveCategory(ch->categoryId)->title + "|频道";
    } else {
        return {};
    }
    XmlText x;
    x.Open("root");
    x.Open("item");
    x.Field("id", id);
    x.Field("title", title);
    x.Field("category", category);
    x.Field("playUrl", playUrl);
    x.Field("audioRate", 64);
    x.Field("videoRate", 400);
    x.Field("vodPath", vodPath);
    x.Close();
    x.Close();
    return x.Text();
}

std::string DemoDocuments::VideoGroup(const std::string& type, int id) const {
    const Series* s = catalogue_.FindSeries(id);
    if (!s || (type == "colu") != s->column || (type != "colu" && type != "tele")) return {};
    std::vector<const Episode*> order;
    for (const Episode& e : s->episodes) order.push_back(&e);
    if (s->newestFirst) std::reverse(order.begin(), order.end());
    return ListDocument(order.size(), [&](XmlText& x) {
        for (const Episode* e : order) ListEntry(x, e->id, e->title, VideoUrl(e->id), 0);
    });
}

std::string DemoDocuments::LiveRecommendations() const {
    std::vector<const LiveChannel*> picks;
    for (const LiveCategory& c : catalogue_.LiveCategories()) {
        for (size_t i = 0; i < c.channels.size() && i < 2; ++i) picks.push_back(&c.channels[i]);
    }
    picks.resize(std::min<size_t>(picks.size(), 8));
    return ListDocument(picks.size(), [&](XmlText& x) {
        for (const LiveChannel* ch : picks) {
            x.Open("item");
            ChannelFields(x, *ch, ChannelUrl(*ch), PictureUrl('c', ch->id), false);
            x.Close();
        }
    });
}

namespace {

struct RecItem {
    int id;
    std::string title;
};

// The recommendation lists: root children "item" with id, title, url, pic, hot.
std::string RecDocument(const DemoDocuments& d, const std::vector<RecItem>& items) {
    XmlText x;
    x.Open("root");
    for (const RecItem& r : items) {
        x.Open("item");
        x.Field("id", r.id);
        x.Field("title", r.title);
        x.Field("url", d.VideoUrl(r.id));
        x.Field("pic", d.PictureUrl('v', r.id));
        x.Field("hot", DemoCatalogue::PlayCount(r.id));
        x.Close();
    }
    x.Close();
    return x.Text();
}

}  // namespace

std::string DemoDocuments::EndRecommendations() const {
    std::vector<RecItem> items;
    for (const Series& s : catalogue_.AllSeries()) {
        if (items.size() >= 5) break;
        if (s.id % 3 == 1) items.push_back({s.episodes.front().id, s.episodes.front().title});
    }
    for (const Film& f : catalogue_.Films()) {
        if (items.size() >= 7) break;
        items.push_back({f.id, f.title});
    }
    return RecDocument(*this, items);
}

std::string DemoDocuments::RelatedVideos(int videoId) const {
    const VodCategory* c = catalogue_.CategoryOfVideo(videoId);
    if (!c) return RecDocument(*this, {});
    std::vector<RecItem> items;
    const Episode* current = nullptr;
    const Series* own = catalogue_.FindEpisode(videoId, &current);
    if (own) {
        // The next episodes of the same series first.
        for (const Episode& e : own->episodes) {
            if (e.number > current->number && items.size() < 2) items.push_back({e.id, e.title});
        }
    }
    for (const Series& s : catalogue_.AllSeries()) {
        if (items.size() >= 6) break;
        if (s.categoryId == c->id && &s != own) items.push_back({s.episodes.front().id, s.episodes.front().title});
    }
    for (const Film& f : catalogue_.Films()) {
        if (items.size() >= 6) break;
        if (f.categoryId == c->id && f.id != videoId) items.push_back({f.id, f.title});
    }
    return RecDocument(*this, items);
}

std::string DemoDocuments::WhichAd(int adType) const { return ListItemDocument({{"AdType", adType}}); }

std::string DemoDocuments::TodayRecommendations() const {
    struct Push {
        int id;
        const char* title;
        const char* catName;
        const char* desc;
        const char* flag;
    };
    const Push kPush[] = {
        {300101, "山海长歌", "电视剧", "山河万里，一曲长歌 / 全30集今日完结", "热"},
        {4007, "星门", "电影", "穿过星门的少年找到回家的路", "新"},
        {301001, "小狐狸阿九", "动漫", "森林里最聪明的小狐狸", "独"},
        {301601, "星光周末", "综艺", "周末晚八点，星光不打烊", ""},
        {300701, "雾港迷踪", "悬疑", "雾起港城，真相只有一个", "热"},
    };
    XmlText x;
    x.Open("root");
    for (const Push& p : kPush) {
        x.Open("item");
        x.Field("url", VideoUrl(p.id));
        x.Field("pic", PictureUrl('v', p.id));
        x.Field("title", p.title);
        x.Field("catName", p.catName);
        x.Field("desc", p.desc);
        x.Field("flag", p.flag);
        x.Close();
    }
    x.Close();
    return x.Text();
}

std::string DemoDocuments::PopupSchedule(const PopupScheduleValues& v) const {
    return ListItemDocument({{"isPopup", v.isPopup},
                             {"popupTime", v.popupTime},
                             {"isMiniPopup", v.isMiniPopup},
                             {"MiniPopupTime", v.miniPopupTime},
                             {"MiniPopupIntvlTime", v.miniInterval}});
}

std::string DemoDocuments::TextLinks() const {
    XmlText x;
    x.Open("root");
    x.Open("list");
    const char* const kLinks[][2] = {
        {"《山海长歌》全集上线", "/client/Play/show/id/300101"},
        {"今夜歌声：年度金曲之夜", "/client/Play/show/id/301901"},
        {"晨光新闻台 整点快讯", "/client/live/show/id/2001"},
    };
    for (const auto& link : kLinks) {
        x.Open("item");
        x.Field("txt", link[0]);
        x.Field("url", "http://" + hosts_.portal + link[1]);
        x.Close();
    }
    x.Close();
    x.Close();
    return x.Text();
}

std::string DemoDocuments::VersionDocument(const std::string& version, const std::string& url, bool force) {
    XmlText x;
    x.Open("root");
    x.Field("version", version);
    x.Field("url", url);
    x.Field("force", force ? 1 : 0);
    x.Close();
    return x.Text();
}

std::string DemoDocuments::NotFound(const std::string& what) {
    XmlText x;
    x.Open("root");
    x.Field("error", what);
    x.Close();
    return x.Text();
}

}  // namespace zavo::demo
