#include "SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>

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

TEST_F(SingleInstanceTest, LockFileThatIsALinkIsNeverFollowedAndTheProgramRuns) {
    const QString target = runtime_.path() + "/elsewhere";
    SingleInstance linked("ZavoLinked");
    ASSERT_TRUE(QFile::link(target, linked.LockPath()));
    EXPECT_EQ(linked.TryClaim(), SingleInstance::ClaimResult::kUnavailable);
    EXPECT_TRUE(linked.Claim()) << "a lock that cannot be created lets the program run";
    EXPECT_FALSE(linked.IsFirst());
    EXPECT_FALSE(QFile::exists(target));
}

TEST_F(SingleInstanceTest, HeldLockAndUncreatableLockAreTold) {
    SingleInstance first("ZavoTestProgram");
    ASSERT_EQ(first.TryClaim(), SingleInstance::ClaimResult::kFirst);
    SingleInstance later("ZavoTestProgram");
    EXPECT_EQ(later.TryClaim(), SingleInstance::ClaimResult::kHeld);
    EXPECT_FALSE(later.Claim());

    // A folder in place of the lock file: nothing can be created there.
    SingleInstance blocked("ZavoBlocked");
    ASSERT_TRUE(QDir().mkdir(blocked.LockPath()));
    EXPECT_EQ(blocked.TryClaim(), SingleInstance::ClaimResult::kUnavailable);
    EXPECT_TRUE(blocked.Claim());
}

TEST_F(SingleInstanceTest, RuntimeFolderOthersCouldEnterIsNotUsed) {
    ASSERT_TRUE(QFile::setPermissions(
        runtime_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                             QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
    QTemporaryDir cache;
    ASSERT_TRUE(cache.isValid());
    const QByteArray savedCache = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", cache.path().toLocal8Bit());
    const QString folder = SingleInstance::RuntimeFolder();
    SingleInstance instance("ZavoTestProgram");
    qputenv("XDG_CACHE_HOME", savedCache);
    EXPECT_EQ(folder, cache.path() + "/ZavoTV/run");
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(folder).constData(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(instance.LockPath(), folder + "/ZavoTestProgram.lock");
    EXPECT_TRUE(instance.Claim());
    EXPECT_TRUE(QFile::exists(folder + "/ZavoTestProgram.lock"));

    // A private runtime folder of this user is used as it is.
    ASSERT_TRUE(QFile::setPermissions(runtime_.path(),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    EXPECT_EQ(SingleInstance::RuntimeFolder(), runtime_.path());
}

}  // namespace
}  // namespace zavo
