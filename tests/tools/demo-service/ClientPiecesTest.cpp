// The token query put together from the client's own helpers (digests, CDES,
// Base64, session id, time text), step by step as the client's playback
// signs an on-demand address, and accepted by the content servers' check.
// Until the playback's signer exists this ties the shared helpers to the
// demo's check; a fault in either shows here.
#include <gtest/gtest.h>

#include <ctime>
#include <vector>

#include "Base64.h"
#include "CDES.h"
#include "DemoTestService.h"
#include "Digest.h"
#include "Identity.h"
#include "StreamSigner.h"

namespace zavo::demo::test {
namespace {

std::string Narrow(const std::u16string& digits) { return std::string(digits.begin(), digits.end()); }

// The token query for U (already path-signed) with token number n.
std::string ClientToken(const ServiceSettings& k, const std::string& u, int n, const std::string& id, int64_t clock) {
    std::string s1 = zavo::Md5Hex(k.clientTag);
    std::string s2 = zavo::Md5Hex(Narrow(FormatTimeText(clock)));
    long long sum = 0;
    for (unsigned char c : s1 + s2) sum += c;
    long long p = n * sum;
    std::string pText = std::to_string(p);
    std::string joined = n % 2 == 0 ? std::to_string(n) + pText : pText + std::to_string(n);
    int tn = static_cast<int>(std::strtoll(joined.c_str(), nullptr, 10));
    std::string key = n % 2 == 0 ? zavo::Md5Hex(k.tokenSalt + pText + u) : zavo::Md5Hex(u + k.tokenSalt + pText);
    int last = pText.back() - '0';
    std::string picked;
    for (char c : pText) {
        int d = c - '0';
        picked.push_back(k.keyTable[k.keyRule == "column" ? d * 10 + last : last * 10 + d]);
    }
    std::string cipherKey = picked.size() < 8 ? k.keyPad.substr(0, 8 - picked.size()) + picked : picked.substr(0, 8);
    std::vector<unsigned char> cipher(id.size() + 8);
    EXPECT_TRUE(CDES().CbcCrypt(static_cast<int>(id.size()), cipher.data(), CDES::kEncrypt,
                                reinterpret_cast<const unsigned char*>(k.tokenIv.data()),
                                reinterpret_cast<const unsigned char*>(id.data()), cipherKey.c_str(), 8));
    int padded = static_cast<int>(id.size() / 8 * 8 + 8);
    std::vector<char> su(static_cast<size_t>(Base64Encode(nullptr, cipher.data(), padded)) + 1);
    Base64Encode(su.data(), cipher.data(), padded);
    std::string uid = zavo::Md5Hex(id + pText);
    return u + "?k=" + key + "&su=" + su.data() + "&uid=" + uid + "&tn=" +
           std::to_string(static_cast<unsigned long long>(static_cast<uint32_t>(tn))) + "&t=" + s2 +
           "&src=pc&cid=0&vid=0&WS00001=30001&em=3&v=3";
}

TEST(ClientPieces, TokenBuiltFromTheClientsHelpersIsAccepted) {
    const ServiceSettings& k = Keys();
    StreamSigner signer(k);
    int64_t now = time(nullptr);
    std::string u = signer.SignPath("http://" + Service().MediaHost() + "/vod/sec/300205.mp4", static_cast<int32_t>(now));
    std::string path = u.substr(u.find('/', 7));
    for (int n : {k.tokenRangeMin, k.tokenRangeMin + 1, k.tokenRangeMax}) {
        for (const std::string& id : {NewSessionId(), std::string()}) {
            std::string url = ClientToken(k, u, n, id, now);
            std::string plain, why;
            int32_t t = 0;
            ASSERT_TRUE(signer.CheckSignedPath(path, now, &plain, &t, &why)) << why;
            EXPECT_TRUE(signer.CheckToken(u, StreamSigner::RawQuery(url.substr(url.find('?') + 1)), t, &why))
                << "n " << n << " id '" << id << "': " << why;
            // and the content server serves it
            auto res = Get(Service().MediaHost(), url.substr(url.find('/', 7)));
            ASSERT_TRUE(res);
            EXPECT_EQ(res->status, 200) << res->body;
        }
    }
}

}  // namespace
}  // namespace zavo::demo::test
