// The WhichAdXml decision: the document's shape, AdType values and failed
// requests, each against a loopback server.
#include <gtest/gtest.h>

#include <string>

#include "ParamNames.h"
#include "RawHttpServer.h"
#include "ScratchFolder.h"
#include "WhichAd.h"

namespace zavo {
namespace {

struct DocumentRow {
    const char* what;
    const char* document;
    bool read;
    int adType;
};

class WhichAdDocumentTest : public ::testing::TestWithParam<DocumentRow> {};

TEST_P(WhichAdDocumentTest, ReadsAdType) {
    const DocumentRow& row = GetParam();
    test::ScratchFolder dir;
    ASSERT_TRUE(test::WriteFile(dir.File("w"), row.document));
    int adType = -7;
    EXPECT_EQ(ReadAdType(dir.File("w"), &adType), row.read);
    if (row.read) {
        EXPECT_EQ(adType, row.adType);
    }
    EXPECT_EQ(ChooseMovie(true, row.read, adType),
              row.read && row.adType == 1 ? PrerollMovie::Vendor : PrerollMovie::Local);
}

INSTANTIATE_TEST_SUITE_P(
    Documents, WhichAdDocumentTest,
    ::testing::Values(
        DocumentRow{"vendor", "<root><list><item><AdType>1</AdType></item></list></root>", true, 1},
        DocumentRow{"first child is AdType", "<root><list><AdType>1</AdType></list></root>", true,
                    1},
        DocumentRow{"zero", "<root><list><item><AdType>0</AdType></item></list></root>", true, 0},
        DocumentRow{"two", "<root><list><item><AdType>2</AdType></item></list></root>", true, 2},
        DocumentRow{"no AdType", "<root><list><item><x>1</x></item></list></root>", false, 0},
        DocumentRow{"other root", "<Root><list><item><AdType>1</AdType></item></list></Root>",
                    false, 0},
        DocumentRow{"no list", "<root><lists><AdType>1</AdType></lists></root>", false, 0},
        DocumentRow{"html", "<html><body>404 Not Found</body></html>", false, 0},
        DocumentRow{"truncated", "<root><list><item><AdTy", false, 0}),
    [](const auto& info) { return test::AlnumName(info.param.what); });

TEST(WhichAdTest, MissingFileAndFailedRequestsTakeTheLocalMovie) {
    int adType = 0;
    EXPECT_FALSE(ReadAdType("/nonexistent/WhichAdXml", &adType));
    EXPECT_EQ(ChooseMovie(false, true, 1), PrerollMovie::Local);
}

TEST(WhichAdTest, FetchDecidesByTheServicesAnswer) {
    test::UseScratchXdgFolders();
    test::RawHttpServer vendor([](const test::RawRequest&) {
        test::RawReply reply;
        reply.contentType = "text/xml";
        reply.body = "<root><list><item><AdType>1</AdType></item></list></root>";
        return reply;
    });
    ASSERT_TRUE(vendor.IsListening());
    EXPECT_EQ(FetchWhichAd(vendor.Host(), "202612211200_"), PrerollMovie::Vendor);
    ASSERT_EQ(vendor.RequestCount(), 1u);
    EXPECT_EQ(vendor.Requests()[0].target, "/Client/whichAdxml");

    test::RawHttpServer missing([](const test::RawRequest&) {
        test::RawReply reply;
        reply.status = 404;
        reply.reason = "Not Found";
        reply.body = "<html><body>404</body></html>";
        return reply;
    });
    EXPECT_EQ(FetchWhichAd(missing.Host(), "202612211201_"), PrerollMovie::Local);
    // A refused address: nobody listens on the stopped server's port.
    const std::string gone = missing.Host();
    missing.Stop();
    EXPECT_EQ(FetchWhichAd(gone, "202612211202_"), PrerollMovie::Local);
}

}  // namespace
}  // namespace zavo
