// The bridge's origin rule and the navigation scheme rule, as tables.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "BridgeOriginPolicy.h"
#include "WebTestUtil.h"

namespace zavo {
namespace {

struct TrustCase {
    const char* label;
    const char* url;  // "{root}" stands for the local root, "{out}" for a folder beside it
    bool trusted;
};

class OriginPolicyTest : public testing::TestWithParam<TrustCase> {
protected:
    static void SetUpTestSuite() {
        dir_ = new QTemporaryDir();
        const QString base = dir_->path();
        test::WriteFile(base + "/root/ActiveCount.html", "<html></html>");
        test::WriteFile(base + "/root/skin/AFP.html", "<html></html>");
        test::WriteFile(base + "/out/evil.html", "<html></html>");
        QFile::link(base + "/out/evil.html", base + "/root/link.html");
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    static QString Expand(const char* pattern) {
        QString s = QString::fromUtf8(pattern);
        s.replace("{root}", dir_->path() + "/root");
        s.replace("{out}", dir_->path() + "/out");
        return s;
    }
    static QTemporaryDir* dir_;
};
QTemporaryDir* OriginPolicyTest::dir_ = nullptr;

TEST_P(OriginPolicyTest, TrustsOnlyPortalAndOwnDocuments) {
    const TrustCase& c = GetParam();
    BridgeOriginPolicy policy(QStringLiteral("Portal.Example:8080"), Expand("{root}"));
    EXPECT_EQ(policy.IsTrusted(QUrl(Expand(c.url))), c.trusted) << c.label << " " << c.url;
}

INSTANTIATE_TEST_SUITE_P(
    Table, OriginPolicyTest,
    testing::Values(
        TrustCase{"portal page", "http://portal.example:8080/client/list", true},
        TrustCase{"portal, host in other case", "http://PORTAL.example:8080/client", true},
        TrustCase{"portal with query and fragment", "http://portal.example:8080/a?x=1#y", true},
        TrustCase{"portal host, other port", "http://portal.example:8081/client", false},
        TrustCase{"portal host, default port", "http://portal.example/client", false},
        TrustCase{"portal host over https", "https://portal.example:8080/client", false},
        TrustCase{"credentials in the address", "http://user@portal.example:8080/client", false},
        TrustCase{"look-alike host", "http://portal.example.evil:8080/", false},
        TrustCase{"other host", "http://127.0.0.1:8080/", false},
        TrustCase{"counter page", "file://{root}/ActiveCount.html", true},
        TrustCase{"movie under skin", "file://{root}/skin/AFP.html", true},
        TrustCase{"file beside the root", "file://{out}/evil.html", false},
        TrustCase{"dot-dot out of the root", "file://{root}/../out/evil.html", false},
        TrustCase{"link out of the root", "file://{root}/link.html", false},
        TrustCase{"missing local file", "file://{root}/missing.html", false},
        TrustCase{"the root folder itself", "file://{root}", false},
        TrustCase{"data document", "data:text/html,<p>x</p>", false},
        TrustCase{"empty document", "about:blank", false},
        TrustCase{"no address", "", false}));

TEST(OriginPolicy, PortalWithoutPortMeansPort80) {
    BridgeOriginPolicy policy(QStringLiteral("www.portal.example"), QString());
    EXPECT_TRUE(policy.IsTrusted(QUrl("http://www.portal.example/client")));
    EXPECT_TRUE(policy.IsTrusted(QUrl("http://www.portal.example:80/client")));
    EXPECT_FALSE(policy.IsTrusted(QUrl("http://www.portal.example:81/client")));
}

TEST(OriginPolicy, MalformedPortalHostTrustsNoWebOrigin) {
    for (const char* host : {"", "  ", "a/b", "user@host", "http://x/"}) {
        BridgeOriginPolicy policy(QString::fromUtf8(host), QString());
        EXPECT_FALSE(policy.IsTrusted(QUrl("http://a/"))) << host;
        EXPECT_FALSE(policy.IsTrusted(QUrl("http://x/"))) << host;
        EXPECT_FALSE(policy.IsTrusted(QUrl("http://host/"))) << host;
    }
}

TEST(OriginPolicy, TrustedOriginAddsOneHttpOrigin) {
    BridgeOriginPolicy policy(QStringLiteral("portal.example"), QString());
    policy.TrustOrigin(QUrl("http://ad.example:81/player/AdPlayer.html"));
    policy.TrustOrigin(QUrl("ftp://files.example/"));
    EXPECT_TRUE(policy.IsTrusted(QUrl("http://ad.example:81/other.html")));
    EXPECT_FALSE(policy.IsTrusted(QUrl("http://ad.example/other.html")));
    EXPECT_FALSE(policy.IsTrusted(QUrl("ftp://files.example/")));
    EXPECT_TRUE(policy.IsTrusted(QUrl("http://portal.example/")));
}

struct NavigationCase {
    const char* url;
    bool allowed;
};

class NavigationRuleTest : public testing::TestWithParam<NavigationCase> {};

TEST_P(NavigationRuleTest, OnlyHttpAndFileSchemes) {
    EXPECT_EQ(BridgeOriginPolicy::AllowsNavigation(QUrl(GetParam().url)), GetParam().allowed)
        << GetParam().url;
}

INSTANTIATE_TEST_SUITE_P(
    Table, NavigationRuleTest,
    testing::Values(NavigationCase{"http://portal.example/client", true},
                    NavigationCase{"HTTP://portal.example/client", true},
                    NavigationCase{"file:///opt/zavotv/ActiveCount.html", true},
                    NavigationCase{"about:blank", true},
                    NavigationCase{"about:config", false},
                    NavigationCase{"https://portal.example/", false},
                    NavigationCase{"ftp://files.example/", false},
                    NavigationCase{"data:text/html,<b>x</b>", false},
                    NavigationCase{"javascript:alert(1)", false},
                    NavigationCase{"chrome://settings", false},
                    NavigationCase{"mailto:someone@example.com", false},
                    NavigationCase{"zavotv://play/1", false}));

}  // namespace
}  // namespace zavo
