/*
 * Plays one music stream at a time by decoding it into the mixer's music ring. A request by name
 * or track number first stops the current stream, then looks through a list of formats built at
 * start-up and hands the chosen path to that format's codec. A stream that opens is kept in
 * `bgmstream`, which the pause, loop, jump and stop commands act on. The per-frame update limits
 * the volume and then tops up the ring, and it is there that a stream loops, ends or is dropped on
 * an error. Until the list is built, play requests do nothing.
 */
#include "audio/music.h"

#include <strings.h>

#include <cstdint>
#include <cstring>

#include "audio/device.h"
#include "audio/mixer.h"
#include "audio/sound.h"
#include "audio/stream.h"
#include "core/cmd.h"
#include "core/command_line.h"
#include "core/console.h"
#include "core/filesystem.h"
#include "core/strings.h"

cvar_t bgm_extmusic = {"bgm_extmusic", "1", CVAR_ARCHIVE};

namespace {

constexpr int PLAYER_CODEC = 2;
constexpr int MUSIC_DIRNAME_LEN = 64;
// Divisible by 1, 2 and 4, the only frame sizes `FormatIsPlayable` lets through, so a full buffer
// holds whole frames.
constexpr int MUSIC_BUFFER_BYTES = 16384;
// The formats considered for a CD track; module and UMX files can only be played by name.
constexpr uint32_t CDRIP_TYPES =
    MUSIC_CODEC_FLAC | MUSIC_CODEC_WAV | MUSIC_CODEC_MP3 | MUSIC_CODEC_VORBIS | MUSIC_CODEC_OPUS;

struct musichandler_t {
    uint32_t type;
    int player;
    // -1 when the type has no codec, 0 when its codec is not initialized, nonzero when usable. It
    // is a snapshot taken by `BGM_Init`.
    int available;
    const char* ext;
    const char* dir;
    musichandler_t* next;
};

// Row order is the priority: a name without an extension is tried from the top down, and a tie
// between CD track files goes to the upper row. The MUSIC_CODEC_NONE row ends the scan in
// `BGM_Init`.
musichandler_t wanted_handlers[] = {
    {MUSIC_CODEC_VORBIS, PLAYER_CODEC, -1, "ogg", "music", nullptr},
    {MUSIC_CODEC_OPUS, PLAYER_CODEC, -1, "opus", "music", nullptr},
    {MUSIC_CODEC_MP3, PLAYER_CODEC, -1, "mp3", "music", nullptr},
    {MUSIC_CODEC_FLAC, PLAYER_CODEC, -1, "flac", "music", nullptr},
    {MUSIC_CODEC_WAV, PLAYER_CODEC, -1, "wav", "music", nullptr},
    {MUSIC_CODEC_MODULE, PLAYER_CODEC, -1, "it", "music", nullptr},
    {MUSIC_CODEC_MODULE, PLAYER_CODEC, -1, "s3m", "music", nullptr},
    {MUSIC_CODEC_MODULE, PLAYER_CODEC, -1, "xm", "music", nullptr},
    {MUSIC_CODEC_MODULE, PLAYER_CODEC, -1, "mod", "music", nullptr},
    {MUSIC_CODEC_UMX, PLAYER_CODEC, -1, "umx", "music", nullptr},
    {MUSIC_CODEC_NONE, 0, -1, nullptr, nullptr, nullptr},
};

musichandler_t* music_handlers = nullptr;
soundstream_t* bgmstream = nullptr;
int bgmloop = 1;
bool no_extmusic = false;
float old_volume = -1.0f;
bool rewound = false;  // the last read ended in a rewind without data since

// Closes the stream; `keep_ring` lets what was already decoded play out.
void CloseStream(bool keep_ring) {
    if (!bgmstream) return;
    bgmstream->status = STREAM_STOPPED;
    bgmstream->codec->close(bgmstream);
    bgmstream = nullptr;
    // Zero puts the fill mark behind the mix, so decoded music still waiting is dropped; `Pump`
    // lifts the mark back to `paintedtime` for the next stream.
    if (!keep_ring) s_rawend = 0;
}

// A rate of 0 or less would make the pump ask for nothing or for a negative amount.
bool FormatIsPlayable(const snd_info_t& info) {
    return info.rate > 0 && (info.width == 1 || info.width == 2) && (info.channels == 1 || info.channels == 2);
}

// Opens `path` with the handler's codec and plays it; false when it cannot.
bool OpenAndPlay(const char* path, soundcodec_t* codec) {
    // `bgmstream` is overwritten below without being closed, so callers must have stopped the old
    // stream first.
    soundstream_t* stream = S_OpenStreamFile(path, codec, bgmloop);
    if (!stream) return false;
    if (!codec->open(stream)) {
        // The codec did not open, so only the file is closed here; once `open` has succeeded, the
        // codec's own `close` must be used instead.
        S_StreamCloseFile(stream);
        return false;
    }
    if (!FormatIsPlayable(stream->info)) {
        stream->codec->close(stream);
        return false;
    }
    stream->status = STREAM_PLAYING;
    bgmstream = stream;
    rewound = false;
    return true;
}

bool PlayWithHandler(const musichandler_t* handler, const char* path) {
    soundcodec_t* codec = S_CodecForType(handler->type);
    if (!codec) {
        Con_Printf("Unknown type for %s\n", path);
        return false;
    }
    return OpenAndPlay(path, codec);
}

void BGM_Play_f() {
    if (Cmd_Argc() == 2)
        BGM_Play(Cmd_Arg(1));
    else
        Con_Printf("music <musicfile>\n");
}

void BGM_Pause_f() {
    BGM_Pause();
}

void BGM_Resume_f() {
    BGM_Resume();
}

void BGM_Loop_f() {
    if (Cmd_Argc() == 2) {
        const char* word = Cmd_Arg(1);
        if (strcasecmp(word, "0") == 0 || strcasecmp(word, "off") == 0)
            bgmloop = 0;
        else if (strcasecmp(word, "1") == 0 || strcasecmp(word, "on") == 0)
            bgmloop = 1;
        else if (strcasecmp(word, "toggle") == 0)
            bgmloop = !bgmloop;
        // The stream carries its own loop flag, set when it was opened, and `Pump` reads that one;
        // without this line a change would wait for the next piece.
        if (bgmstream) bgmstream->loop = bgmloop;
    }
    Con_Printf("%s", bgmloop ? "Music will be looped\n" : "Music will not be looped\n");
}

void BGM_Stop_f() {
    BGM_Stop();
}

void BGM_Jump_f() {
    if (Cmd_Argc() != 2) {
        Con_Printf("music_jump <ordernum>\n");
        return;
    }
    // Codecs without a `jump` function ignore the command.
    if (bgmstream && bgmstream->codec->jump) bgmstream->codec->jump(bgmstream, COM_ParseInt(Cmd_Arg(1)));
}

// Decodes into the ring up to one ring ahead of the mix; false when the stream had to stop.
bool Pump() {
    static uint8_t buffer[MUSIC_BUFFER_BYTES];
    // After a stop, a pause or a slow frame the mark lies behind the mix; filling from there would
    // spend decoded data on time already mixed.
    if (s_rawend < paintedtime) s_rawend = paintedtime;
    const int framesize = bgmstream->info.width * bgmstream->info.channels;
    while (s_rawend < paintedtime + MAX_RAW_SAMPLES) {
        // Converts the ring's free output frames to source frames. With an empty ring, a 22050 Hz
        // stream on a 44100 Hz device needs 22050 * 8192 / 44100 = 4096 frames. The 64-bit product
        // keeps high rates from overflowing.
        int64_t frames =
            static_cast<int64_t>(bgmstream->info.rate) * (paintedtime + MAX_RAW_SAMPLES - s_rawend) / shm->speed;
        // A small gap can round down to nothing: 3 free frames at 11025 Hz on a 44100 Hz device
        // give 0. Reading 0 bytes would look like the end of the stream below.
        if (frames <= 0) return true;
        int64_t bytes = frames * framesize;
        if (bytes > MUSIC_BUFFER_BYTES) {
            bytes = MUSIC_BUFFER_BYTES;
            frames = MUSIC_BUFFER_BYTES / framesize;
        }
        const int got = bgmstream->codec->read(bgmstream, static_cast<int>(bytes), buffer);
        // A short read counts only its whole frames; 10 bytes of 16-bit stereo are 2 frames.
        if (got < bytes) frames = got / framesize;
        if (got > 0) {
            S_AddRawSamples(static_cast<int>(frames), bgmstream->info.rate, bgmstream->info.width,
                            bgmstream->info.channels, buffer, bgmvolume.value);
            rewound = false;
        } else if (got == 0) {
            if (!bgmstream->loop) {
                // The natural end: what is already in the ring plays out.
                CloseStream(true);
                return false;
            }
            // A second empty read straight after a rewind means the stream has no data at all;
            // rewinding again would keep this loop spinning.
            if (rewound) {
                Con_Printf("Stream keeps returning EOF.\n");
                CloseStream(false);
                return false;
            }
            const int result = bgmstream->codec->rewind(bgmstream);
            if (result != 0) {
                Con_Printf("Stream seek error (%i), stopping.\n", result);
                CloseStream(false);
                return false;
            }
            rewound = true;
        } else {
            Con_Printf("Stream read error (%i), stopping.\n", got);
            CloseStream(false);
            return false;
        }
    }
    return true;
}

}  // namespace

void BGM_Init() {
    Cvar_RegisterVariable(&bgm_extmusic);
    Cmd_AddCommand("music", BGM_Play_f);
    Cmd_AddCommand("music_pause", BGM_Pause_f);
    Cmd_AddCommand("music_resume", BGM_Resume_f);
    Cmd_AddCommand("music_loop", BGM_Loop_f);
    Cmd_AddCommand("music_stop", BGM_Stop_f);
    Cmd_AddCommand("music_jump", BGM_Jump_f);
    // Blocks CD track replacements only; the `music` command still works.
    if (COM_CheckParm("-noextmusic")) no_extmusic = true;
    bgmloop = 1;

    // `link` points at the pointer to fill next, so the usable rows are chained in table order
    // without a special case for the first.
    musichandler_t** link = &music_handlers;
    *link = nullptr;
    for (musichandler_t* handler = wanted_handlers; handler->type != MUSIC_CODEC_NONE; ++handler) {
        if (handler->player != PLAYER_CODEC) continue;
        const soundcodec_t* codec = S_CodecForType(handler->type);
        handler->available = codec ? static_cast<int>(codec->initialized) : -1;
        handler->next = nullptr;
        if (handler->available == -1) continue;
        *link = handler;
        link = &handler->next;
    }
}

void BGM_Shutdown() {
    BGM_Stop();
    music_handlers = nullptr;
}

void BGM_Play(const char* name) {
    BGM_Stop();
    if (!music_handlers) return;
    if (!name || !*name) {
        Con_DPrintf("null music file name\n");
        return;
    }
    char path[MUSIC_DIRNAME_LEN];
    // Whatever follows the last dot counts as the extension, so "theme.v2" is refused as an
    // unknown format rather than tried with each extension.
    const char* ext = std::strrchr(name, '.');
    if (ext) {
        ++ext;
        const musichandler_t* handler = music_handlers;
        while (handler && (!handler->available || strcasecmp(ext, handler->ext) != 0)) handler = handler->next;
        if (!handler) {
            Con_Printf("Unhandled extension for %s\n", name);
            return;
        }
        std::snprintf(path, sizeof path, "%s/%s", handler->dir, name);
        if (PlayWithHandler(handler, path)) return;
    } else {
        // A file that is absent or fails to open just moves on to the next format.
        for (const musichandler_t* handler = music_handlers; handler; handler = handler->next) {
            if (!handler->available) continue;
            std::snprintf(path, sizeof path, "%s/%s.%s", handler->dir, name, handler->ext);
            if (PlayWithHandler(handler, path)) return;
        }
    }
    Con_Printf("Couldn't handle music file %s\n", name);
}

void BGM_PlayTrack(int track) {
    BGM_Stop();
    if (!music_handlers || no_extmusic || bgm_extmusic.value == 0) return;

    const musichandler_t* best = nullptr;
    unsigned int best_id = 0;
    char path[MUSIC_DIRNAME_LEN];
    for (const musichandler_t* handler = music_handlers; handler; handler = handler->next) {
        if (!handler->available || !(handler->type & CDRIP_TYPES)) continue;
        std::snprintf(path, sizeof path, "%s/track%02d.%s", handler->dir, track, handler->ext);
        unsigned int path_id = 0;
        if (COM_FindFile(path, nullptr, nullptr, &path_id) == -1) continue;
        // A higher id wins whatever the format, and the strict comparison keeps the earlier row on
        // a tie: ogg with id 1 loses to mp3 with id 2, but wins if both have 2.
        if (path_id > best_id) {
            best = handler;
            best_id = path_id;
        }
    }
    if (!best) {
        Con_Printf("Couldn't find a cdrip for track %d\n", track);
        return;
    }
    // Built again because `path` holds the last candidate tried, not necessarily the best one.
    std::snprintf(path, sizeof path, "%s/track%02d.%s", best->dir, track, best->ext);
    if (!PlayWithHandler(best, path)) Con_Printf("Couldn't handle music file %s\n", path);
}

void BGM_Stop() {
    CloseStream(false);
}

void BGM_Pause() {
    // Only decoding stops; what is already in the ring stays there.
    if (bgmstream && bgmstream->status == STREAM_PLAYING) bgmstream->status = STREAM_PAUSED;
}

void BGM_Resume() {
    if (bgmstream && bgmstream->status == STREAM_PAUSED) bgmstream->status = STREAM_PLAYING;
}

void BGM_Update() {
    if (bgmvolume.value != old_volume) {
        if (bgmvolume.value < 0)
            Cvar_SetQuick(&bgmvolume, "0");
        else if (bgmvolume.value > 1)
            Cvar_SetQuick(&bgmvolume, "1");
        // Stored after the limits are applied, so a corrected value does not count as another
        // change next frame.
        old_volume = bgmvolume.value;
    }
    if (!bgmstream || !shm) return;
    // At zero volume nothing is decoded, so the stream keeps its position and continues from there
    // when the volume is raised.
    if (bgmstream->status != STREAM_PLAYING || bgmvolume.value <= 0) return;
    Pump();
}
