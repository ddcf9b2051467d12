/*
 * Checks how the start-up video mode is chosen and how the menu's list of resolutions is built.
 * Choose passes a made-up command line to VID_ChooseStartupMode along with fixed cvar, desktop and
 * display modes, so the results do not depend on the machine that runs the tests.
 */
#include <gtest/gtest.h>

#include <vector>

#include "client/video_modes.h"
#include "client/window_modes.h"

namespace {

// The display offers a single mode, the same as the desktop's. Any other size is therefore valid
// only in a window.
const std::vector<viddisplaymode_t> xvfb_modes = {{1280, 1024, 60, 24}};
const vidmode_t desktop = {1280, 1024, 60, 24, true};
const vidmode_t cvars = {800, 600, 60, 24, false};

vidmode_t Choose(std::vector<const char*> args, vidmode_t from = cvars, bool desktop_fullscreen = false) {
    // The program's name goes first, as in a real argument list, so that the options start at
    // index 1.
    args.insert(args.begin(), "halvern");
    return VID_ChooseStartupMode(from, desktop, desktop_fullscreen, xvfb_modes, static_cast<int>(args.size()),
                                 args.data());
}

}  // namespace

TEST(VideoModes, OneSideOnTheCommandLineGivesTheOtherAtFourToThree) {
    // Four to three gives 1024 * 3 / 4 = 768 here, and 900 * 4 / 3 = 1200 below. When both sides
    // are given, they are taken as they are, even at 640 x 400.
    const vidmode_t wide = Choose({"-width", "1024"});
    EXPECT_EQ(wide.width, 1024);
    EXPECT_EQ(wide.height, 768);
    const vidmode_t tall = Choose({"-height", "900"});
    EXPECT_EQ(tall.width, 1200);
    EXPECT_EQ(tall.height, 900);
    const vidmode_t both = Choose({"-width", "640", "-height", "400", "-w"});
    EXPECT_EQ(both.width, 640);
    EXPECT_EQ(both.height, 400);
    EXPECT_FALSE(both.fullscreen);
}

TEST(VideoModes, ModesAreValidatedAndFallBack) {
    const struct {
        vidmode_t mode;
        bool desktop_fullscreen;
        bool valid;
    } cases[] = {
        {{800, 600, 60, 24, false}, false, true},   // a window needs no display mode
        {{800, 600, 60, 15, false}, false, false},  // no such depth
        {{319, 600, 60, 32, false}, false, false},  // too narrow
        {{800, 199, 60, 16, false}, false, false},  // too low
        {{800, 600, 60, 24, true}, false, false},   // full screen needs the display mode
        {{1280, 1024, 60, 24, true}, false, true},
        {{100, 100, 0, 15, true}, true, true},  // desktop full screen takes what it gets
    };
    for (const auto& c : cases)
        EXPECT_EQ(VID_ValidMode(c.mode, c.desktop_fullscreen, xvfb_modes), c.valid)
            << c.mode.width << "x" << c.mode.height;

    // An invalid command line falls back to the cvars, invalid cvars to 640 x 480 windowed at the desktop depth.
    EXPECT_EQ(Choose({"-width", "100"}).width, 800);
    // Both sources fail here: 15 is no valid depth, and the cvars ask for 100 x 100. The depth of
    // 24 in the result comes from the desktop.
    const vidmode_t fallback = Choose({"-bpp", "15"}, {100, 100, 60, 15, false});
    EXPECT_EQ(fallback.width, 640);
    EXPECT_EQ(fallback.height, 480);
    EXPECT_EQ(fallback.bpp, 24);
    EXPECT_FALSE(fallback.fullscreen);
}

TEST(VideoModes, CurrentTakesTheDesktopInFullScreen) {
    const vidmode_t current = Choose({"-current"});
    EXPECT_EQ(current.width, 1280);
    EXPECT_EQ(current.height, 1024);
    EXPECT_TRUE(current.fullscreen);
    // This desktop mode, 1000 x 700 at a refresh rate of 0, is not in the display's list, yet it
    // is taken as it stands. The temporary vector lives until the whole call has ended, so the
    // pointer into it stays good, and the 2 must match its length.
    const vidmode_t unvalidated = VID_ChooseStartupMode(cvars, {1000, 700, 0, 24, true}, true, xvfb_modes, 2,
                                                        std::vector<const char*>{"halvern", "-current"}.data());
    EXPECT_EQ(unvalidated.width, 1000);
}

TEST(VideoModes, TheMenuListsEachResolutionOnceAndAtMost600) {
    std::vector<viddisplaymode_t> modes = {
        {800, 600, 60, 32}, {800, 600, 75, 32}, {640, 480, 60, 16}, {800, 600, 60, 16}};
    std::vector<vidresolution_t> list;
    // Rate and depth do not make a new entry: the three modes of 800 x 600 become one, and the
    // order of first appearance is kept.
    VID_BuildMenuResolutions(modes, list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].width, 800);
    EXPECT_EQ(list[1].width, 640);
    modes.clear();
    // Every width from 320 to 1019 is different, so only the limit can shorten the list. The list
    // still holds two entries from before, which must not add to the 600.
    for (int i = 0; i < 700; ++i) modes.push_back({320 + i, 200, 60, 32});
    VID_BuildMenuResolutions(modes, list);
    EXPECT_EQ(list.size(), 600u);
}
