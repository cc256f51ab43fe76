/*
 * Runs short scripts of operations against a MediaClock and checks its reading after each one.
 * Every script becomes a separate test with a fresh clock, so no state carries over between
 * scripts. Wall times are plain numbers handed to the clock by the steps, so the expected readings
 * are exact and no step has to sleep.
 */
#include "MediaClock.h"

#include <gtest/gtest.h>

namespace zavo {
namespace {

// One step of a clock script: an operation at a wall time, then the reading.
struct Step {
    enum Op { kSet, kPause, kResume, kReset, kRead } op;
    std::int64_t now;
    std::int64_t pts = 0;  // kSet
    // Passed on by kSet alone; the other operations ignore it and write kNoLimit just to reach
    // expect in the brace list.
    std::int64_t limit = MediaClock::kNoLimit;
    std::int64_t expect = 0;  // Get(now) after the operation
};

struct Script {
    // Becomes the test name suffix, so it must be unique and hold only letters, digits and
    // underscores, as GoogleTest requires.
    const char* name;
    std::vector<Step> steps;
};

class MediaClockScript : public ::testing::TestWithParam<Script> {};

TEST_P(MediaClockScript, ReadsAsScripted) {
    MediaClock clock;
    for (const Step& s : GetParam().steps) {
        switch (s.op) {
            case Step::kSet:
                clock.Set(s.pts, s.now, s.limit);
                break;
            case Step::kPause:
                clock.SetPaused(true, s.now);
                break;
            case Step::kResume:
                clock.SetPaused(false, s.now);
                break;
            case Step::kReset:
                clock.Reset();
                break;
            case Step::kRead:
                break;
        }
        // The reading is checked after changes as well as after kRead, so a jump caused by pausing
        // or resuming shows at that very step.
        EXPECT_EQ(clock.Get(s.now), s.expect) << "at wall time " << s.now;
    }
}

// Expected values follow from pts plus the unpaused wall time since kSet. With pts 1000 set at 0
// and limit 1200, time 150 reads 1150, while 900 would give 1900 and is held at 1200. In the pause
// script, the 4700 units between 300 and 5000 do not count, so 5100 reads 400.
INSTANTIATE_TEST_SUITE_P(
    Scripts, MediaClockScript,
    ::testing::Values(Script{"unset_reads_zero", {{Step::kRead, 100, 0, MediaClock::kNoLimit, 0}}},
                      Script{"runs_with_the_wall_clock",
                             {{Step::kSet, 1000, 5000, MediaClock::kNoLimit, 5000},
                              {Step::kRead, 1500, 0, MediaClock::kNoLimit, 5500},
                              {Step::kRead, 41000, 0, MediaClock::kNoLimit, 45000}}},
                      Script{"stops_at_the_end_of_the_delivered_sound",
                             {{Step::kSet, 0, 1000, 1200, 1000},
                              {Step::kRead, 150, 0, MediaClock::kNoLimit, 1150},
                              {Step::kRead, 900, 0, MediaClock::kNoLimit, 1200}}},
                      Script{"pause_freezes_and_resume_continues",
                             {{Step::kSet, 0, 0, MediaClock::kNoLimit, 0},
                              {Step::kPause, 300, 0, MediaClock::kNoLimit, 300},
                              {Step::kRead, 5000, 0, MediaClock::kNoLimit, 300},
                              {Step::kResume, 5000, 0, MediaClock::kNoLimit, 300},
                              {Step::kRead, 5100, 0, MediaClock::kNoLimit, 400}}},
                      Script{"set_while_paused_stays_paused",
                             {{Step::kSet, 0, 0, MediaClock::kNoLimit, 0},
                              {Step::kPause, 10, 0, MediaClock::kNoLimit, 10},
                              {Step::kSet, 20, 700, MediaClock::kNoLimit, 700},
                              {Step::kRead, 900, 0, MediaClock::kNoLimit, 700}}},
                      Script{"earlier_wall_time_never_runs_backwards",
                             {{Step::kSet, 1000, 2000, MediaClock::kNoLimit, 2000},
                              {Step::kRead, 900, 0, MediaClock::kNoLimit, 2000}}},
                      Script{"reset_forgets",
                             {{Step::kSet, 0, 900, MediaClock::kNoLimit, 900},
                              {Step::kReset, 10, 0, MediaClock::kNoLimit, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zavo
