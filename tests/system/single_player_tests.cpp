// A whole single-player game of the sample, played at the keyboard of the real program: from the main menu
// through both levels to the intermission and out, with what the player sees and hears checked on the way.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "game_pilot.h"
#include "support/scratch_dir.h"

using testing::HasSubstr;
using testing::Not;

namespace {

uint32_t Le32(const std::string& bytes, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
    return v;
}

// One file out of a pack: "PACK", the directory's offset and length, entries of a 56-byte name, offset, length.
std::string PackEntry(const std::filesystem::path& pack_path, const std::string& name) {
    const std::string pack = ReadFile(pack_path);
    if (pack.size() < 12 || pack.compare(0, 4, "PACK") != 0) return "";
    const uint32_t directory = Le32(pack, 4), length = Le32(pack, 8);
    for (uint32_t at = directory; at + 64 <= directory + length && at + 64 <= pack.size(); at += 64) {
        if (std::strncmp(pack.c_str() + at, name.c_str(), 56) == 0)
            return pack.substr(Le32(pack, at + 56), Le32(pack, at + 60));
    }
    return "";
}

// The samples of a mono 8- or 16-bit RIFF WAVE file, as -1 .. 1.
std::vector<double> WaveSamples(const std::string& wav) {
    std::vector<double> samples;
    int bits = 0;
    for (size_t at = 12; at + 8 <= wav.size();) {
        const uint32_t size = Le32(wav, at + 4);
        if (wav.compare(at, 4, "fmt ") == 0) bits = static_cast<unsigned char>(wav[at + 22]);
        if (wav.compare(at, 4, "data") == 0) {
            for (size_t i = at + 8; i + bits / 8 <= at + 8 + size && i + bits / 8 <= wav.size(); i += bits / 8) {
                if (bits == 8) samples.push_back((static_cast<unsigned char>(wav[i]) - 128) / 128.0);
                if (bits == 16)
                    samples.push_back(static_cast<int16_t>(static_cast<unsigned char>(wav[i]) |
                                                           static_cast<unsigned char>(wav[i + 1]) << 8) /
                                      32768.0);
            }
            break;
        }
        at += 8 + size + (size & 1);
    }
    return samples;
}

constexpr size_t kFrameBytes = 4;  // 16-bit stereo

// The sound output between two byte offsets of the recorded file, both channels summed and brought down to
// 11025 samples a second by averaging four frames.
std::vector<double> Output(const std::string& audio, size_t from, size_t to) {
    std::vector<double> out;
    from -= from % kFrameBytes;
    to = std::min(to, audio.size());
    for (size_t at = from; at + 4 * kFrameBytes <= to; at += 4 * kFrameBytes) {
        double sum = 0;
        for (size_t i = at; i < at + 4 * kFrameBytes; i += 2)
            sum += static_cast<int16_t>(static_cast<unsigned char>(audio[i]) | static_cast<unsigned char>(audio[i + 1])
                                                                                   << 8);
        out.push_back(sum / (8 * 32768.0));
    }
    return out;
}

// The best normalised correlation of `pattern` against any stretch of `signal`.
double BestCorrelation(const std::vector<double>& signal, const std::vector<double>& pattern) {
    double pattern_energy = 0;
    for (double p : pattern) pattern_energy += p * p;
    double best = 0;
    for (size_t start = 0; start + pattern.size() <= signal.size(); ++start) {
        double dot = 0, energy = 0;
        for (size_t i = 0; i < pattern.size(); ++i) {
            dot += signal[start + i] * pattern[i];
            energy += signal[start + i] * signal[start + i];
        }
        if (energy > 0) best = std::max(best, dot / std::sqrt(energy * pattern_energy));
    }
    return best;
}

// The power of one frequency in a stretch of samples at `rate` (a single bin of a Fourier transform).
double Power(const std::vector<double>& samples, double frequency, double rate) {
    double re = 0, im = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        const double phase = 2 * std::numbers::pi * frequency * static_cast<double>(i) / rate;
        re += samples[i] * std::cos(phase);
        im += samples[i] * std::sin(phase);
    }
    return (re * re + im * im) / static_cast<double>(samples.size() * samples.size());
}

// The lit pixels of the 24 x 24 cell of a big digit on the status bar.
std::vector<bool> DigitCell(const picture_t& shot, unsigned x, unsigned y) {
    std::vector<bool> cell;
    for (unsigned row = 0; row < 24; ++row)
        for (unsigned column = 0; column < 24; ++column) cell.push_back(shot.Brightness(x + column, y + row) > 384);
    return cell;
}

// Health 100 on the main row of a 320-wide bar: two equal zeros after a one, and a face beside them.
bool ShowsHealth100(const picture_t& shot) {
    const std::vector<bool> one = DigitCell(shot, 136, 216), zero = DigitCell(shot, 160, 216);
    return shot.height == 240 && DigitCell(shot, 184, 216) == zero && one != zero && DigitCell(shot, 112, 216) != zero;
}

size_t FileSize(const std::filesystem::path& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    return error ? 0 : static_cast<size_t>(size);
}

// The warden of the current level, if the client holds it.
std::optional<seenentity_t> Warden(runninghalvern_t& run) {
    for (const seenentity_t& e : Entities(run))
        if (e.model == "progs/warden.mdl") return e;
    return {};
}

constexpr int kWardenFirstFallFrame = 8;

// How far beside the warden's middle the view may point and still hit it: its box is 32 units across, less a margin
// for its steps between two readings.
double AimTolerance(double distance) {
    return std::clamp(std::atan2(12.0, distance) * 180 / std::numbers::pi, 1.0, 10.0);
}

// A key held down for as long as the fight wants it.
struct heldkey_t {
    std::string name;
    bool down = false;

    void Hold(bool on) {
        if (on == down) return;
        if (on)
            HoldKey(name);
        else
            ReleaseKey(name);
        down = on;
    }
};

// The warden strikes what stands within 80 units of it when its blow lands, three tenths of a second after it
// begins one within 72; it walks slower than a player backs away.
constexpr double kBackAwayWithin = 130, kStandFrom = 200;

// Fires at the warden until it falls, turning towards it whenever it leaves the crosshair and holding fire only
// while it is in it; backs away from it, still facing it, while it comes close. A screenshot pair with and without
// entities is taken once it is close, when `screenshots` is given: the count of screenshots taken so far, which it
// advances.
bool KillTheWarden(runninghalvern_t& run, PlayedGame& game, picture_t* with, picture_t* without, int* screenshots) {
    heldkey_t fire{"ctrl"}, back{"Down"};
    const size_t from = run.text.size();
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    bool fallen = false;
    while (!fallen && std::chrono::steady_clock::now() < give_up &&
           run.text.find("player fell\n", from) == std::string::npos) {
        const std::optional<seenentity_t> warden = Warden(run);
        const std::optional<viewpos_t> me = Viewpos(run);
        if (!warden || !me) continue;  // the level is still coming in
        fallen = warden->frame >= kWardenFirstFallFrame;
        const double distance = std::hypot(warden->x - me->x, warden->y - me->y);
        const double off = std::remainder(YawTowards(me->x, me->y, warden->x, warden->y) - me->yaw, 360.0);
        if (distance < kBackAwayWithin) back.Hold(true);
        if (distance > kStandFrom || fallen) back.Hold(false);
        const bool aimed = std::fabs(off) <= AimTolerance(distance);
        fire.Hold(aimed && !fallen);
        if (!aimed) {
            TurnBy(run, off);
            continue;
        }
        if (screenshots && distance < 240) {
            *with = TakeScreenshot(run, game, (*screenshots)++);
            PressKeys("F9");
            Viewpos(run);  // a frame drawn without them
            *without = TakeScreenshot(run, game, (*screenshots)++);
            PressKeys("F6");
            screenshots = nullptr;
        }
    }
    fire.Hold(false);
    back.Hold(false);
    return fallen;
}

// Waits for the player to come to rest, as a slide after the keys are let go ends.
bool AtRest(runninghalvern_t& run) {
    std::optional<viewpos_t> last = Viewpos(run);
    for (int poll = 0; poll < 100 && last; ++poll) {
        const std::optional<viewpos_t> now = Viewpos(run);
        if (now && now->x == last->x && now->y == last->y && now->z == last->z) return true;
        last = now;
    }
    return false;
}

TEST(SinglePlayer, ANewGameFromTheMenuIsPlayedThroughBothLevelsAndItsSettingSurvives) {
    PlayedGame game;
    runninghalvern_t run = game.Start({"+scr_sbarscale", "1", "+scr_sbaralpha", "1"});
    int screenshots = 0;
    ASSERT_TRUE(WaitForOutput(run, "execing korva.rc\n", 120)) << run.text;
    FocusWindow();

    // The main menu, Single Player, New Game.
    PressKeys("Escape Return Return");
    ASSERT_TRUE(WaitForOutput(run, "player entered the game\n", 180)) << run.text;
    std::optional<viewpos_t> start;
    for (int poll = 0; poll < 100 && !(start && start->x != 0); ++poll) start = Viewpos(run);
    ASSERT_TRUE(start) << run.text;
    EXPECT_EQ(start->x, 288);
    EXPECT_EQ(start->y, -224);
    const size_t level_audio = FileSize(game.AudioPath());

    // The hall from its start: lit stone ahead, sand-coloured floor, health 100 on the status bar.
    // The console slides away over the first frames of the game.
    picture_t hall;
    for (int shot = 0; shot < 20 && !(hall.width == 320 && ShowsHealth100(hall) && hall.Brightness(160, 100) > 300);
         ++shot)
        hall = TakeScreenshot(run, game, screenshots++);
    ASSERT_EQ(hall.width, 320u);
    EXPECT_GT(hall.Brightness(160, 100), 3 * 100);
    EXPECT_GT(hall.At(100, 180)[0], hall.At(100, 180)[2] + 40);
    EXPECT_TRUE(ShowsHealth100(hall));

    // To the door by way of the ammunition on the hall's north side. The music is heard over this walk, before the
    // door opens: once the warden sees the player its growl, a tone close to the music's, would cover the drones.
    ASSERT_TRUE(WalkTowards(run, 416, -96, 16)) << run.text;
    ASSERT_TRUE(WalkTowards(run, 500, -256, 16)) << run.text;  // in line with the middle of the door
    const size_t door_audio = FileSize(game.AudioPath());
    // Into the doorway, whose door opens as the player walks into it; the warden in the courtyard sees them there and
    // comes, and the player meets it facing it, so that it is shot on its way.
    ASSERT_TRUE(TurnTo(run, 0));
    ASSERT_TRUE(WalkUntil(run, [](const viewpos_t& at) { return at.x >= 600; })) << run.text;
    const size_t fight_audio = FileSize(game.AudioPath());
    picture_t with_warden, without_entities;
    ASSERT_TRUE(KillTheWarden(run, game, &with_warden, &without_entities, &screenshots)) << run.text;
    const size_t kill_audio = FileSize(game.AudioPath());
    // The warden stood in the middle of the view when the pair was taken.
    EXPECT_GT(ChangedPixels(with_warden, without_entities, 130, 60, 190, 180), 300);
    // Backing away from it may have taken the player into the hall: out through the door again.
    const std::optional<viewpos_t> after_fight = Viewpos(run);
    ASSERT_TRUE(after_fight);
    if (after_fight->x < 640) {
        ASSERT_TRUE(WalkTowards(run, 540, -256, 16)) << run.text;
        ASSERT_TRUE(TurnTo(run, 0));
        ASSERT_TRUE(WalkUntil(run, [](const viewpos_t& at) { return at.x >= 660; })) << run.text;
    }
    ASSERT_TRUE(AtRest(run)) << run.text;  // where the save puts the player back

    PressKeys("F2 Return");  // the save menu's first slot
    ASSERT_TRUE(WaitForOutput(run, "Saving game to ", 60)) << run.text;
    ASSERT_TRUE(WaitForOutput(run, "done.\n", 60)) << run.text;
    const std::optional<viewpos_t> saved = Viewpos(run);
    ASSERT_TRUE(saved);
    EXPECT_THAT(ReadFile(game.Path("ux1/s0.sav")), HasSubstr("progs/warden.mdl"));

    // The launcher lies south-east in the courtyard; its embers, fired at the player's own feet, are deadly.
    ASSERT_TRUE(WalkTowards(run, 740, -360, 20)) << run.text;  // west of the pool
    WalkTowards(run, 928, -352, 0);  // over the launcher, which the player picks up on the way
    ASSERT_TRUE(WaitForOutput(run, "you got a weapon\n", 60)) << run.text;
    // Facing south, away from the pool: embers fired down into its water burst far below the player.
    ASSERT_TRUE(TurnTo(run, -90));
    ASSERT_TRUE(PitchTo(run, 70, 5));
    HoldKey("ctrl");
    const bool died = WaitForOutput(run, "player blew themself up\n", 120);
    ReleaseKey("ctrl");
    ASSERT_TRUE(died) << run.text;

    const size_t before_load = run.text.size();
    PressKeys("F3 Return");
    ASSERT_NE(WaitForOutputAfter(run, before_load, "Loading game from ", 60), std::string::npos) << run.text;
    // A restored player does not enter the game anew; the view comes back where the save was made.
    std::optional<viewpos_t> loaded;
    for (int poll = 0; poll < 600 && !(loaded && std::fabs(loaded->x - saved->x) < 3 && loaded->z == saved->z); ++poll)
        loaded = Viewpos(run);
    ASSERT_TRUE(loaded);
    EXPECT_NEAR(loaded->x, saved->x, 2);
    EXPECT_NEAR(loaded->y, saved->y, 2);
    const std::optional<seenentity_t> fallen = Warden(run);
    ASSERT_TRUE(fallen);
    EXPECT_GE(fallen->frame, kWardenFirstFallFrame);

    // Round the pool to the lift, up to the gallery and into the exit there.
    ASSERT_TRUE(WalkTowards(run, 720, -370, 40)) << run.text;
    ASSERT_TRUE(WalkTowards(run, 1100, -370, 40)) << run.text;
    ASSERT_TRUE(WalkTowards(run, 1100, -288, 30)) << run.text;
    ASSERT_TRUE(WalkTowards(run, 1250, -288, 10)) << run.text;
    std::optional<viewpos_t> lifted;
    for (int poll = 0; poll < 300 && !(lifted && lifted->z >= 150); ++poll) lifted = Viewpos(run);
    ASSERT_TRUE(lifted && lifted->z >= 150) << run.text;
    ASSERT_TRUE(WalkTowards(run, 1400, -288, 20)) << run.text;
    const size_t before_exit = run.text.size();
    ASSERT_TRUE(TurnTo(run, -90));
    HoldKey("Up");
    const size_t left = WaitForOutputAfter(run, before_exit, "player left the level\n", 60);
    ReleaseKey("Up");
    ASSERT_NE(left, std::string::npos) << run.text;

    // The long hall: its warden stands ahead, and the exit is at the far end.
    ASSERT_NE(WaitForOutputAfter(run, before_exit, "The Long Hall\n", 120), std::string::npos) << run.text;
    std::optional<viewpos_t> hall_start;
    // The first readings come before the player is placed, at the origin.
    const auto at_the_start = [&] { return hall_start && hall_start->x > 0 && hall_start->x < 200; };
    for (int poll = 0; poll < 100 && !at_the_start(); ++poll) hall_start = Viewpos(run, 2);
    ASSERT_TRUE(at_the_start()) << run.text;
    ASSERT_TRUE(KillTheWarden(run, game, nullptr, nullptr, nullptr)) << run.text;
    ASSERT_TRUE(TurnTo(run, 0));
    // The exit ends the game: the camera moves to the intermission point, looking along its angles.
    ASSERT_TRUE(WalkUntil(run, [](const viewpos_t& at) { return at.pitch == 10 || at.z == 120; })) << run.text;
    const picture_t intermission = TakeScreenshot(run, game, screenshots++);
    ASSERT_EQ(intermission.width, 320u) << run.text;

    // Options, mouse speed one step up; then the main menu's Quit.
    PressKeys("Escape Down Down Return Down Down Down Down Down Down Down Right Escape Escape");
    PressKeys("Escape Down Down Return");
    EXPECT_EQ(WaitForExit(run, 120), 0) << run.text;
    EXPECT_THAT(run.text, Not(HasSubstr("Host_Error")));
    EXPECT_THAT(ReadFile(game.Path("ux1/config.cfg")), HasSubstr("\nsensitivity \"3.5\"\n"));

    // The setting holds at the next start.
    runninghalvern_t again = game.Start({"-nosound"});
    ASSERT_TRUE(WaitForOutput(again, "execing korva.rc\n", 120)) << again.text;
    PressKeys("s e n s i t i v i t y Return");
    EXPECT_TRUE(WaitForOutput(again, "\"sensitivity\" is \"3.5\"", 60)) << again.text;
    PressKeys("q u i t Return");
    EXPECT_EQ(WaitForExit(again, 60), 0) << again.text;

    // The shot is heard in the fight, over the music that plays from the level's start.
    const std::string audio = ReadFile(game.AudioPath());
    const std::vector<double> pulse = WaveSamples(PackEntry(game.Path("ux1/pak0.pak"), "sound/weapons/pulse.wav"));
    ASSERT_GT(pulse.size(), 1000u);
    const double in_fight = BestCorrelation(Output(audio, fight_audio, kill_audio), pulse);
    const double before_fight = BestCorrelation(Output(audio, level_audio, fight_audio), pulse);
    EXPECT_GT(in_fight, 0.25) << "before the fight " << before_fight;
    EXPECT_GT(in_fight, 3 * before_fight) << in_fight;
    // The whole walk to the door: the longer the stretch, the more a steady tone stands out of the rest.
    const std::vector<double> music = Output(audio, level_audio, door_audio);
    ASSERT_GT(music.size(), 2u * 11025);
    for (double drone : {55.0, 110.0}) {
        EXPECT_GT(Power(music, drone, 11025), 10 * Power(music, drone + 13, 11025)) << drone << " Hz";
    }
    EXPECT_EQ(game.harness.Stop(), "");
}

}  // namespace
