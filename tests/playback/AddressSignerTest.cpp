// The client's signed address forms checked against the content servers'
// own signer (written apart from it), the token arithmetic of fixed
// examples, and keys that sign nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "AddressSigner.h"
#include "Base64.h"
#include "CDES.h"
#include "DemoService.h"
#include "Digest.h"
#include "StreamSigner.h"

namespace zavo {
namespace {

// A fixed service clock: 2026-12-21 around noon.
constexpr std::int64_t kClock = 1797854400;

ServiceSettings Keys() {
    return demo::DemoService::DemoKeys();
}

AddressSigner FixedSigner(const ServiceSettings& keys, std::int64_t clock, int n) {
    AddressSigner signer(keys, [clock] { return clock; });
    signer.SetTokenNumberSource([n](int, int) { return n; });
    signer.SetSessionIdSource([] { return std::string("0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0"); });
    return signer;
}

struct LiveCase {
    const char* address;
    const char* expectedShape;  // the signed form with D for the digest and T for t
};

TEST(SignLiveAddress, MatchesTheServersFormForEveryShape) {
    const LiveCase cases[] = {
        {"rtmp://live.example/app/stream", "rtmp://live.example/app?D&T&stream/stream"},
        {"rtmp://live.example/a/b/c.flv", "rtmp://live.example/a/b?D&T&c.flv/c.flv"},
        {"rtmp://h\\app\\s1", "rtmp://h\\app?D&T&s1/s1"},
        {"stream", "?D&T&stream/stream"},
        {"rtmp://live.example/app/", "rtmp://live.example/app?D&T&/"},
    };
    const ServiceSettings keys = Keys();
    demo::StreamSigner server(keys);
    AddressSigner client = FixedSigner(keys, kClock, 12);
    const std::string t = std::to_string(static_cast<std::int32_t>(kClock));
    for (const LiveCase& c : cases) {
        const std::string signedForm = client.SignLiveAddress(c.address);
        EXPECT_EQ(signedForm, server.SignLive(c.address, static_cast<std::int32_t>(kClock)))
            << c.address;
        // The digest is MD5 of t, the live key and the name.
        std::string shape = c.expectedShape;
        const std::string name = std::string(c.address).substr(
            std::string(c.address).find_last_of("/\\") == std::string::npos
                ? 0
                : std::string(c.address).find_last_of("/\\") + 1);
        shape.replace(shape.find('T'), 1, t);
        shape.replace(shape.find('D'), 1, Md5Hex(t + keys.liveKey + name));
        EXPECT_EQ(signedForm, shape) << c.address;
    }
}

TEST(SignPathAddress, IsAcceptedByTheServersCheck) {
    const char* const addresses[] = {
        "http://media.example:18605/vod/sec/4001.mp4",
        "http://media.example/vod/sec/a/b/c.mp4",
        "http://media.example\\vod\\sec\\x.mp4",
        "media.example/vod/sec/4002.mp4",
    };
    const ServiceSettings keys = Keys();
    demo::StreamSigner server(keys);
    AddressSigner client = FixedSigner(keys, kClock, 13);
    for (const char* address : addresses) {
        const std::string signedForm = client.SignPathAddress(address);
        EXPECT_EQ(signedForm, server.SignPath(address, static_cast<std::int32_t>(kClock)))
            << address;
    }
    // The forward-slash form passes the server's own path check.
    const std::string signedForm = client.SignPathAddress(addresses[0]);
    const std::string path = signedForm.substr(signedForm.find('/', 7));
    std::string plain, why;
    std::int32_t t = 0;
    EXPECT_TRUE(server.CheckSignedPath(path, kClock, &plain, &t, &why)) << why;
    EXPECT_EQ(plain, "vod/sec/4001.mp4");
    EXPECT_EQ(t, static_cast<std::int32_t>(kClock));
    char th[16];
    std::snprintf(th, sizeof th, "%x", static_cast<unsigned>(kClock));
    EXPECT_EQ(signedForm.substr(0, signedForm.find('/', 7) + 1 + std::strlen(th)),
              std::string("http://media.example:18605/") + th);
}

TEST(AppendTokenQuery, EveryTokenNumberOfTheRangePassesTheServersCheck) {
    const ServiceSettings keys = Keys();
    demo::StreamSigner server(keys);
    for (int n = keys.tokenRangeMin; n <= keys.tokenRangeMax; n += 7) {
        AddressSigner client = FixedSigner(keys, kClock, n);
        const std::string u = client.SignPathAddress("http://media.example/vod/sec/4003.mp4");
        const std::string full = client.AppendTokenQuery(u);
        ASSERT_EQ(full.compare(0, u.size() + 1, u + "?"), 0) << full;
        const auto query = demo::StreamSigner::RawQuery(full.substr(u.size() + 1));
        std::string why;
        EXPECT_TRUE(server.CheckToken(u, query, static_cast<std::int32_t>(kClock), &why))
            << "N " << n << ": " << why;
        // The same session id, token number and clock give the server's own text.
        EXPECT_EQ(full, server.AppendToken(u, n, "0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0", kClock));
    }
}

TEST(AppendTokenQuery, ChangedPartsFailTheServersCheck) {
    const ServiceSettings keys = Keys();
    demo::StreamSigner server(keys);
    AddressSigner client = FixedSigner(keys, kClock, 40);
    const std::string u = client.SignPathAddress("http://media.example/vod/sec/4004.mp4");
    const std::string full = client.AppendTokenQuery(u);
    auto query = demo::StreamSigner::RawQuery(full.substr(u.size() + 1));
    std::string why;
    ASSERT_TRUE(server.CheckToken(u, query, static_cast<std::int32_t>(kClock), &why)) << why;
    for (const char* field : {"k", "uid", "tn", "t"}) {
        auto changed = query;
        std::string& v = changed[field];
        v.back() = v.back() == '0' ? '1' : '0';
        EXPECT_FALSE(server.CheckToken(u, changed, static_cast<std::int32_t>(kClock), &why))
            << field;
    }
    // Signed for another address, the token does not fit this one.
    EXPECT_FALSE(server.CheckToken(u + "x", query, static_cast<std::int32_t>(kClock), &why));
}

TEST(AppendTokenQuery, TokenArithmeticOfTheFixedExamples) {
    AddressSigner client = FixedSigner(Keys(), kClock, 12);
    const std::string u = "http://h/1/2/vod/sec/x.mp4";
    const ServiceSettings keys = Keys();
    const TokenParts even = client.TokenFor(u, 12, 4807);
    EXPECT_EQ(even.p, 57684);
    EXPECT_EQ(even.pText, "57684");
    EXPECT_EQ(even.tn, 1257684u);
    EXPECT_EQ(even.k, Md5Hex(keys.tokenSalt + "57684" + u));
    const TokenParts odd = client.TokenFor(u, 13, 4807);
    EXPECT_EQ(odd.p, 62491);
    EXPECT_EQ(odd.tn, 6249113u);
    EXPECT_EQ(odd.k, Md5Hex(u + keys.tokenSalt + "62491"));
    // Key: the last digit L = 4 of 57684 with each digit d; the column rule picks d*10+L;
    // five characters are filled up to eight from the pad.
    std::string picked;
    for (char d : std::string("57684"))
        picked += keys.keyTable[static_cast<std::size_t>((d - '0') * 10 + 4)];
    EXPECT_EQ(even.cipherKey, keys.keyPad.substr(0, 3) + picked);
}

TEST(AppendTokenQuery, JoinedDigitsAreTakenModulo32Bits) {
    EXPECT_EQ(AddressSigner::DigitsModulo32("1257684"), 1257684u);
    EXPECT_EQ(AddressSigner::DigitsModulo32("4294967295"), 4294967295u);
    EXPECT_EQ(AddressSigner::DigitsModulo32("4294967296"), 0u);
    EXPECT_EQ(AddressSigner::DigitsModulo32("98642150098"),
              static_cast<std::uint32_t>(98642150098ull));
    // Far beyond 64 bits still wraps exactly.
    EXPECT_EQ(AddressSigner::DigitsModulo32("18446744073709551617"), 1u);
}

TEST(AppendTokenQuery, SessionIdIsEncryptedUnderTheTableKey) {
    const ServiceSettings keys = Keys();
    for (const std::string& id :
         {std::string("0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0"), std::string()}) {
        AddressSigner client(keys, [] { return kClock; });
        client.SetTokenNumberSource([](int, int) { return 22; });
        client.SetSessionIdSource([id] { return id; });
        const std::string u = "http://h/x";
        const std::string full = client.AppendTokenQuery(u);
        const auto query = demo::StreamSigner::RawQuery(full.substr(u.size() + 1));
        unsigned char cipher[64] = {};
        const int n =
            Base64Decode(cipher, query.at("su").c_str(), static_cast<int>(query.at("su").size()));
        EXPECT_EQ(n, id.empty() ? 8 : 40);
        const TokenParts parts = client.TokenFor(u, 22, client.TokenSum(query.at("t")));
        unsigned char plain[64] = {};
        ASSERT_TRUE(CDES().CbcCrypt(n, plain, CDES::kDecrypt,
                                    reinterpret_cast<const unsigned char*>(keys.tokenIv.data()),
                                    cipher, parts.cipherKey.c_str(), 8));
        EXPECT_EQ(std::string(reinterpret_cast<char*>(plain)), id);
        EXPECT_EQ(query.at("uid"), Md5Hex(id + parts.pText));
        EXPECT_EQ(query.at("t"), Md5Hex(AddressSigner::ClockText(kClock)));
    }
}

TEST(Signing, ClockAtZeroLeavesAddressesButStillAppendsTheToken) {
    AddressSigner client = FixedSigner(Keys(), 0, 12);
    EXPECT_EQ(client.SignLiveAddress("rtmp://h/app/s"), "rtmp://h/app/s");
    EXPECT_EQ(client.SignPathAddress("http://h/vod/sec/x"), "http://h/vod/sec/x");
    const std::string full = client.AppendTokenQuery("http://h/vod/sec/x");
    EXPECT_EQ(full.rfind("http://h/vod/sec/x?k=", 0), 0u) << full;
    // A clock whose low 32 bits are zero reads as 0 too.
    AddressSigner wrapped = FixedSigner(Keys(), std::int64_t{1} << 32, 12);
    EXPECT_EQ(wrapped.SignLiveAddress("rtmp://h/app/s"), "rtmp://h/app/s");
}

struct BadKeys {
    const char* what;
    void (*spoil)(ServiceSettings&);
    bool live, path, token;  // which still sign
};

TEST(Signing, KeysOfTheWrongFormSignNothing) {
    const BadKeys cases[] = {
        {"live key short", [](ServiceSettings& k) { k.liveKey.pop_back(); }, false, true, true},
        {"live key long", [](ServiceSettings& k) { k.liveKey += "x"; }, false, true, true},
        {"path key short", [](ServiceSettings& k) { k.pathKey.pop_back(); }, true, false, true},
        {"client tag", [](ServiceSettings& k) { k.clientTag = "ab"; }, true, true, false},
        {"token salt", [](ServiceSettings& k) { k.tokenSalt = ""; }, true, true, false},
        {"key pad", [](ServiceSettings& k) { k.keyPad = "12345678"; }, true, true, false},
        {"key table length", [](ServiceSettings& k) { k.keyTable.pop_back(); }, true, true, false},
        {"key table lower case", [](ServiceSettings& k) { k.keyTable[5] = 'a'; }, true, true,
         false},
        {"initial vector", [](ServiceSettings& k) { k.tokenIv = "1234567"; }, true, true, false},
        {"range empty",
         [](ServiceSettings& k) {
             k.tokenRangeMin = 50;
             k.tokenRangeMax = 49;
         },
         true, true, false},
        {"range not positive", [](ServiceSettings& k) { k.tokenRangeMin = 0; }, true, true, false},
        {"key rule", [](ServiceSettings& k) { k.keyRule = "diagonal"; }, true, true, false},
    };
    for (const BadKeys& c : cases) {
        ServiceSettings keys = Keys();
        c.spoil(keys);
        AddressSigner client = FixedSigner(keys, kClock, 12);
        EXPECT_EQ(client.SignLiveAddress("rtmp://h/a/s") != "rtmp://h/a/s", c.live) << c.what;
        EXPECT_EQ(client.SignPathAddress("http://h/p") != "http://h/p", c.path) << c.what;
        EXPECT_EQ(client.AppendTokenQuery("http://h/p") != "http://h/p", c.token) << c.what;
    }
}

TEST(Signing, DefaultTokenNumbersStayInTheRangeAndVary) {
    ServiceSettings keys = Keys();
    AddressSigner client(keys, [] { return kClock; });
    std::set<std::string> tns;
    demo::StreamSigner server(keys);
    for (int i = 0; i < 40; ++i) {
        const std::string full = client.AppendTokenQuery("http://h/p");
        const auto query = demo::StreamSigner::RawQuery(full.substr(std::strlen("http://h/p?")));
        std::string why;
        EXPECT_TRUE(server.CheckToken("http://h/p", query, static_cast<std::int32_t>(kClock), &why))
            << why;
        tns.insert(query.at("tn"));
    }
    EXPECT_GT(tns.size(), 5u);  // not one reseeded number over and over
}

}  // namespace
}  // namespace zavo
