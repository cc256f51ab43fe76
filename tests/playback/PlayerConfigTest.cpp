// The player's settings in Conf.ini "MAIN": first run, round trip in any
// locale, values read back clamped, bad text and unwritable files.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <string>

#include "IniFile.h"
#include "PlayerConfig.h"
#include "ScratchFolder.h"

namespace zavo {
namespace {

TEST(PlayerConfig, FirstRunDefaults) {
    test::ScratchFolder dir;
    const PlayerConfig c = PlayerConfig::Load(dir.File("Conf.ini"));
    EXPECT_DOUBLE_EQ(c.volume, 0.5);
    EXPECT_EQ(c.contrast, 0);
    EXPECT_EQ(c.brightness, 0);
    EXPECT_EQ(c.saturation, 0);
    EXPECT_EQ(c.scale, 1);
    EXPECT_EQ(VolumeWord(c.volume), (32767u | 32767u << 16));
}

TEST(PlayerConfig, SavesTheFiveKeysAndReadsThemBack) {
    test::ScratchFolder dir;
    const std::string file = dir.File("Conf.ini");
    ASSERT_TRUE(IniWriteString("MAIN", "EXIT", "1", file));  // other keys stay
    PlayerConfig c;
    c.volume = 0.25;
    c.contrast = -40;
    c.brightness = 12;
    c.saturation = 99;
    c.scale = 3;
    ASSERT_TRUE(c.Save(file));
    EXPECT_EQ(IniReadString("MAIN", "VOLUME", "", file), "0.250000");
    EXPECT_EQ(IniReadString("MAIN", "CONTRAST", "", file), "-40");
    EXPECT_EQ(IniReadString("MAIN", "BRIGHTNESS", "", file), "12");
    EXPECT_EQ(IniReadString("MAIN", "SATURATION", "", file), "99");
    EXPECT_EQ(IniReadString("MAIN", "SCALE", "", file), "3");
    EXPECT_EQ(IniReadString("MAIN", "EXIT", "", file), "1");
    EXPECT_EQ(PlayerConfig::Load(file), c);
}

TEST(PlayerConfig, VolumeIsPrintedWithAPointInAnyLocale) {
    const char* locales[] = {"de_DE.UTF-8", "fr_FR.UTF-8", "C.UTF-8"};
    bool tried = false;
    for (const char* name : locales) {
        const std::string before = std::setlocale(LC_ALL, nullptr);
        if (std::setlocale(LC_ALL, name) == nullptr)
            continue;
        tried = true;
        EXPECT_EQ(FormatVolume(0.5), "0.500000") << name;
        EXPECT_DOUBLE_EQ(ParseVolume("0.750000"), 0.75) << name;
        std::setlocale(LC_ALL, before.c_str());
    }
    EXPECT_TRUE(tried);
}

TEST(PlayerConfig, BadOrOutOfRangeValuesTable) {
    struct {
        const char* what;
        const char* volume;
        const char* contrast;
        const char* scale;
        double expectVolume;
        int expectContrast;
        int expectScale;
    } const cases[] = {
        {"garbage", "loud", "bright", "wide", 0.5, 0, 1},
        {"nan", "nan", "12", "2", 0.5, 12, 2},
        {"infinity", "inf", "12", "2", 0.5, 12, 2},
        {"above the ranges", "7.5", "500", "9", 1.0, 99, 4},
        {"below the ranges", "-0.3", "-500", "-2", 0.0, -99, 1},
        {"empty", "", "", "", 0.5, 0, 1},
        {"comma decimal", "0,7", "3", "4", 0.0, 3, 4},
        {"scale zero", "0.1", "0", "0", 0.1, 0, 1},
    };
    test::ScratchFolder dir;
    for (const auto& c : cases) {
        const std::string file = dir.File("Conf.ini");
        std::remove(file.c_str());
        ASSERT_TRUE(IniWriteString("MAIN", "VOLUME", c.volume, file));
        ASSERT_TRUE(IniWriteString("MAIN", "CONTRAST", c.contrast, file));
        ASSERT_TRUE(IniWriteString("MAIN", "SCALE", c.scale, file));
        const PlayerConfig got = PlayerConfig::Load(file);
        EXPECT_DOUBLE_EQ(got.volume, c.expectVolume) << c.what;
        EXPECT_EQ(got.contrast, c.expectContrast) << c.what;
        EXPECT_EQ(got.scale, c.expectScale) << c.what;
        EXPECT_EQ(got.brightness, 0) << c.what;  // missing key
        EXPECT_TRUE(std::isfinite(got.volume));
    }
}

TEST(PlayerConfig, UnwritableFileFailsAndLeavesTheDefaults) {
    test::ScratchFolder dir;
    // A plain file where the folder should be: no rights make that writable.
    const std::string notAFolder = dir.File("plain");
    ASSERT_TRUE(test::WriteFile(notAFolder, "x"));
    const std::string file = notAFolder + "/Conf.ini";
    PlayerConfig c;
    c.volume = 0.9;
    c.scale = 4;
    EXPECT_FALSE(c.Save(file));
    EXPECT_EQ(PlayerConfig::Load(file), PlayerConfig{});
}

TEST(PlayerConfig, VolumeWordTable) {
    struct {
        double volume;
        std::uint32_t word;
    } const cases[] = {
        {0.0, 0u},          {1.0, 0xFFFFFFFFu}, {0.5, 32767u | 32767u << 16},
        {2.0, 0xFFFFFFFFu}, {-1.0, 0u},         {std::nan(""), 0u},
    };
    for (const auto& c : cases) EXPECT_EQ(VolumeWord(c.volume), c.word) << c.volume;
}

}  // namespace
}  // namespace zavo
