/*
 * Builds scratch files that carry the start marker and an id at a chosen distance from the end,
 * scans them, and checks the returned id and the one stored in ChannelNum.ini. FileWith lays out
 * the bytes; the fixture supplies the folder, the ini path and the call. The ini file outlives a
 * scan within a test, so its absence proves a miss only when no earlier scan there has left one.
 */
#include "StartPidMarkers.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "IniFile.h"
#include "ScratchFolder.h"

namespace zavo {
namespace {

const std::string kMarker = kStartPidMarker;

// size bytes of filler with `text` placed so that it starts `fromEnd` bytes before the end.
std::string FileWith(std::size_t size, const std::string& text, std::size_t fromEnd) {
    std::string body(size, 'x');
    // fromEnd must not exceed size, or the unsigned subtraction wraps and replace throws. Text
    // that runs past the end lengthens the body, which the substr then cuts back to size.
    body.replace(size - fromEnd, text.size(), text);
    return body.substr(0, size);
}

class StartPidTest : public ::testing::Test {
protected:
    std::string Make(const std::string& name, const std::string& body) {
        const std::string path = dir_.File(name);
        EXPECT_TRUE(test::WriteFile(path, body));
        return path;
    }
    std::string Pid() const { return IniReadString("CommHeader", "pid", "<none>", Ini()); }
    std::string Ini() const { return dir_.File("ChannelNum.ini"); }
    std::optional<std::string> Scan(std::vector<std::string> args) {
        return ScanStartPidMarkers(args, Ini());
    }

    test::ScratchFolder dir_;
};

TEST_F(StartPidTest, MarkerCases) {
    const struct {
        const char* name;
        std::size_t size;
        // A std::string rather than a C string, so that the NUL inside the "short id" case
        // survives; the id must end there, at "12".
        std::string text;
        // Chosen around 1024-byte steps from the end. In a 4096-byte file the last step starts at
        // byte 3072: "id past the block" has three digits before it and five after, and still
        // expects all eight, while "across blocks" starts its marker 20 bytes before it and
        // expects no hit.
        std::size_t fromEnd;
        const char* pid;  // nullptr: no hit
    } cases[] = {
        {"last block", 4096, kMarker + "00001234", 1000, "00001234"},
        {"short id", 4096, kMarker + std::string("12\0zz", 5), 1000, "12"},
        {"line break", 4096, kMarker + "123\r\n4567", 1000, "123"},
        {"id past the block", 4096, kMarker + "87654321", 1024 + kMarker.size() + 3, "87654321"},
        {"across blocks", 4096, kMarker + "11112222", 1024 + 20, nullptr},
        {"500 bytes", 500, kMarker + "00001234", 400, nullptr},
        {"marker in the last 5 bytes", 4096, kMarker.substr(0, 5), 5, nullptr},
        {"id at the end of the file", 4096, kMarker + "99", kMarker.size() + 2, "99"},
        {"beyond 255 blocks", 300 * 1024, kMarker + "55555555", 260 * 1024, nullptr},
    };
    for (const auto& c : cases) {
        // A pid stored by an earlier case would otherwise make the file check of the next miss
        // fail.
        std::remove(Ini().c_str());
        const std::string path = Make("f", FileWith(c.size, c.text, c.fromEnd));
        const auto got = Scan({path});
        if (c.pid) {
            ASSERT_TRUE(got.has_value()) << c.name;
            EXPECT_EQ(*got, c.pid) << c.name;
            EXPECT_EQ(Pid(), c.pid) << c.name;
        } else {
            EXPECT_FALSE(got.has_value()) << c.name;
            EXPECT_FALSE(test::FileExists(Ini())) << c.name;
        }
    }
}

TEST_F(StartPidTest, TheEarlierMarkerOfAFileWins) {
    std::string body(8192, 'x');
    // Marker plus eight digits replace as many bytes, so the body stays 8192 long and the markers
    // start at bytes 5192 and 7692. The one farther from the end must win.
    body.replace(8192 - 3000, kMarker.size() + 8, kMarker + "00000001");
    body.replace(8192 - 500, kMarker.size() + 8, kMarker + "00000002");
    EXPECT_EQ(Scan({Make("two", body)}), "00000001");
}

TEST_F(StartPidTest, OnlyThreeFilesAndTheScanStopsAtAMissingOne) {
    const std::string a = Make("a", FileWith(2048, kMarker + "AAAAAAAA", 1000));
    const std::string b = Make("b", FileWith(2048, kMarker + "BBBBBBBB", 1000));
    const std::string c = Make("c", FileWith(2048, kMarker + "CCCCCCCC", 1000));
    const std::string d = Make("d", FileWith(2048, kMarker + "DDDDDDDD", 1000));
    // A later file's hit replaces an earlier one, so c decides; d, the fourth, has no say.
    EXPECT_EQ(Scan({a, b, c, d}), "CCCCCCCC");
    // The missing file ends the scan before c, yet the hit from a stands and overwrites the
    // CCCCCCCC stored by the scan above.
    EXPECT_EQ(Scan({a, dir_.File("missing"), c}), "AAAAAAAA");
    EXPECT_EQ(Pid(), "AAAAAAAA");
}

TEST_F(StartPidTest, NoArgumentsTouchNothing) {
    EXPECT_FALSE(Scan({}).has_value());
    EXPECT_FALSE(test::FileExists(Ini()));
}

TEST_F(StartPidTest, FifosAndFoldersEndTheScanWithoutBlocking) {
    const std::string fifo = dir_.File("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string good = Make("g", FileWith(2048, kMarker + "12345678", 1000));
    // The good file comes second, so a scan that merely skipped the FIFO would return its id.
    EXPECT_FALSE(Scan({fifo, good}).has_value());  // returns at once: nobody writes the FIFO
    EXPECT_FALSE(Scan({dir_.Path(), good}).has_value());
    EXPECT_EQ(Scan({good, fifo}), "12345678");
}

}  // namespace
}  // namespace zavo
