#include "DemoCatalogue.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace zavo::demo {
namespace {

// Six live clips are generated; channels take them in turn.
constexpr int kLiveClips = 6;

struct LiveSeed {
    int id;
    const char* title;
    const char* channels[6];
};

const LiveSeed kLive[] = {
    {101, "新闻资讯", {"晨光新闻台", "环宇资讯台", "都市快报台", "财经观察台", "天气在线台", "民生直播间"}},
    {102, "综合频道", {"青禾综合台", "星河卫视", "远山卫视", "海湾卫视", "云岭卫视", "江畔综合台"}},
    {103, "体育竞技", {"疾风体育台", "绿茵足球台", "篮球前线台", "极限运动台", "棋牌竞技台", "健身生活台"}},
    {104, "影视剧场", {"长河电影台", "光影剧场", "悬疑剧场", "经典老片台", "家庭剧场", "纪实影像台"}},
    {105, "少儿乐园", {"小橡果动画台", "彩虹少儿台", "童话剧场", "科学小课堂", "萌宠乐园台", "积木动画台"}},
};

const char* const kProgrammes[5][8] = {
    {"早间新闻", "整点快讯", "环球视野", "午间播报", "财经连线", "城市面孔", "晚间新闻", "深度观察"},
    {"周末大放送", "欢乐一家亲", "美食地图", "健康之路", "星河剧场", "远方的家", "综艺联播", "午夜剧场"},
    {"赛事直播", "体育新闻", "足球之夜", "篮球集锦", "极限挑战赛", "棋坛风云", "全民健身", "体坛快讯"},
    {"午后影院", "黄金剧场", "经典重温", "悬疑档案", "家庭剧场", "纪录时光", "电影之夜", "午夜放映"},
    {"动画乐园", "童话故事会", "科学小实验", "萌宠日记", "积木大师", "儿歌时间", "睡前故事", "小小探险家"},
};

struct SeriesSeed {
    int id;
    int categoryId;
    int subId;
    const char* title;
    const char* genre;
    int episodes;
    bool column;
    bool newestFirst;
    bool finished;
};

const SeriesSeed kSeries[] = {
    {3001, 2, 21, "山海长歌", "古装传奇", 30, false, false, true},
    {3002, 2, 21, "青云志异", "古装传奇", 24, false, true, false},
    {3003, 2, 21, "长安夜雨", "古装传奇", 20, false, false, true},
    {3004, 2, 22, "晴川向暖", "都市情感", 16, false, false, true},
    {3005, 2, 22, "星河邻居", "都市情感", 22, false, false, false},
    {3006, 2, 22, "半城烟火", "都市情感", 12, false, false, true},
    {3007, 2, 23, "雾港迷踪", "悬疑探案", 14, false, false, true},
    {3008, 2, 23, "白塔疑云", "悬疑探案", 20, false, false, true},
    {3009, 2, 23, "夜航档案", "悬疑探案", 26, false, false, false},
    {3010, 3, 31, "小狐狸阿九", "国产动画", 26, false, false, true},
    {3011, 3, 31, "星际喵队长", "国产动画", 20, false, false, false},
    {3012, 3, 31, "竹林小侠", "国产动画", 15, false, false, true},
    {3013, 3, 32, "彩虹积木", "亲子动画", 10, false, false, true},
    {3014, 3, 32, "森林音乐会", "亲子动画", 12, false, false, true},
    {3015, 3, 32, "泡泡鲸", "亲子动画", 13, false, false, true},
    {3016, 4, 41, "星光周末", "真人秀", 12, true, false, false},
    {3017, 4, 41, "出发吧旅人", "真人秀", 10, true, false, false},
    {3018, 4, 41, "厨房大作战", "真人秀", 11, true, false, false},
    {3019, 4, 42, "今夜歌声", "音乐晚会", 10, true, false, false},
    {3020, 4, 42, "城市合唱团", "音乐晚会", 10, true, false, false},
};

struct FilmSeed {
    int id;
    int categoryId;
    int subId;
    const char* title;
};

const FilmSeed kFilms[] = {
    {4001, 1, 11, "烈焰孤城"},   {4002, 1, 11, "深海救援"},     {4003, 1, 11, "沙漠追踪"},
    {4004, 1, 12, "初雪之约"},   {4005, 1, 12, "咖啡馆的夏天"}, {4006, 1, 12, "错位的婚礼"},
    {4007, 1, 13, "星门"},       {4008, 1, 13, "时间折叠"},     {4009, 1, 13, "机械之心"},
    {4010, 3, 32, "纸飞机的旅行"},
};

// A column's editions are weekly, the newest on this date.
std::string EditionDate(int number, int count) {
    tm base{};
    base.tm_year = 2026 - 1900;
    base.tm_mon = 11;
    base.tm_mday = 19;
    base.tm_hour = 12;
    base.tm_mday -= 7 * (count - number);
    mktime(&base);
    char text[48];
    std::snprintf(text, sizeof text, "%04d%02d%02d", base.tm_year + 1900, base.tm_mon + 1, base.tm_mday);
    return text;
}

}  // namespace

DemoCatalogue::DemoCatalogue() {
    int clip = 0;
    for (const LiveSeed& seed : kLive) {
        LiveCategory category;
        category.id = seed.id;
        category.title = seed.title;
        for (int i = 0; i < 6; ++i) {
            LiveChannel channel;
            channel.id = 2001 + static_cast<int>(live_.size()) * 6 + i;
            channel.categoryId = seed.id;
            channel.title = seed.channels[i];
            channel.relayName = "zvlive-" + std::to_string(channel.id);
            channel.switchMode = i % 3 == 1 ? 1 : 0;
            channel.clip = clip++ % kLiveClips;
            category.channels.push_back(channel);
        }
        live_.push_back(category);
    }

    vod_ = {{1, "电影", true}, {2, "电视剧", true}, {3, "动漫", false}, {4, "综艺", false}};
    subs_ = {{11, 1, "动作冒险"}, {12, 1, "爱情喜剧"}, {13, 1, "科幻奇幻"},
             {21, 2, "古装传奇"}, {22, 2, "都市情感"}, {23, 2, "悬疑探案"},
             {31, 3, "国产动画"}, {32, 3, "亲子动画"},
             {41, 4, "真人秀"},   {42, 4, "音乐晚会"}};

    for (const SeriesSeed& seed : kSeries) {
        Series s;
        s.id = seed.id;
        s.categoryId = seed.categoryId;
        s.subId = seed.subId;
        s.title = seed.title;
        s.genre = seed.genre;
        s.column = seed.column;
        s.newestFirst = seed.newestFirst;
        for (int n = 1; n <= seed.episodes; ++n) {
            Episode e;
            e.id = seed.id * 100 + n;
            e.number = n;
            e.title = seed.column ? s.title + "_" + EditionDate(n, seed.episodes)
                                  : s.title + " 第" + std::to_string(n) + "集";
            s.episodes.push_back(e);
        }
        if (seed.column) {
            s.drama = "更新至" + EditionDate(seed.episodes, seed.episodes) + "期";
        } else if (seed.finished) {
            s.drama = "全" + std::to_string(seed.episodes) + "集";
        } else {
            s.drama = "更新至第" + std::to_string(seed.episodes) + "集";
        }
        series_.push_back(s);
    }
    for (const FilmSeed& seed : kFilms) films_.push_back({seed.id, seed.categoryId, seed.subId, seed.title});
}

const LiveCategory* DemoCatalogue::FindLiveCategory(int id) const {
    for (const LiveCategory& c : live_)
        if (c.id == id) return &c;
    return nullptr;
}

const LiveChannel* DemoCatalogue::FindChannel(int id) const {
    for (const LiveCategory& c : live_)
        for (const LiveChannel& ch : c.channels)
            if (ch.id == id) return &ch;
    return nullptr;
}

const LiveChannel* DemoCatalogue::FindRelayName(const std::string& relayName) const {
    for (const LiveCategory& c : live_)
        for (const LiveChannel& ch : c.channels)
            if (ch.relayName == relayName) return &ch;
    return nullptr;
}

const VodCategory* DemoCatalogue::FindVodCategory(int id) const {
    for (const VodCategory& c : vod_)
        if (c.id == id) return &c;
    return nullptr;
}

const VodSubcategory* DemoCatalogue::FindSubcategory(int id) const {
    for (const VodSubcategory& s : subs_)
        if (s.id == id) return &s;
    return nullptr;
}

const Series* DemoCatalogue::FindSeries(int id) const {
    for (const Series& s : series_)
        if (s.id == id) return &s;
    return nullptr;
}

const Film* DemoCatalogue::FindFilm(int id) const {
    for (const Film& f : films_)
        if (f.id == id) return &f;
    return nullptr;
}

const Series* DemoCatalogue::FindEpisode(int id, const Episode** episode) const {
    const Series* s = FindSeries(id / 100);
    if (!s) return nullptr;
    for (const Episode& e : s->episodes) {
        if (e.id == id) {
            *episode = &e;
            return s;
        }
    }
    return nullptr;
}

const VodCategory* DemoCatalogue::CategoryOfVideo(int id) const {
    const Episode* e = nullptr;
    if (const Series* s = FindEpisode(id, &e)) return FindVodCategory(s->categoryId);
    if (const Film* f = FindFilm(id)) return FindVodCategory(f->categoryId);
    return nullptr;
}

int DemoCatalogue::PlayCount(int id) {
    uint32_t h = static_cast<uint32_t>(id) * 2654435761u;
    return static_cast<int>(h % 9000000u) + 1200;
}

std::string DemoCatalogue::ProgrammeAt(const LiveChannel& channel, int64_t t, std::string* startText) const {
    const int64_t slot = slotSeconds_.load();
    time_t slotStart = static_cast<time_t>(t - t % slot);
    tm local{};
    localtime_r(&slotStart, &local);
    char hm[32];
    std::snprintf(hm, sizeof hm, "%02d:%02d", local.tm_hour, local.tm_min);
    *startText = hm;
    int row = (channel.categoryId - 101) % 5;
    int index = static_cast<int>((slotStart / slot + channel.id) % 8);
    return kProgrammes[row][index];
}

int64_t DemoCatalogue::NextSlotStart(int64_t t) const {
    const int64_t slot = slotSeconds_.load();
    return t - t % slot + slot;
}

void DemoCatalogue::SetProgrammeMinutes(int minutes) {
    slotSeconds_.store(std::clamp(minutes, 1, 24 * 60) * 60);
}

}  // namespace zavo::demo
