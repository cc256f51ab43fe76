/*
 * Checks that an installer file becomes runnable only when its bytes, its version and its
 * signature agree, and that the start is refused once the file has changed. The fixture writes a
 * small script into a private folder; the script appends to a marker file, so the marker's content
 * shows whether and how often it ran. Tests call Verify first, then StillVerified and Start on the
 * same VerifiedInstaller, which keeps the result between the calls. Parameter tables cover the
 * refusals and the interpreter lines, and the last tests cover signature parsing and folder
 * creation.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "InstallerSignature.h"
#include "PrivateFolder.h"
#include "SigningKey.h"
#include "VerifiedInstaller.h"

namespace zavo {
namespace {

using Result = VerifiedInstaller::Result;

// Uses lstat, so a link reports its own mode and not that of its target. A missing path gives -1,
// which lets tests compare modes before and after even when there is no file.
int ModeOf(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A file that is missing or cannot be opened reads as an empty string. The polling loops rely on
// this, since the marker does not exist until the script has run.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class InstallerVerificationTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        folder_ = dir_.path().toStdString() + "/update";
        ASSERT_TRUE(MakePrivateFolder(folder_));
        path_ = folder_ + "/setup.sh";
        // The marker lies beside the private folder, not in it, so a running script adds nothing
        // to the folder that holds the installer.
        marker_ = dir_.path().toStdString() + "/ran.txt";
        // Appends with ">>", so two runs would leave "ran" twice and a comparison with "ran\n"
        // also proves a single run.
        script_ = "#!/bin/sh\necho ran >> '" + marker_ + "'\n";
        // The stream creates the file without execute permission. The 0700 seen after a successful
        // Verify is therefore the work of Verify.
        WriteFile(path_, script_);
    }

    test::SigningKey publisher_{1};
    test::SigningKey stranger_{2};
    QTemporaryDir dir_;
    std::string folder_, path_, marker_, script_;
    const std::string version_ = "1.1.4.0";
};

TEST_F(InstallerVerificationTest, SignedInstallerBecomesOwnerExecutableAndRunsOnce) {
    VerifiedInstaller installer;
    ASSERT_EQ(installer.Verify(path_, version_, publisher_.SignatureText(version_, script_), publisher_.PublicHex()),
              Result::kVerified);
    EXPECT_EQ(ModeOf(path_), 0700);
    EXPECT_TRUE(installer.StillVerified());
    ASSERT_TRUE(installer.Start());

    // The script runs as a separate process and may not have written yet when Start returns, hence
    // the polling with a limit of 20 seconds.
    QDeadlineTimer deadline(20000);
    while (ReadFile(marker_).empty() && !deadline.hasExpired()) QThread::msleep(20);
    QThread::msleep(100);  // a second run, were there one, would have appended by now too
    EXPECT_EQ(ReadFile(marker_), "ran\n");
}

struct FailureCase {
    const char* name;
    Result expected;
    // Changes the setup before verification: key text, signature text, the
    // file, the version the file is verified as.
    std::function<void(std::string& key, std::string& sig, const std::string& path, const std::string& bytes)> spoil;
    // Rows that give no fourth value are verified as the same version the fixture signs, so only
    // their spoil step can cause the failure.
    const char* version = "1.1.4.0";
};

class VerificationFailureTest : public InstallerVerificationTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(VerificationFailureTest, NothingIsMadeRunnable) {
    std::string key = publisher_.PublicHex();
    std::string sig = publisher_.SignatureText(version_, script_);
    GetParam().spoil(key, sig, path_, script_);
    // Taken after spoil, because some rows replace the path with a link or a folder, or delete it.
    // For the missing file both readings are -1.
    const int modeBefore = ModeOf(path_);

    VerifiedInstaller installer;
    EXPECT_EQ(installer.Verify(path_, GetParam().version, sig, key), GetParam().expected);
    EXPECT_FALSE(installer.StillVerified());
    EXPECT_FALSE(installer.Start());
    EXPECT_EQ(ModeOf(path_), modeBefore) << "a refused file keeps its mode";
    EXPECT_TRUE(ReadFile(marker_).empty());
}

// The spoil functions in the table cannot reach the fixture's members. A key depends only on its
// seed, so seed 1 here gives the same pair as publisher_ and seed 2 the same pair as stranger_.
const test::SigningKey kPublisher{1};
const test::SigningKey kStranger{2};
auto kUnchanged = [](auto&, auto&, auto&, auto&) {};

// The expected result tells which stage refused. Key or signature text that is not well formed
// gives kNoPublicKey or kNoSignature; a well-formed signature that does not fit the version and
// bytes gives kBadSignature. A link or a missing file is kUnreadable, while a folder or a file
// with a second hard link is kUnsafeFile.
INSTANTIATE_TEST_SUITE_P(
    Failures, VerificationFailureTest,
    ::testing::Values(
        FailureCase{"NoKeyConfigured", Result::kNoPublicKey, [](auto& key, auto&, auto&, auto&) { key.clear(); }},
        FailureCase{"KeyNotHex", Result::kNoPublicKey,
                    [](auto& key, auto&, auto&, auto&) { key.replace(0, 2, "zz"); }},
        FailureCase{"KeyTooShort", Result::kNoPublicKey, [](auto& key, auto&, auto&, auto&) { key.pop_back(); }},
        FailureCase{"NoSignature", Result::kNoSignature, [](auto&, auto& sig, auto&, auto&) { sig.clear(); }},
        FailureCase{"SignatureIsAnErrorPage", Result::kNoSignature,
                    [](auto&, auto& sig, auto&, auto&) { sig = "<html><body>404 Not Found</body></html>"; }},
        FailureCase{"SignatureWithTrailingText", Result::kNoSignature,
                    [](auto&, auto& sig, auto&, auto&) { sig += "x"; }},
        FailureCase{"SignatureCutShort", Result::kNoSignature,
                    [](auto&, auto& sig, auto&, auto&) { sig.erase(100); }},
        FailureCase{"SignedByAStranger", Result::kBadSignature,
                    [](auto&, auto& sig, auto&, auto& bytes) { sig = kStranger.SignatureText("1.1.4.0", bytes); }},
        // A feed that offers 1.1.4.0 but hands out the signed 1.1.2.0 installer.
        FailureCase{"SignedAsAnotherVersion", Result::kBadSignature,
                    [](auto&, auto& sig, auto&, auto& bytes) { sig = kPublisher.SignatureText("1.1.2.0", bytes); }},
        FailureCase{"VerifiedAsAnotherVersion", Result::kBadSignature, kUnchanged, "1.1.4.1"},
        FailureCase{"VersionWithTrailingSpace", Result::kBadSignature, kUnchanged, "1.1.4.0 "},
        FailureCase{"VersionMissing", Result::kBadSignature, kUnchanged, ""},
        // The bytes alone, signed without the version, no longer verify.
        FailureCase{"SignatureOverTheBytesAlone", Result::kBadSignature,
                    [](auto&, auto& sig, auto&, auto& bytes) { sig = kPublisher.SignMessage(bytes); }},
        FailureCase{"SignatureOverAnUpperCaseHash", Result::kBadSignature,
                    [](auto&, auto& sig, auto&, auto& bytes) {
                        std::string text = test::SignedText("1.1.4.0", bytes);
                        // Starts behind the two fixed lines, 14 + 8 = 22 characters, so only the
                        // hash changes case. The literal must match the version passed to
                        // SignedText above, or the loop would begin at the wrong character. Digits
                        // and the final newline are unaffected by toupper.
                        for (size_t i = std::strlen("zavo-update-1\n1.1.4.0\n"); i < text.size(); ++i) {
                            // toupper is defined only for unsigned char values and EOF, so the
                            // character is converted before the call.
                            text[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
                        }
                        sig = kPublisher.SignMessage(text);
                    }},
        FailureCase{"TamperedByte", Result::kBadSignature,
                    [](auto&, auto&, auto& path, auto& bytes) {
                        std::string changed = bytes;
                        // Flips the lowest bit of one byte in the middle. The length stays the
                        // same, so only the content can give the change away.
                        changed[changed.size() / 2] ^= 1;
                        WriteFile(path, changed);
                    }},
        FailureCase{"FileCutShort", Result::kBadSignature,
                    [](auto&, auto&, auto& path, auto& bytes) { WriteFile(path, bytes.substr(0, bytes.size() / 2)); }},
        FailureCase{"EmptyFile", Result::kBadSignature,
                    [](auto&, auto&, auto& path, auto&) { WriteFile(path, ""); }},
        FailureCase{"PathIsALink", Result::kUnreadable,
                    [](auto&, auto&, auto& path, auto&) {
                        // The original file survives under another name with its bytes intact, so
                        // the signature would still match through the link. The refusal is about
                        // the link alone.
                        ASSERT_EQ(::rename(path.c_str(), (path + ".real").c_str()), 0);
                        ASSERT_EQ(::symlink((path + ".real").c_str(), path.c_str()), 0);
                    }},
        FailureCase{"FileHasASecondName", Result::kUnsafeFile,
                    [](auto&, auto&, auto& path, auto&) { ASSERT_EQ(::link(path.c_str(), (path + ".2").c_str()), 0); }},
        FailureCase{"PathIsAFolder", Result::kUnsafeFile,
                    [](auto&, auto&, auto& path, auto&) {
                        // mkdir fails on a name that already exists, so the file has to go first.
                        ASSERT_EQ(::unlink(path.c_str()), 0);
                        ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
                    }},
        FailureCase{"FileMissing", Result::kUnreadable,
                    [](auto&, auto&, auto& path, auto&) { ASSERT_EQ(::unlink(path.c_str()), 0); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InstallerVerificationTest, FileChangedOrSwappedAfterVerificationIsNotStarted) {
    const std::string sig = publisher_.SignatureText(version_, script_);
    {
        VerifiedInstaller installer;
        ASSERT_EQ(installer.Verify(path_, version_, sig, publisher_.PublicHex()), Result::kVerified);
        // Appends to the verified file in place: the path still leads to the same file, but its
        // content is no longer what was signed.
        std::ofstream(path_, std::ios::binary | std::ios::app) << "echo extra >> '" << marker_ << "'\n";
        EXPECT_FALSE(installer.StillVerified());
        EXPECT_FALSE(installer.Start());
    }
    // Restores the signed bytes, so the second half can verify with the same signature.
    WriteFile(path_, script_);
    {
        VerifiedInstaller installer;
        ASSERT_EQ(installer.Verify(path_, version_, sig, publisher_.PublicHex()), Result::kVerified);
        const std::string other = folder_ + "/other.sh";
        WriteFile(other, "#!/bin/sh\necho swapped >> '" + marker_ + "'\n");
        // The replacement is made executable, so a missing permission cannot be the reason it does
        // not run.
        ASSERT_EQ(::chmod(other.c_str(), 0700), 0);
        // rename replaces the name in one step. The path now leads to a different file, while the
        // one that was verified no longer has this name.
        ASSERT_EQ(::rename(other.c_str(), path_.c_str()), 0);
        EXPECT_FALSE(installer.StillVerified());
        EXPECT_FALSE(installer.Start());
    }
    // Gives a wrongly started script time to write before the marker is checked once for both
    // halves.
    QThread::msleep(100);
    EXPECT_TRUE(ReadFile(marker_).empty());
}

// ---- The start goes through the verified descriptor ---------------------------------------

struct LaunchCase {
    const char* name;
    const char* firstLine;  // the installer's "#!" line
    bool starts;
};

class InstallerLaunchTest : public InstallerVerificationTest, public ::testing::WithParamInterface<LaunchCase> {};

TEST_P(InstallerLaunchTest, ScriptRunsFromTheDescriptorOrNotAtAll) {
    // The script records "$0", the name under which the shell was given the script, so the marker
    // shows whether it was opened by path or by descriptor. The script is signed after this
    // change, so verification succeeds in every row and only Start differs.
    script_ = std::string(GetParam().firstLine) + "\necho \"$0\" >> '" + marker_ + "'\n";
    WriteFile(path_, script_);
    VerifiedInstaller installer;
    ASSERT_EQ(installer.Verify(path_, version_, publisher_.SignatureText(version_, script_), publisher_.PublicHex()),
              Result::kVerified);
    EXPECT_EQ(installer.Start(), GetParam().starts);
    if (!GetParam().starts) {
        QThread::msleep(100);
        EXPECT_TRUE(ReadFile(marker_).empty());
        return;
    }
    QDeadlineTimer deadline(20000);
    while (ReadFile(marker_).empty() && !deadline.hasExpired()) QThread::msleep(20);
    // The interpreter read the checked file through its descriptor, not by its name.
    EXPECT_EQ(ReadFile(marker_).rfind("/proc/self/fd/", 0), 0u) << ReadFile(marker_);
}

// An absolute interpreter path starts, with or without an argument or a space after "#!". A
// relative, empty or missing interpreter does not. In the last row the string pieces join into one
// line whose "-e" stands behind more than two hundred spaces.
INSTANTIATE_TEST_SUITE_P(
    InterpreterLines, InstallerLaunchTest,
    ::testing::Values(LaunchCase{"Plain", "#!/bin/sh", true}, LaunchCase{"WithAnArgument", "#!/bin/sh -e", true},
                      LaunchCase{"SpaceAfterTheMark", "#! /bin/sh", true},
                      LaunchCase{"RelativeInterpreter", "#!sh", false}, LaunchCase{"NoInterpreter", "#!", false},
                      LaunchCase{"MissingInterpreter", "#!/nonexistent/zavo-shell", false},
                      LaunchCase{"LineLongerThanTheKernelReads",
                                 "#!/bin/sh                                                                         "
                                 "                                                                                  "
                                 "                                                                                  "
                                 "                                                                         -e",
                                 false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InstallerVerificationTest, ProgramRunsFromTheDescriptor) {
    std::ifstream probe(ZAVO_INSTALLER_PROBE, std::ios::binary);
    ASSERT_TRUE(probe.good()) << ZAVO_INSTALLER_PROBE;
    std::ostringstream bytes;
    bytes << probe.rdbuf();
    const std::string program = folder_ + "/setup";
    // Only the bytes are copied, not the probe's execute permission, so the copy depends on Verify
    // to become runnable.
    WriteFile(program, bytes.str());
    // Set in the test's own environment before Start, because the probe reads the variable after
    // being launched and exits with 1 when it is absent.
    ASSERT_EQ(::setenv("ZAVO_PROBE_MARK", marker_.c_str(), 1), 0);

    VerifiedInstaller installer;
    ASSERT_EQ(installer.Verify(program, version_, publisher_.SignatureText(version_, bytes.str()), publisher_.PublicHex()),
              Result::kVerified);
    ASSERT_TRUE(installer.Start());
    QDeadlineTimer deadline(20000);
    while (ReadFile(marker_).empty() && !deadline.hasExpired()) QThread::msleep(20);
    // Unlike a script's "$0", the program's argv[0] is the installer's ordinary path, and its
    // working folder is the one that holds the installer.
    EXPECT_EQ(ReadFile(marker_), "ran " + program + " in " + folder_ + "\n");
    ::unsetenv("ZAVO_PROBE_MARK");
}

TEST_F(InstallerVerificationTest, DiscardDeletesTheFile) {
    VerifiedInstaller installer;
    ASSERT_EQ(installer.Verify(path_, version_, publisher_.SignatureText(version_, script_), publisher_.PublicHex()),
              Result::kVerified);
    installer.Discard();
    // -1 means that lstat found nothing under the name, so the file itself is deleted and not
    // merely forgotten by the object.
    EXPECT_EQ(ModeOf(path_), -1);
    EXPECT_FALSE(installer.StillVerified());
    EXPECT_FALSE(installer.Start());
}

TEST(SignatureTextTest, AcceptsExactlyHexDigitsAndOneNewline) {
    uint8_t sig[kSignatureSize];
    // 64 signature bytes take 128 hex digits. Upper case is accepted here, although the signing
    // helper writes lower case; each pair "AA" becomes 10 * 16 + 10 = 0xAA.
    const std::string digits(128, 'A');
    EXPECT_TRUE(ParseSignatureText(digits, sig));
    EXPECT_EQ(sig[0], 0xAA);
    EXPECT_TRUE(ParseSignatureText(digits + "\n", sig));
    EXPECT_FALSE(ParseSignatureText(digits + "\n\n", sig));
    EXPECT_FALSE(ParseSignatureText(digits + " ", sig));
    EXPECT_FALSE(ParseSignatureText(" " + digits, sig));
    // Two more valid digits would make 65 bytes, so the length has to match exactly and surplus
    // digits are not ignored.
    EXPECT_FALSE(ParseSignatureText(digits + "00", sig));
}

TEST(PrivateFolderTest, CreatesNarrowsAndRefusesForeignEntries) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string base = dir.path().toStdString();

    EXPECT_TRUE(MakePrivateFolder(base + "/fresh"));
    EXPECT_EQ(ModeOf(base + "/fresh"), 0700);

    ASSERT_EQ(::mkdir((base + "/open").c_str(), 0777), 0);
    // mkdir's mode is reduced by the process umask, for example from 0777 to 0755 under 022. chmod
    // is not, so the folder really is open to everyone before it is narrowed.
    ASSERT_EQ(::chmod((base + "/open").c_str(), 0777), 0);
    EXPECT_TRUE(MakePrivateFolder(base + "/open"));
    EXPECT_EQ(ModeOf(base + "/open"), 0700);

    // The link's target was accepted a moment ago, so the refusal can only come from the path
    // being a link.
    ASSERT_EQ(::symlink((base + "/open").c_str(), (base + "/link").c_str()), 0);
    EXPECT_FALSE(MakePrivateFolder(base + "/link"));

    WriteFile(base + "/plain", "x");
    EXPECT_FALSE(MakePrivateFolder(base + "/plain"));
    // Only the last part of a path is created. With "missing" absent, the call fails and does not
    // build the parents.
    EXPECT_FALSE(MakePrivateFolder(base + "/missing/parent"));
    EXPECT_FALSE(MakePrivateFolder(""));
}

}  // namespace
}  // namespace zavo
