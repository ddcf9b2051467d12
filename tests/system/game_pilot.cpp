/*
 * Drives a running game from outside through xdotool key presses and mouse moves, and learns the
 * result by reading the program's console output. Functions that need an answer note the length of
 * `run.text`, press a bound key, then wait for text beyond that mark, so older output can't be
 * taken for the reply. Turning and walking are feedback loops on top of this: read the view, move,
 * read again until close enough. `PlayedGame` must be built first, since its constructor writes
 * the key bindings that the readings and screenshots depend on. The pointer has to be over the
 * window before keys reach it.
 */
#include "game_pilot.h"

#include <lodepng.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <numbers>
#include <sstream>
#include <stdexcept>

std::filesystem::path SampleGame() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "sample";
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// `harness` is declared before `game`, so the scratch directory exists by the time the body copies
// the sample into it and writes beside it.
PlayedGame::PlayedGame() {
    std::filesystem::copy(SampleGame(), game, std::filesystem::copy_options::recursive);
    // The game starts from its own settings, not from those of someone who played the build's copy.
    std::filesystem::remove(game / "ux1" / "config.cfg");
    // The pilot's keys.
    harness.scratch.Write("game/ux1/autoexec.cfg",
                          "bind F7 viewpos\nbind F8 \"entities; echo end of list\"\nbind F12 screenshot\n"
                          "bind F9 \"r_drawentities 0\"\nbind F6 \"r_drawentities 1\"\n");
    harness.scratch.Write("lsan.supp",
                          "leak:libvulkan_lvp.so\nleak:libVkLayer_khronos_validation.so\n"
                          "leak:libdbus-1.so\nleak:libLLVM\n");
}

runninghalvern_t PlayedGame::Start(const std::vector<std::string>& arguments) {
    // The fixed window arguments come first and the caller's follow, so a "+" command among the
    // caller's can't swallow them.
    std::vector<std::string> all = {"-width", "320", "-height", "240", "-window"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    // The driver, the layer and the desktop bus keep allocations until the process ends; they stay loaded from the
    // start (the layer through a pin), so that their frames stay nameable for the leak checker.
    std::vector<std::string> environment = {
        "LD_PRELOAD=libvulkan_lvp.so libdbus-1.so.3 " +
            (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "halvern_layer_pin.so").string(),
        "ASAN_OPTIONS=verify_asan_link_order=0",
        "LSAN_OPTIONS=suppressions=" + (harness.scratch.path / "lsan.supp").string(), "SDL_AUDIODRIVER=disk",
        "SDL_DISKAUDIOFILE=" + AudioPath().string()};
    return StartHalvern(game, all, environment);
}

namespace {

void Xdotool(const std::string& arguments) {
    const std::string command = "xdotool " + arguments;
    if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
}

// Gives the signed shortest turn, in the range above -180 up to and including 180. For `to` 350
// and `from` 10 the remainder is 340, which becomes -20: a small turn back instead of nearly a
// full circle.
double AngleBetween(double to, double from) {
    double d = std::fmod(to - from, 360.0);
    if (d > 180) d -= 360;
    if (d <= -180) d += 360;
    return d;
}

// A long move reaches the edge of the screen before the program sees it, so a turn goes in short moves.
int MouseSteps(double degrees) {
    constexpr double kLongestMove = 500;
    // A 90 degree turn would need about 1364 steps and is cut to 500, which is 33 degrees; callers
    // repeat the move to cover the rest.
    return static_cast<int>(std::lround(std::clamp(degrees / kDegreesPerMouseStep, -kLongestMove, kLongestMove)));
}

}  // namespace

void FocusWindow() {
    // With no window manager the keyboard follows the pointer; the window sits in the middle of the screen.
    Xdotool("mousemove 640 512");
}

void MoveMouse(int right, int down) {
    Xdotool("mousemove_relative -- " + std::to_string(right) + " " + std::to_string(down));
}

void PressKeys(const std::string& keys) {
    Xdotool("key --delay 150 " + keys);
}

void HoldKey(const std::string& key) {
    Xdotool("keydown " + key);
}

void ReleaseKey(const std::string& key) {
    Xdotool("keyup " + key);
}

bool Console(runninghalvern_t& run, const std::string& line, const std::string& answer, bool stay) {
    // Marked before any key goes out, so an `answer` already printed by an earlier command doesn't
    // count.
    const size_t from = run.text.size();
    PressKeys("grave");
    // The listing itself is thrown away. Waiting for it shows that the program has handled input
    // after the opening key, which is what delays the typing long enough.
    EntityListing(run);  // the console takes typed text from the frame after it opens
    std::string keys;
    // xdotool takes key names separated by blanks, so "a b" becomes " a space b". A literal blank
    // would only separate two names.
    for (char c : line) keys += c == ' ' ? std::string(" space") : std::string(" ") + c;
    PressKeys(keys + " Return" + (stay ? "" : " grave"));
    return WaitForOutputAfter(run, from, answer, 120) != std::string::npos;
}

std::optional<viewpos_t> Viewpos(runninghalvern_t& run, int timeout_seconds) {
    const size_t from = run.text.size();
    Xdotool("key F7");
    const size_t start = WaitForOutputAfter(run, from, "Viewpos: (", timeout_seconds);
    // Output arrives in pieces, so finding the label doesn't mean the numbers after it are there.
    // The second wait, for the end of the line, keeps the scan from reading a cut-off number.
    if (start == std::string::npos || WaitForOutputAfter(run, start, "\n", 10) == std::string::npos) return {};
    viewpos_t at;
    int x, y, z, pitch, yaw, roll;
    // `start` lies just past the opening bracket, so the scan begins at the first coordinate. The
    // roll is read only to check that the line is whole, and is then dropped.
    if (std::sscanf(run.text.c_str() + start, "%d %d %d) %d %d %d", &x, &y, &z, &pitch, &yaw, &roll) != 6) return {};
    at = {double(x), double(y), double(z), double(pitch), double(yaw)};
    return at;
}

std::string EntityListing(runninghalvern_t& run) {
    const size_t from = run.text.size();
    Xdotool("key F8");
    // The closing `echo` in the F8 binding marks the end of a listing whose length isn't known
    // beforehand. On a timeout the result is empty, which `Entities` turns into an empty list.
    const size_t end = WaitForOutputAfter(run, from, "end of list \n", 60);
    if (end == std::string::npos) return "";
    return run.text.substr(from, end - from);
}

std::vector<seenentity_t> Entities(runninghalvern_t& run) {
    std::vector<seenentity_t> seen;
    std::istringstream lines(EntityListing(run));
    std::string line;
    while (std::getline(lines, line)) {
        char model[128];
        seenentity_t e;
        // A line counts only when all six values parse, which drops the end marker and other
        // console text. The width 127 leaves room for the terminator in `model`.
        if (std::sscanf(line.c_str(), "%d:%127[^:]:%d (%lf,%lf,%lf)", &e.number, model, &e.frame, &e.x, &e.y, &e.z) ==
            6) {
            e.model = model;
            seen.push_back(e);
        }
    }
    return seen;
}

double YawTowards(double from_x, double from_y, double to_x, double to_y) {
    // The result lies between -180 and 180; a target straight along +y gives 90. It needn't use
    // the same range as the printed yaw, because `AngleBetween` removes whole turns.
    return std::atan2(to_y - from_y, to_x - from_x) * 180 / std::numbers::pi;
}

// The program takes a mouse motion in over a frame or two, so the angles are read until two readings agree.
std::optional<viewpos_t> Settled(runninghalvern_t& run) {
    std::optional<viewpos_t> last = Viewpos(run);
    // At most 20 further readings are made. If no two in a row agree, the latest one is returned,
    // so a result doesn't prove that the view stands still.
    for (int poll = 0; poll < 20 && last; ++poll) {
        const std::optional<viewpos_t> now = Viewpos(run);
        if (!now) return {};
        if (now->yaw == last->yaw && now->pitch == last->pitch) return now;
        last = now;
    }
    return last;
}

std::optional<viewpos_t> TurnBy(runninghalvern_t& run, double degrees) {
    // Moving the mouse right lowers the yaw, hence the minus sign: a turn of +33 degrees becomes
    // 500 steps to the left.
    MoveMouse(MouseSteps(-degrees), 0);
    return Settled(run);
}

bool TurnTo(runninghalvern_t& run, double yaw, double tolerance) {
    std::optional<viewpos_t> at = Settled(run);
    for (int attempt = 0; attempt < 40 && at; ++attempt) {
        const double off = AngleBetween(yaw, at->yaw);
        if (std::fabs(off) <= tolerance) return true;
        // Each round measures the remaining error afresh, so rounding and the limit on one move
        // correct themselves. A 90 degree turn takes about three moves: 33, 33 and 24.
        at = TurnBy(run, off);
    }
    return false;
}

bool PitchTo(runninghalvern_t& run, double pitch, double tolerance) {
    std::optional<viewpos_t> at = Settled(run);
    for (int attempt = 0; attempt < 40 && at; ++attempt) {
        // Pitch is a plain difference with no wrap at 360. Mouse down and pitch down are both
        // positive, so the sign isn't flipped as it is for yaw.
        const double off = pitch - at->pitch;
        if (std::fabs(off) <= tolerance) return true;
        MoveMouse(0, MouseSteps(off));
        at = Settled(run);
    }
    return false;
}

bool WalkTowards(runninghalvern_t& run, double x, double y, double radius) {
    // The player slides on after the key is let go, so a leg stops short and the next one makes up the rest.
    constexpr double kSlide = 48;
    for (int leg = 0; leg < 4; ++leg) {
        const std::optional<viewpos_t> from = Viewpos(run);
        if (!from) return false;
        const double length = std::hypot(x - from->x, y - from->y);
        if (length <= radius + 8) return true;
        if (!TurnTo(run, YawTowards(from->x, from->y, x, y))) return false;
        const double dx = (x - from->x) / length, dy = (y - from->y) / length;
        // With a radius of 16, a leg of 200 units lets go 64 units before the target, while one of
        // 100 lets go at 50. The half-way limit makes sure that a short leg still moves.
        const double stop = std::min(radius + kSlide, length / 2);
        // The condition is the distance left along the leg's direction, not the straight distance.
        // It turns negative once the target is passed, so a player who misses it sideways still
        // stops. The return value is ignored because the next leg measures the position anew.
        WalkUntil(run, [&](const viewpos_t& at) { return (x - at.x) * dx + (y - at.y) * dy <= stop; });
        for (int poll = 0; poll < 10; ++poll) Viewpos(run);  // until the slide ends
    }
    const std::optional<viewpos_t> at = Viewpos(run);
    // The final check allows 24 units beyond the radius, where the loop asks for 8, so a player
    // left slightly off after four legs still counts as arrived.
    return at && std::hypot(x - at->x, y - at->y) <= radius + 24;
}

picture_t ReadPicture(const std::filesystem::path& path) {
    picture_t p;
    lodepng::decode(p.rgba, p.width, p.height, path.string());
    return p;
}

picture_t TakeScreenshot(runninghalvern_t& run, const PlayedGame& game, int number, const std::string& directory) {
    char name[32];
    // Number 7 gives "halvern0007.png". A wrong count makes the wait below look for a name that
    // isn't announced.
    std::snprintf(name, sizeof name, "halvern%04d.png", number);
    const size_t from = run.text.size();
    Xdotool("key F12");
    // The picture is opened only after the program reports it written. On a timeout the caller
    // gets a picture of size 0 by 0.
    if (WaitForOutputAfter(run, from, std::string("Wrote ") + name + "\n", 60) == std::string::npos) return {};
    return ReadPicture(game.Path(directory) / name);
}

int ChangedPixels(const picture_t& a, const picture_t& b, unsigned x0, unsigned y0, unsigned x1, unsigned y1) {
    // -1 means the pictures can't be compared, which keeps it apart from 0, no difference. `x1`
    // and `y1` are exclusive, so they may equal the width and height.
    if (a.width != b.width || a.height != b.height || x1 > a.width || y1 > a.height) return -1;
    int n = 0;
    for (unsigned y = y0; y < y1; ++y)
        for (unsigned x = x0; x < x1; ++x) {
            const unsigned char *p = a.At(x, y), *q = b.At(x, y);
            // Adds one per differing pixel, however many channels differ; alpha is ignored.
            n += p[0] != q[0] || p[1] != q[1] || p[2] != q[2];
        }
    return n;
}
