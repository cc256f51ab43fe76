#include "SingleInstance.h"

#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zavo {
namespace {

class SingleInstanceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "test_platform_system";
            static char* argv[] = {name, nullptr};
            new QCoreApplication(argc, argv);  // lives for the whole run
        }
    }
    void SetUp() override {
        ASSERT_TRUE(runtime_.isValid());
        saved_ = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", runtime_.path().toLocal8Bit());
    }
    void TearDown() override { qputenv("XDG_RUNTIME_DIR", saved_); }

    QTemporaryDir runtime_;
    QByteArray saved_;
};

TEST_F(SingleInstanceTest, OnlyTheFirstClaimHoldsUntilItIsReleased) {
    auto first = std::make_unique<SingleInstance>("ZavoTestProgram");
    ASSERT_TRUE(first->Claim());
    EXPECT_TRUE(first->Claim()) << "a repeated claim by the holder stays true";
    EXPECT_EQ(first->LockPath(), runtime_.path() + "/ZavoTestProgram.lock");
    EXPECT_TRUE(QFile::exists(first->LockPath()));

    SingleInstance second("ZavoTestProgram");
    EXPECT_FALSE(second.Claim());
    EXPECT_FALSE(second.IsFirst());

    SingleInstance other("ZavoOtherProgram");
    EXPECT_TRUE(other.Claim()) << "another program's name has its own lock";

    first.reset();
    EXPECT_TRUE(second.Claim()) << "the lock is free once the holder is gone";
}

TEST_F(SingleInstanceTest, LaterStartAsksTheHolderToComeForward) {
    SingleInstance first("ZavoTestProgram");
    ASSERT_TRUE(first.Claim());
    QSignalSpy spy(&first, &SingleInstance::activationRequested);

    SingleInstance later("ZavoTestProgram");
    ASSERT_FALSE(later.Claim());
    EXPECT_TRUE(later.NotifyFirst(5000));
    EXPECT_TRUE(spy.wait(5000));
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(SingleInstanceTest, SocketLeftByADeadHolderDoesNotBlockTheNextOne) {
    SingleInstance probe("ZavoTestProgram");
    QFile stale(probe.SocketPath());
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();

    ASSERT_TRUE(probe.Claim());
    QSignalSpy spy(&probe, &SingleInstance::activationRequested);
    SingleInstance later("ZavoTestProgram");
    EXPECT_TRUE(later.NotifyFirst(5000));
    EXPECT_TRUE(spy.wait(5000));
}

TEST_F(SingleInstanceTest, NotifyWithoutAHolderFails) {
    SingleInstance lonely("ZavoNobodyHome");
    EXPECT_FALSE(lonely.NotifyFirst(500));
}

TEST_F(SingleInstanceTest, LockFileThatIsALinkIsRefused) {
    const QString target = runtime_.path() + "/elsewhere";
    SingleInstance linked("ZavoLinked");
    ASSERT_TRUE(QFile::link(target, linked.LockPath()));
    EXPECT_FALSE(linked.Claim());
    EXPECT_FALSE(QFile::exists(target));
}

}  // namespace
}  // namespace zavo
