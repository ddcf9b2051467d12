/*
 * Drives the sound system by hand. StartSound brings up the files, the memory device, the sound
 * and the music in that order, and Play then alternates mixing with direct calls of the device
 * callback, so playback advances just as far as a test asks.
 */
#include "audio_fixture.h"

#include <cstring>

#include "audio/device.h"
#include "audio/mixer.h"
#include "audio/music.h"
#include "audio/sound.h"

void AudioFixture::WriteSound(const std::string& name, const kit::WavSound& sound) const {
    dir.Write("ux1/sound/" + name, kit::WavFile(sound));
}

std::string AudioFixture::StartSound(std::vector<std::string> arguments) {
    StartFiles(dir.path.string(), std::move(arguments));
    S_UseMemoryDevice(true);
    S_Init();
    BGM_Init();
    return Output();
}

void AudioFixture::Update(const vec3_t& origin, const vec3_t& right) {
    const vec3_t forward = {{1, 0, 0}};
    const vec3_t up = {{0, 0, 1}};
    S_Update(origin, forward, right, up, nullptr);
}

// Plays whole blocks and cuts the result afterwards: 30000 frames take 30 blocks, so 30720 leave
// the ring and the last 720 are lost to the next call.
std::vector<frame_t> AudioFixture::Play(int frames, const vec3_t& origin, const vec3_t& right) {
    std::vector<frame_t> played;
    int16_t block[1024 * 2];
    while (static_cast<int>(played.size()) < frames) {
        BGM_Update();
        Update(origin, right);
        S_AudioCallback(nullptr, reinterpret_cast<uint8_t*>(block), sizeof block);
        for (int i = 0; i < 1024; ++i) played.push_back({block[2 * i], block[2 * i + 1]});
    }
    played.resize(static_cast<size_t>(frames));
    return played;
}

kit::WavSound Constant(int rate, int count, int value) {
    return {.rate = rate, .bits = 16, .samples = std::vector<int32_t>(static_cast<size_t>(count), value)};
}

// Silence inside the sound is kept, and all-silent input gives an empty vector.
std::vector<frame_t> Trimmed(const std::vector<frame_t>& frames) {
    size_t first = 0;
    size_t last = frames.size();
    while (first < last && frames[first] == frame_t{0, 0}) ++first;
    while (last > first && frames[last - 1] == frame_t{0, 0}) --last;
    return {frames.begin() + static_cast<long>(first), frames.begin() + static_cast<long>(last)};
}
