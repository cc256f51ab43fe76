// The event texts byte for byte, the analytics signature and body, and the cut to the event
// buffer that keeps the type, index and played time of a long title.
#include "UsageEventTexts.h"

#include <gtest/gtest.h>

#include <string>

#include "StatsReceiver.h"

namespace zavo {
namespace {

const SessionIdentity kId{"0A1B2C3D-0001-00ab-0102-030405060708", "linux", "00-11-22-AA-BB-CC",
                          "192.168.1.20"};
const std::string kUser = kId.userId;

struct TextCase {
    const char* name;
    std::string actual;
    std::string expected;
};

TEST(UsageEventTexts, EveryEventTextIsExact) {
    const TextCase cases[] = {
        {"visitor", VisitorTrackEvent(kId),
         "name=vistor_track,tags=\"sessionId=0A1B2C3D-0001-00ab-0102-030405060708,IP=192.168.1."
         "20,accessType=open,platform=linux,userId=00-11-22-AA-BB-CC,lang=Chinese\""},
        {"load", LoadEvent(kId, "zdm_20261221", "1.1.3.0"),
         "app_id=zdm_20261221&app_version=1.1.3.0&sessionId=0A1B2C3D-0001-00ab-0102-030405060708&"
         "client_ip=192.168.1.20&event_name=zavo_load&platform=linux&userId=00-11-22-AA-BB-CC&"
         "lang=Chinese"},
        {"visitor without adapter", VisitorTrackEvent({"S", "linux", "", ""}),
         "name=vistor_track,tags=\"sessionId=S,IP=,accessType=open,platform=linux,userId=,lang="
         "Chinese\""},
        {"live", LivePlayEvent(kUser, "cctv1", "中央一台"),
         "userId=00-11-22-AA-BB-CC&event_name=zavo_play&content_id=cctv1&content_name=\"中央一台\""
         "&type=live&index=1"},
        {"movie", MakeLastPlayEvent(kUser, "movie", "101", "电影", "7").Fitted(),
         "userId=00-11-22-AA-BB-CC&event_name=zavo_play&content_id=101&content_name=\"电影\"&type="
         "movie&index=1"},
        {"series", MakeLastPlayEvent(kUser, "Series", "202", "剧名 第12集", "12").Fitted(),
         "userId=00-11-22-AA-BB-CC&event_name=zavo_play&content_id=202&content_name=\"剧名 第12集\""
         "&type=Series&index=12"},
        {"cartoon series", MakeLastPlayEvent(kUser, "Cartoon", "303", "第3集", "3").Fitted(),
         "userId=00-11-22-AA-BB-CC&event_name=zavo_play&content_id=303&content_name=\"第3集\"&type="
         "Cartoon&index=3"},
        {"cartoon film", MakeLastPlayEvent(kUser, "Cartoon", "304", "动漫电视", "1").Fitted(),
         "userId=00-11-22-AA-BB-CC&event_name=zavo_play&content_id=304&content_name=\"动漫电视\"&"
         "type=Cartoon&index=1"},
        {"series without episode", MakeLastPlayEvent(kUser, "Series", "205", "无集数", "").Fitted(),
         "userId=00-11-22-AA-BB-CC&event_name=zavo_play&content_id=205&content_name=\"无集数\"&"
         "type="
         "Series&index=1"},
        {"variety", MakeLastPlayEvent(kUser, "itv", "405", "综艺", "1").Fitted(),
         "userId=00-11-22-AA-BB-CC&event_name=zavo_play&content_id=405&content_name=\"综艺\"&type="
         "itv&index=1"},
        {"title with quote and ampersand", LivePlayEvent(kUser, "c2", "A\"B&C"),
         "userId=00-11-22-AA-BB-CC&event_name=zavo_play&content_id=c2&content_name=\"A\"B&C\"&type="
         "live&index=1"},
        {"play time", PlayTimeEvent(MakeLastPlayEvent(kUser, "movie", "101", "电影", "1"), 61000),
         "userId=00-11-22-AA-BB-CC&event_name=zavo_play&content_id=101&content_name=\"电影\"&type="
         "movie&index=1&play_time=61"},
        {"click 1", HomeClickEvent(kUser, 1),
         "userId=00-11-22-AA-BB-CC&event_name=home_click&enter=列表_1_1"},
        {"click 2", HomeClickEvent(kUser, 2),
         "userId=00-11-22-AA-BB-CC&event_name=home_click&enter=列表_2_1"},
        {"click 3", HomeClickEvent(kUser, 3),
         "userId=00-11-22-AA-BB-CC&event_name=home_click&enter=搜索_1_1"},
        {"click 4", HomeClickEvent(kUser, 4),
         "userId=00-11-22-AA-BB-CC&event_name=home_click&enter=推荐_1_1"},
        {"click 5", HomeClickEvent(kUser, 5),
         "userId=00-11-22-AA-BB-CC&event_name=home_click&enter=播放器_1_1"},
        {"click 6", HomeClickEvent(kUser, 6),
         "userId=00-11-22-AA-BB-CC&event_name=home_click&enter=播放器_1_2"},
        {"click 7", HomeClickEvent(kUser, 7),
         "userId=00-11-22-AA-BB-CC&event_name=home_click&enter=直播_1_1"},
        {"exit", ExitEvent(kUser), "userId=00-11-22-AA-BB-CC&event_name=zavo_exit"},
        {"access", kAccessEvent, "<accessType>=<access>"},
        {"close", kCloseEvent, "<accessType>=<close>"},
        {"events url", EventsUrl("stats.example:8080"), "http://stats.example:8080/events"},
        {"analytics url", AnalyticsUrl("gw.example", "zdm_20261221", "AB12"),
         "http://gw.example:80/man/api?ak=zdm_20261221&s=AB12"},
        {"analytics url with port", AnalyticsUrl("127.0.0.2:18603", "zdm_20261221", "AB12"),
         "http://127.0.0.2:18603/man/api?ak=zdm_20261221&s=AB12"},
        {"analytics header", AnalyticsHeader("zdm_20261221"),
         "Content-Type: multipart/form-data; boundary=zdm_20261221"},
    };
    for (const TextCase& c : cases) EXPECT_EQ(c.actual, c.expected) << c.name;
}

TEST(UsageEventTexts, UnknownInputGivesNoEvent) {
    for (std::intptr_t entry : {0, 8, -1, 2000})
        EXPECT_EQ(HomeClickEvent(kUser, entry), "") << entry;
    EXPECT_TRUE(MakeLastPlayEvent(kUser, "live", "1", "t", "1").Empty());
    EXPECT_TRUE(MakeLastPlayEvent(kUser, "", "1", "t", "1").Empty());
    const TitledText movie = MakeLastPlayEvent(kUser, "movie", "101", "电影", "1");
    EXPECT_EQ(PlayTimeEvent(movie, 999), "");
    EXPECT_EQ(PlayTimeEvent(movie, 0), "");
    EXPECT_EQ(PlayTimeEvent(TitledText{}, 61000), "");
    EXPECT_EQ(PlayTimeEvent(movie, 1000), movie.Fitted() + "&play_time=1");
}

TEST(UsageEventTexts, PlayTimeBeyondAnIntIsClampedNotWrapped) {
    const TitledText movie = MakeLastPlayEvent(kUser, "movie", "101", "m", "1");
    const std::uintptr_t huge = static_cast<std::uintptr_t>(-1);
    EXPECT_EQ(PlayTimeEvent(movie, huge), movie.Fitted() + "&play_time=2147483647");
}

// The fixed vector was computed once with the formula and the demo key; the demo
// receiver's own check must accept it, and any change of the text must change it.
TEST(UsageEventTexts, SignatureIsStableAcceptedByTheReceiverAndChangesWithTheText) {
    const std::string key = "zdm_20261221";
    const std::string secret = "5d1e0c3b9a8f7e6d5c4b3a2918070605";
    const std::string text = "userId=00-11-22-AA-BB-CC&event_name=zavo_exit";
    const std::string sig = AnalyticsSignature(key, secret, text);
    EXPECT_EQ(sig.size(), 40u);
    EXPECT_EQ(sig, AnalyticsSignature(key, secret, text));
    EXPECT_EQ(sig, demo::StatsReceiver::Signature(key, secret, text));
    // Computed apart from this code (Python hashlib) with the same formula.
    EXPECT_EQ(sig, "15E9F1AC577DA1B330AF6ADF5EA5833AF5E9B1AB");
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::string changed = text;
        changed[i] = changed[i] == 'x' ? 'y' : 'x';
        EXPECT_NE(AnalyticsSignature(key, secret, changed), sig) << i;
    }
    EXPECT_NE(AnalyticsSignature(key, secret, text + " "), sig);
    EXPECT_NE(AnalyticsSignature(key, "5d1e0c3b9a8f7e6d5c4b3a2918070606", text), sig);
}

TEST(UsageEventTexts, MultipartBodyBytes) {
    EXPECT_EQ(AnalyticsBody("zdm_20261221", "a=1&b=2"),
              "--zdm_20261221\r\n"
              "Content-Disposition: form-data; name=\"Raw\"\r\n"
              "Content-Type: text/plain; charset=UTF-8\r\n"
              "\r\n"
              "a=1&b=2\r\n"
              "--zdm_20261221--\r\n"
              "\r\n");
}

TEST(UsageEventTexts, CutStopsAtACharacterBoundary) {
    const std::string text = "ab中文";  // 2 + 3 + 3 bytes
    EXPECT_EQ(CutUtf8(text, 8), text);
    EXPECT_EQ(CutUtf8(text, 7), "ab中");
    EXPECT_EQ(CutUtf8(text, 5), "ab中");
    EXPECT_EQ(CutUtf8(text, 4), "ab");
    EXPECT_EQ(CutUtf8(text, 2), "ab");
    EXPECT_EQ(CutUtf8(text, 0), "");
}

// A 2,000-byte title is shortened so that the whole fits the 1,024-byte buffer while the
// type, index and played time stay whole, and no character is split.
TEST(UsageEventTexts, LongTitlesAreShortenedAndWhatFollowsThemSurvives) {
    std::string title;
    while (title.size() < 2000) title += "剧";
    const TitledText series = MakeLastPlayEvent(kUser, "Series", "202", title, "12");
    const std::string last = series.Fitted();
    EXPECT_LE(last.size(), kEventTextMax);
    EXPECT_GE(last.size(), kEventTextMax - 2);
    const std::string lastTail = "\"&type=Series&index=12";
    EXPECT_EQ(last.substr(last.size() - lastTail.size()), lastTail);
    const std::string played = PlayTimeEvent(series, 3600000);
    EXPECT_LE(played.size(), kEventTextMax);
    const std::string playedTail = lastTail + "&play_time=3600";
    EXPECT_EQ(played.substr(played.size() - playedTail.size()), playedTail);
    const std::string head =
        "userId=00-11-22-AA-BB-CC&event_name=zavo_play&content_id=202&content_name=\"";
    for (const std::string& t : {last, played}) {
        ASSERT_EQ(t.compare(0, head.size(), head), 0);
        const std::size_t titleBytes = t.find("\"&type=") - head.size();
        EXPECT_EQ(titleBytes % 3, 0u);  // whole characters only
        EXPECT_EQ(t.substr(head.size(), titleBytes), title.substr(0, titleBytes));
    }
    std::string live = LivePlayEvent(kUser, "c1", std::string(2000, 'x'));
    EXPECT_EQ(live.size(), kEventTextMax);
    const std::string liveTail = "\"&type=live&index=1";
    EXPECT_EQ(live.substr(live.size() - liveTail.size()), liveTail);
}

}  // namespace
}  // namespace zavo
