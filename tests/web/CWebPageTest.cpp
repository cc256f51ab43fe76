// Script calls through CWebPage: results, and the error texts it records.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include <QTemporaryDir>

#include "CWebPage.h"
#include "WebTestUtil.h"

namespace {

using zavo::test::WaitUntil;

class CWebPageTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new QTemporaryDir();
        zavo::test::WriteFile(dir_->path() + "/page.html", R"(<html><body><script>
          function PlayTime(text) { return 'got ' + text; }
          function Two(a, b) { return a + '+' + b; }
          function Throws() { throw new TypeError('bad value'); }
          function ThrowsNothing() { throw undefined; }
        </script></body></html>)");
    }
    static void TearDownTestSuite() { delete dir_; }
    void SetUp() override {
        view_ = std::make_unique<zavo::WebView>(zavo::BridgeOriginPolicy(QString(), dir_->path()), nullptr);
        view_->resize(200, 100);
        bool loaded = false;
        QObject::connect(view_.get(), &zavo::WebView::loadFinished, [&](bool ok) { loaded = ok; });
        ASSERT_TRUE(view_->Navigate(dir_->path() + "/page.html"));
        ASSERT_TRUE(WaitUntil([&] { return loaded; }));
    }
    // Calls and waits for the answer; the answer's ok flag and result.
    std::pair<bool, QVariant> Call(CWebPage& page, const QString& name, const QStringList& args) {
        std::optional<std::pair<bool, QVariant>> answer;
        EXPECT_TRUE(page.CallJScript(name, args, [&](bool ok, const QVariant& r) { answer.emplace(ok, r); }));
        EXPECT_TRUE(WaitUntil([&] { return answer.has_value(); }));
        return answer.value_or(std::pair<bool, QVariant>{false, {}});
    }

    static QTemporaryDir* dir_;
    std::unique_ptr<zavo::WebView> view_;
};
QTemporaryDir* CWebPageTest::dir_ = nullptr;

TEST_F(CWebPageTest, CallsAFunctionAndHandsBackItsResult) {
    CWebPage page;
    ASSERT_TRUE(page.SetDocument(view_.get()));
    EXPECT_EQ(Call(page, "PlayTime", {"12|http://x|3000"}), (std::pair<bool, QVariant>{true, "got 12|http://x|3000"}));
    EXPECT_EQ(Call(page, "Two", {"a", "b"}).second.toString(), "a+b");
    EXPECT_EQ(page.GetLastError(), "");
}

TEST_F(CWebPageTest, FailuresRecordTheirErrorTextAndTheCallerGoesOn) {
    struct Case {
        const char* function;
        const char* error;
    };
    const Case cases[] = {
        {"Missing", "JSCall Error:\nUnknown name."},
        {"Throws", "JSCall Error:\nTypeError: bad value"},
        {"ThrowsNothing", "JSCall Error:\nFormatMessage Netive Error"},
    };
    CWebPage page;
    ASSERT_TRUE(page.SetDocument(view_.get()));
    for (const Case& c : cases) {
        EXPECT_FALSE(Call(page, c.function, {}).first) << c.function;
        EXPECT_EQ(page.GetLastError(), QString::fromUtf8(c.error)) << c.function;
    }
    // A later successful call works and leaves the last error as it was.
    EXPECT_TRUE(Call(page, "PlayTime", {"x"}).first);
    EXPECT_EQ(page.GetLastError(), "JSCall Error:\nFormatMessage Netive Error");
}

TEST_F(CWebPageTest, MissingDocumentErrors) {
    CWebPage page;
    EXPECT_FALSE(page.CallJScript("PlayTime", {"x"}));
    EXPECT_EQ(page.GetLastError(), "JSCall Error:\nCannot GetScript");

    EXPECT_FALSE(page.SetDocument(nullptr));
    EXPECT_EQ(page.GetLastError(), "JSCall Error:\nNULL pointer");

    zavo::WebView empty(zavo::BridgeOriginPolicy(QString(), QString()), nullptr);
    EXPECT_FALSE(page.SetDocument(&empty));
    EXPECT_EQ(page.GetLastError(), "JSCall Error:\nFailed to get HTML document COM object");
    EXPECT_FALSE(page.CallJScript("PlayTime", {"x"}));
}

TEST_F(CWebPageTest, DocumentGoneBeforeTheCallIsRecordedNotCrashed) {
    CWebPage page;
    ASSERT_TRUE(page.SetDocument(view_.get()));
    view_.reset();
    EXPECT_FALSE(page.CallJScript("PlayTime", {"x"}));
    EXPECT_EQ(page.GetLastError(), "JSCall Error:\nCannot GetScript");
}

TEST_F(CWebPageTest, AnswerAfterThePageObjectIsGoneIsDropped) {
    bool answered = false;
    {
        CWebPage page;
        ASSERT_TRUE(page.SetDocument(view_.get()));
        EXPECT_TRUE(page.CallJScript("Missing", {}, [&](bool, const QVariant&) { answered = true; }));
    }
    EXPECT_TRUE(WaitUntil([&] { return answered; }));
}

}  // namespace
