/*
 * Checks the working directory, clock and processor count calls; the directory and the clock
 * source belong to the whole process.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <string>

#include "platform/clock.h"
#include "platform/system.h"
#include "support/scratch_dir.h"

TEST(WorkingDirectory, IsTheCurrentDirectoryWithoutTrailingSeparators) {
    ScratchDir scratch;
    std::array<char, 1024> buffer;
    ASSERT_EQ(chdir(scratch.path.c_str()), 0);
    ASSERT_TRUE(Sys_GetWorkingDirectory(buffer));
    EXPECT_EQ(std::string(buffer.data()), scratch.path.string());

    // The root is nothing but a separator, so here it must be kept.
    ASSERT_EQ(chdir("/"), 0);
    ASSERT_TRUE(Sys_GetWorkingDirectory(buffer));
    EXPECT_EQ(std::string(buffer.data()), "/");
}

TEST(WorkingDirectory, ADirectoryLongerThanTheBufferFails) {
    ScratchDir scratch;
    ASSERT_EQ(chdir(scratch.path.c_str()), 0);
    std::array<char, 4> small;
    EXPECT_FALSE(Sys_GetWorkingDirectory(small));
}

TEST(Clock, TestsCanReplaceTheClock) {
    Sys_SetClock([] { return 12.5; });
    EXPECT_EQ(Sys_DoubleTime(), 12.5);
    // Null brings the system clock back; otherwise time would stay at 12.5 for later tests.
    Sys_SetClock(nullptr);
    const double first = Sys_DoubleTime();
    Sys_Sleep(2);
    EXPECT_GT(Sys_DoubleTime(), first);
}

TEST(ProcessorCount, IsAtLeastOne) {
    EXPECT_GE(Sys_ProcessorCount(), 1);
}
