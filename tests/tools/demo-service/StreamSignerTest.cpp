// The content servers' signing check: known answers, a round trip through the
// signed forms and the token query, every kind of tampering refused, and the
// same over HTTP against the demo's content server.
#include <gtest/gtest.h>

#include <ctime>

#include "DemoCrypto.h"
#include "DemoTestService.h"
#include "ScratchFolder.h"
#include "StreamSigner.h"

namespace zavo::demo::test {
namespace {

ServiceSettings TestKeys() { return DemoService::DemoKeys(); }

TEST(DemoCrypto, KnownAnswers) {
    EXPECT_EQ(Md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");            // RFC 1321
    EXPECT_EQ(Sha1HexUpper("abc"), "A9993E364706816ABA3E25717850C26C9CD0D89D");  // FIPS 180
    EXPECT_EQ(Base64Encode("foobar"), "Zm9vYmFy");                                 // RFC 4648
    std::string bytes;
    EXPECT_TRUE(Base64Decode("Zm9vYg==", &bytes));
    EXPECT_EQ(bytes, "foob");
    EXPECT_FALSE(Base64Decode("Zm9v Yg==", &bytes));
    // DES: key 0123456789ABCDEF, "Now is t" -> 3fa40e8a984d4815; with a zero
    // IV the first CBC block is that block; 8 bytes of input give 16.
    std::string key, cipher, plain;
    ASSERT_TRUE(HexToBytes("0123456789abcdef", &key));
    ASSERT_TRUE(DesCbcEncrypt("Now is t", key, std::string(8, '\0'), &cipher));
    EXPECT_EQ(cipher.size(), 16u);
    EXPECT_EQ(HexLower(cipher.substr(0, 8)), "3fa40e8a984d4815");
    ASSERT_TRUE(DesCbcDecrypt(cipher, key, std::string(8, '\0'), &plain));
    EXPECT_EQ(plain, "Now is t");
    ASSERT_TRUE(DesCbcEncrypt(std::string(16, 'x'), key, "12345678", &cipher));
    EXPECT_EQ(cipher.size(), 24u);  // a full block of padding
}

TEST(StreamSigner, TokenNumberJoinsTheDigitsByParity) {
    // Sum 4807: N 12 gives P 57684 and tn 1257684; N 13 gives P 62491 and tn 6249113.
    EXPECT_EQ(StreamSigner::TokenNumber(12, 12 * 4807), 1257684u);
    EXPECT_EQ(StreamSigner::TokenNumber(13, 13 * 4807), 6249113u);
    // Joined digits beyond 32 bits keep the low half, as the client's reading does.
    EXPECT_EQ(StreamSigner::TokenNumber(99, 99999999), static_cast<uint32_t>(9999999999ULL & 0xffffffffULL));
}

TEST(StreamSigner, CipherKeyPicksTableCharactersByTheRule) {
    // Two tables: at index i one holds a letter naming i / 10, the other i % 10,
    // so a pick shows which index the rule chose.
    std::string tens, units;
    for (int i = 0; i < 100; ++i) {
        tens.push_back("ABCDEFGHIJ"[i / 10]);
        units.push_back("ABCDEFGHIJ"[i % 10]);
    }
    struct Case {
        const char* rule;
        const std::string* table;
        const char* pText;
        const char* key;
    };
    // P "57684": L = 4; five picks follow three pad characters.
    const Case cases[] = {
        {"row", &tens, "57684", "pqrEEEEE"},       // L*10+d: tens digit is always L
        {"row", &units, "57684", "pqrFHGIE"},      // units digit is d
        {"column", &tens, "57684", "pqrFHGIE"},    // d*10+L: tens digit is d
        {"column", &units, "57684", "pqrEEEEE"},   // units digit is always L
        {"column", &tens, "1234567890", "BCDEFGHI"},  // eight picks or more: the first eight
    };
    for (const Case& c : cases) {
        ServiceSettings k = TestKeys();
        k.keyPad = "pqrstuv";
        k.keyRule = c.rule;
        k.keyTable = *c.table;
        EXPECT_EQ(StreamSigner(k).CipherKey(c.pText), c.key) << c.rule << " " << c.pText;
    }
}

TEST(StreamSigner, SignedFormsHaveTheDocumentedShape) {
    ServiceSettings k = TestKeys();
    StreamSigner signer(k);
    const int32_t t = 0x676a5b3c;
    EXPECT_EQ(signer.SignLive("rtmp://h/app/stream", t),
              "rtmp://h/app?" + Md5Hex(std::to_string(t) + k.liveKey + "stream") + "&" + std::to_string(t) +
                  "&stream/stream");
    EXPECT_EQ(signer.SignPath("http://h:81/vod/sec/7.mp4", t),
              "http://h:81/676a5b3c/" + Md5Hex(k.pathKey + "676a5b3c/vod/sec/7.mp4") + "/vod/sec/7.mp4");
    EXPECT_EQ(signer.SignPath("http://h/a.mp4", 0), "http://h/a.mp4");
    EXPECT_EQ(signer.SignLive("rtmp://h/a/b", 0), "rtmp://h/a/b");
}

// Tokens made for a signed address, then one field changed.
struct Tamper {
    const char* name;
    int n;
    const char* id;
    std::string (*change)(const std::string& url);  // nullptr keeps the url
    bool accepted;
};

std::string Replace(const std::string& url, const std::string& key, const std::string& value) {
    size_t at = url.find("&" + key + "=");
    if (at == std::string::npos) at = url.find("?" + key + "=");
    size_t start = at + key.size() + 2;
    size_t end = url.find('&', start);
    return url.substr(0, start) + value + (end == std::string::npos ? "" : url.substr(end));
}

const Tamper kTampers[] = {
    {"EvenN", 12, "6B29FC40-CA47-1067-B31D-00DD010662DA", nullptr, true},
    {"OddN", 13, "6B29FC40-CA47-1067-B31D-00DD010662DA", nullptr, true},
    {"EmptyId", 40, "", nullptr, true},
    {"EscapedSu", 13, "6B29FC40-CA47-1067-B31D-00DD010662DA",
     [](const std::string& u) {
         size_t start = u.find("&su=") + 4;
         size_t end = u.find('&', start);
         std::string su, raw = u.substr(start, end - start);
         for (char c : raw) su += c == '+' ? "%2B" : c == '/' ? "%2F" : c == '=' ? "%3D" : std::string(1, c);
         return u.substr(0, start) + su + u.substr(end);
     },
     true},
    {"WrongK", 12, "6B29FC40-CA47-1067-B31D-00DD010662DA",
     [](const std::string& u) { return Replace(u, "k", std::string(32, 'a')); }, false},
    {"WrongUid", 13, "6B29FC40-CA47-1067-B31D-00DD010662DA",
     [](const std::string& u) { return Replace(u, "uid", std::string(32, 'b')); }, false},
    {"WrongTn", 12, "6B29FC40-CA47-1067-B31D-00DD010662DA", [](const std::string& u) { return Replace(u, "tn", "1"); },
     false},
    {"WrongClock", 12, "6B29FC40-CA47-1067-B31D-00DD010662DA",
     [](const std::string& u) { return Replace(u, "t", Md5Hex("200001010000")); }, false},
    {"SuOfAnotherId", 12, "6B29FC40-CA47-1067-B31D-00DD010662DA",
     [](const std::string& u) { return Replace(u, "su", "AAAAAAAAAAA="); }, false},
    {"MissingFixedTail", 12, "6B29FC40-CA47-1067-B31D-00DD010662DA",
     [](const std::string& u) { return u.substr(0, u.find("&src=")); }, false},
    {"OtherSrc", 12, "6B29FC40-CA47-1067-B31D-00DD010662DA", [](const std::string& u) { return Replace(u, "src", "tv"); },
     false},
};

class TokenCheck : public ::testing::TestWithParam<Tamper> {};

TEST_P(TokenCheck, AcceptsTheClientsFormAndRefusesChanges) {
    const Tamper& c = GetParam();
    StreamSigner signer(TestKeys());
    int64_t now = time(nullptr);
    std::string u = signer.SignPath("http://127.0.0.1:5/vod/sec/300101.mp4", static_cast<int32_t>(now));
    std::string url = signer.AppendToken(u, c.n, c.id, now);
    if (c.change) url = c.change(url);
    std::string path = u.substr(u.find('/', 7));
    std::string plain, why;
    int32_t t = 0;
    ASSERT_TRUE(signer.CheckSignedPath(path, now, &plain, &t, &why)) << why;
    EXPECT_EQ(plain, "vod/sec/300101.mp4");
    EXPECT_EQ(signer.CheckToken(u, StreamSigner::RawQuery(url.substr(url.find('?') + 1)), t, &why), c.accepted) << why;
}

INSTANTIATE_TEST_SUITE_P(Cases, TokenCheck, ::testing::ValuesIn(kTampers),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StreamSigner, SignedPathRefusesWrongDigestsKeysAndStaleTimes) {
    ServiceSettings k = TestKeys();
    StreamSigner signer(k);
    int64_t now = time(nullptr);
    std::string u = signer.SignPath("http://h/vod/sec/300101.mp4", static_cast<int32_t>(now));
    std::string path = u.substr(u.find('/', 7));
    std::string plain, why;
    int32_t t = 0;
    EXPECT_TRUE(signer.CheckSignedPath(path, now, &plain, &t, &why));
    std::string otherFile = path.substr(0, path.rfind('/')) + "/300102.mp4";
    EXPECT_FALSE(signer.CheckSignedPath(otherFile, now, &plain, &t, &why));
    EXPECT_FALSE(signer.CheckSignedPath(path, now + StreamSigner::kMaxClockSkewSeconds + 60, &plain, &t, &why));
    EXPECT_FALSE(signer.CheckSignedPath("/vod/sec/300101.mp4", now, &plain, &t, &why));
    ServiceSettings other = k;
    other.pathKey = "anotherPathKey16";
    EXPECT_FALSE(StreamSigner(other).CheckSignedPath(path, now, &plain, &t, &why));
}

TEST(SignedMedia, ContentServerServesOnlyValidlySignedAddresses) {
    DemoService& service = Service();
    const std::string media = service.MediaHost();
    StreamSigner signer(Keys());
    int64_t now = time(nullptr);
    std::string u = signer.SignPath("http://" + media + "/vod/sec/300101.mp4", static_cast<int32_t>(now));
    std::string good = signer.AppendToken(u, 12, "6B29FC40-CA47-1067-B31D-00DD010662DA", now);
    std::string target = good.substr(good.find('/', 7));

    auto ok = Get(media, target);
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->status, 200) << ok->body;
    EXPECT_EQ(ok->body.substr(4, 4), "ftyp");
    // The client's own transfer gets the whole file.
    std::string file = FetchFile(media, target);
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(zavo::test::ReadFile(file), zavo::test::ReadFile(service.Media().VideoClip(300101)));
    auto ranged = Get(media, target, {{"Range", "bytes=0-99"}});
    ASSERT_TRUE(ranged);
    EXPECT_EQ(ranged->status, 206);
    EXPECT_EQ(ranged->body.size(), 100u);

    EXPECT_EQ(Get(media, "/vod/sec/300101.mp4")->status, 403);           // unsigned
    EXPECT_EQ(Get(media, u.substr(u.find('/', 7)))->status, 403);        // no token
    EXPECT_EQ(Get(media, Replace(target, "k", std::string(32, 'c')))->status, 403);
    EXPECT_EQ(Get(media, "/vod/open/300101.mp4")->status, 403);          // a guarded video is never open
    EXPECT_EQ(Get(media, "/vod/open/301001.mp4")->status, 200);          // cartoons are not guarded
}

}  // namespace
}  // namespace zavo::demo::test
