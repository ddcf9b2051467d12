// Plays the sample game in the real program as a player at the keyboard would: keys go to the program's window
// through its X server, and what the player needs to know (where they stand, where the others are) is read from
// the program's own console output, printed by keys bound to `viewpos` and `entities`.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "halvern_process.h"
#include "render/vulkan_harness.h"

// The sample game that the build writes next to the program.
std::filesystem::path SampleGame();
// The bytes of a file the program wrote; empty when there is none.
std::string ReadFile(const std::filesystem::path& path);

// A copy of the sample game in a scratch directory, with a private X server, the software driver and the
// validation layer for the program that runs on it, and the sound output written to a file.
struct PlayedGame {
    PlayedGame();

    // Starts the program in a 320 x 240 window with the pilot's keys bound (F7 prints the player's position, F8
    // the client's entities, F12 takes a screenshot, F9 hides the entities and F6 shows them again).
    runninghalvern_t Start(const std::vector<std::string>& arguments = {});

    std::filesystem::path Path(const std::string& name) const { return game / name; }
    std::filesystem::path AudioPath() const { return harness.scratch.path / "audio.raw"; }

    VulkanHarness harness;
    std::filesystem::path game = harness.scratch.path / "game";
};

// Puts the pointer over the window, which gives it the keyboard.
void FocusWindow();
// Moves the mouse by steps of the X server, as a player would, to turn or look up and down.
void MoveMouse(int right, int down);
// How far one mouse step turns the view at the default sensitivity (3) and mouse scales (0.022).
constexpr double kDegreesPerMouseStep = 0.066;

// Presses and releases keys (xdotool key names) one after the other.
void PressKeys(const std::string& keys);
void HoldKey(const std::string& key);
void ReleaseKey(const std::string& key);

// Types a line at the console, which the key left of 1 opens, and waits for `answer`; the console is closed again
// unless `stay` is set.
bool Console(runninghalvern_t& run, const std::string& line, const std::string& answer, bool stay = false);

struct viewpos_t {
    double x, y, z;
    double pitch, yaw;
};

struct seenentity_t {
    int number;
    std::string model;
    int frame;
    double x, y, z;
};

// The player's view entity and angles, as `viewpos` prints them now; nothing while the client is in no level.
std::optional<viewpos_t> Viewpos(runninghalvern_t& run, int timeout_seconds = 30);
// Every entity with a model that the client holds now, as `entities` prints them.
std::vector<seenentity_t> Entities(runninghalvern_t& run);
// The raw text that `entities` prints now.
std::string EntityListing(runninghalvern_t& run);

// The yaw from one point to another in degrees, 0 along +x, counter-clockwise.
double YawTowards(double from_x, double from_y, double to_x, double to_y);

// The view once a mouse move has been taken in; nothing while the client is in no level.
std::optional<viewpos_t> Settled(runninghalvern_t& run);
// Turns with one mouse move by up to about 33 degrees (counter-clockwise is positive); the view after it.
std::optional<viewpos_t> TurnBy(runninghalvern_t& run, double degrees);
// Turns with the mouse until the view's yaw is within `tolerance` degrees of `yaw`.
bool TurnTo(runninghalvern_t& run, double yaw, double tolerance = 2);
// Looks up or down with the mouse until the view's pitch is within `tolerance` degrees of `pitch` (down is positive).
bool PitchTo(runninghalvern_t& run, double pitch, double tolerance = 2);

// Holds `key` (the forward key unless told otherwise) until `arrived` holds for the player's position; false when
// the player has not moved for a few seconds first (a door that opens as it is walked into takes a second).
template <typename Arrived>
bool WalkUntil(runninghalvern_t& run, Arrived arrived, const std::string& key = "Up") {
    std::optional<viewpos_t> at = Viewpos(run);
    if (!at) return false;
    if (arrived(*at)) return true;
    HoldKey(key);
    auto moved_at = std::chrono::steady_clock::now();
    bool reached = false;
    for (int poll = 0; poll < 2000 && std::chrono::steady_clock::now() - moved_at < std::chrono::seconds(5); ++poll) {
        const std::optional<viewpos_t> now = Viewpos(run);
        if (!now) break;
        if (arrived(*now)) {
            reached = true;
            break;
        }
        const double moved = (now->x - at->x) * (now->x - at->x) + (now->y - at->y) * (now->y - at->y) +
                             (now->z - at->z) * (now->z - at->z);
        if (moved >= 1) {
            moved_at = std::chrono::steady_clock::now();
            at = now;
        }
    }
    ReleaseKey(key);
    return reached;
}

// Turns towards a point on the floor and walks until the player is within `radius` of it or has passed it.
bool WalkTowards(runninghalvern_t& run, double x, double y, double radius = 16);

// Screenshots as the program writes them: PNG files in the game directory.
struct picture_t {
    unsigned width = 0, height = 0;
    std::vector<unsigned char> rgba;

    const unsigned char* At(unsigned x, unsigned y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
    int Brightness(unsigned x, unsigned y) const { return At(x, y)[0] + At(x, y)[1] + At(x, y)[2]; }
};

picture_t ReadPicture(const std::filesystem::path& path);
// Takes a screenshot with F12 and reads it; `number` is the count of screenshots taken before in the game
// directory, which is where they are written.
picture_t TakeScreenshot(runninghalvern_t& run, const PlayedGame& game, int number,
                         const std::string& directory = "ux1");
// Pixels that differ between two pictures of one size inside x0..x1, y0..y1.
int ChangedPixels(const picture_t& a, const picture_t& b, unsigned x0, unsigned y0, unsigned x1, unsigned y1);
