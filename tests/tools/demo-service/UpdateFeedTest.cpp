// The update feed: version document, demo installer and its detached Ed25519
// signature, and the fault switches the updater's tests use.
#include <gtest/gtest.h>
#include <nettle/eddsa.h>
#include <nettle/sha2.h>

#include "DemoCrypto.h"
#include "DemoTestService.h"

namespace zavo::demo::test {
namespace {

struct Offer {
    std::string version;
    std::string url;
    std::string installer;
    int installerStatus = 0;
    std::string signature;
    int signatureStatus = 0;
};

// Without a document root the Offer keeps its defaults, empty texts and status 0, and the tests'
// expectations fail on those.
Offer Fetch() {
    Offer o;
    auto doc = FetchXml(Keys().clientApiHost, "/Client/refresh");
    if (!doc->Root()) return o;
    o.version = Text(doc->Root(), "version");
    o.url = Text(doc->Root(), "url");
    std::string host = o.url.substr(7, o.url.find('/', 7) - 7);
    std::string path = o.url.substr(o.url.find('/', 7));
    auto installer = Get(host, path);
    auto signature = Get(host, path + ".sig");
    // A request that gets no response at all leaves status 0, which keeps it apart from an HTTP
    // refusal such as the 404 of the unsigned case.
    if (installer) o.installer = installer->body, o.installerStatus = installer->status;
    if (signature) o.signature = signature->body, o.signatureStatus = signature->status;
    return o;
}

// The signed text, built here from Nettle's SHA-512 directly.
std::string SignedText(const std::string& version, const std::string& bytes) {
    sha512_ctx ctx;
    sha512_init(&ctx);
    sha512_update(&ctx, bytes.size(), reinterpret_cast<const uint8_t*>(bytes.data()));
    std::string digest(SHA512_DIGEST_SIZE, '\0');
    sha512_digest(&ctx, SHA512_DIGEST_SIZE, reinterpret_cast<uint8_t*>(digest.data()));
    // Three lines, each ended by a newline: a fixed tag, the version and the installer's digest as
    // 128 hex digits. Because the version is part of the text, the same bytes under another number
    // give another text, and the signature no longer fits.
    return "zavo-update-1\n" + version + "\n" + HexLower(digest) + "\n";
}

// Verified here with Nettle directly against the key the settings file names:
// the installer's bytes as the version the document offers, or as asVersion.
bool Verifies(const Offer& o, const std::string& asVersion = {}) {
    std::string key, sig;
    // The verify call reads the key through a bare pointer, so the decoded length has to be
    // checked first: 64 hex digits make the 32 bytes it needs.
    if (!HexToBytes(Keys().updatePublicKey, &key) || key.size() != ED25519_KEY_SIZE) return false;
    std::string hex = o.signature;
    // Drops one closing newline, so the 129 served characters become 128 digits, which decode to
    // the 64 bytes of the signature.
    if (!hex.empty() && hex.back() == '\n') hex.pop_back();
    if (hex.size() != 128 || !HexToBytes(hex, &sig)) return false;
    const std::string text = SignedText(asVersion.empty() ? o.version : asVersion, o.installer);
    return ed25519_sha512_verify(reinterpret_cast<const uint8_t*>(key.data()), text.size(),
                                 reinterpret_cast<const uint8_t*>(text.data()),
                                 reinterpret_cast<const uint8_t*>(sig.data())) == 1;
}

// The ASSERT macros need a void function, and a failure returns from this helper only; the calling
// test goes on.
void SetFault(const std::string& query) {
    auto res = Get(Keys().clientApiHost, "/demo/faults?" + query);
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200) << res->body;
}

class UpdateFeedTest : public ::testing::Test {
protected:
    // The switches live in the running service, not in the fixture, so both are put back or the
    // next test would start from a faulty offer.
    void TearDown() override { SetFault("update=none&update_force=0"); }
};

TEST_F(UpdateFeedTest, OffersANewerSignedShellInstaller) {
    Offer o = Fetch();
    EXPECT_EQ(o.version, "1.1.4.0");
    EXPECT_EQ(o.installerStatus, 200);
    EXPECT_EQ(o.installer.rfind("#!/bin/sh\n", 0), 0u);
    EXPECT_EQ(o.signatureStatus, 200);
    EXPECT_EQ(o.signature.size(), 129u);  // 128 lower-case hex digits and a newline
    // The first character that is not a digit sits at index 128, so indexes 0 to 127 are all
    // lower-case hex and only the newline follows.
    EXPECT_EQ(o.signature.find_first_not_of("0123456789abcdef"), 128u);
    EXPECT_TRUE(Verifies(o));
    EXPECT_FALSE(Verifies(o, "1.1.2.0")) << "the signature names its version";
    EXPECT_EQ(Keys().updatePublicKey.size(), 64u);
}

TEST_F(UpdateFeedTest, FaultSwitchesOfferOlderTamperedOrUnsigned) {
    SetFault("update=older");
    Offer older = Fetch();
    EXPECT_EQ(older.version, "1.1.2.0");
    EXPECT_TRUE(Verifies(older));

    // A new number over the older installer's address and its valid signature.
    SetFault("update=relabelled");
    Offer relabelled = Fetch();
    EXPECT_EQ(relabelled.version, "1.1.4.0");
    EXPECT_EQ(relabelled.url, older.url);
    EXPECT_EQ(relabelled.installer, older.installer);
    EXPECT_EQ(relabelled.signature, older.signature);
    EXPECT_TRUE(Verifies(relabelled, "1.1.2.0"));
    EXPECT_FALSE(Verifies(relabelled));

    SetFault("update=tampered");
    Offer tampered = Fetch();
    EXPECT_EQ(tampered.version, "1.1.4.0");
    EXPECT_EQ(tampered.installerStatus, 200);
    EXPECT_EQ(tampered.signatureStatus, 200);
    // Both downloads succeeded, so the refusal comes from the content and not from a missing file.
    EXPECT_FALSE(Verifies(tampered));

    SetFault("update=unsigned");
    Offer unsignedOffer = Fetch();
    EXPECT_EQ(unsignedOffer.installerStatus, 200);
    EXPECT_EQ(unsignedOffer.signatureStatus, 404);

    // One query clears the previous fault and sets the force flag.
    SetFault("update=none&update_force=1");
    auto doc = FetchXml(Keys().clientApiHost, "/Client/refresh");
    EXPECT_EQ(Text(doc->Root(), "force"), "1");
}

TEST_F(UpdateFeedTest, UnknownSwitchValueIsRefused) {
    auto res = Get(Keys().clientApiHost, "/demo/faults?update=sometimes");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 400);
    // A refused value must leave the switches as they were, so the normal offer is still served.
    EXPECT_EQ(Fetch().version, "1.1.4.0");
}

TEST(UpdateKey, SeedIsKeptInTheDataFolderAndReusedByLaterStarts) {
    // A second feed over the same folder has the same public key.
    UpdateFeed again;
    std::string error;
    // Cuts the settings path at its last slash to get the folder: /d/s.txt gives /d.
    std::string data = Service().SettingsPath().substr(0, Service().SettingsPath().rfind('/'));
    // Init has to pick up the seed already kept there; a newly made one would give a different
    // public key.
    ASSERT_TRUE(again.Init(data, &error)) << error;
    EXPECT_EQ(again.PublicKeyHex(), Keys().updatePublicKey);
}

}  // namespace
}  // namespace zavo::demo::test
