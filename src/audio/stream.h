// Music streams and the codec layer: every music format is a codec record with a table of operations, linked
// into one list when the sound system starts. A stream bounds one music file inside its pack or directory and
// carries the format its codec decoded; the music player drives it through the codec's operations.
#pragma once

#include <cstdint>

#include "core/file_handle.h"

enum : uint32_t {
    MUSIC_CODEC_NONE = 0,
    MUSIC_CODEC_MODULE = 2,
    MUSIC_CODEC_FLAC = 4,
    MUSIC_CODEC_WAV = 8,
    MUSIC_CODEC_MP3 = 16,
    MUSIC_CODEC_VORBIS = 32,
    MUSIC_CODEC_OPUS = 64,
    MUSIC_CODEC_UMX = 128,
};

enum streamstatus_t : int32_t {
    STREAM_NONE = 0,
    STREAM_STOPPED = -1,
    STREAM_PAUSED = 1,
    STREAM_PLAYING = 2,
};

struct snd_info_t {
    int32_t rate;
    int32_t bits;
    int32_t width;
    int32_t channels;
    int32_t samples;
    int32_t blocksize;
    int32_t size;
    int32_t dataofs;
};

struct soundcodec_t;

struct soundstream_t {
    fshandle_t fh;
    int32_t pak;
    char name[64];
    snd_info_t info;
    int32_t status;
    soundcodec_t* codec;
    int32_t loop;
    void* priv;
};

struct soundcodec_t {
    uint32_t type;
    uint32_t initialized;
    const char* ext;
    bool (*initialize)();
    void (*shutdown)();
    // Fills the stream's format; false after the codec's message.
    bool (*open)(soundstream_t* stream);
    // Bytes written into `buffer`; 0 at the end of the stream, negative on an error.
    int (*read)(soundstream_t* stream, int bytes, void* buffer);
    // 0 on success.
    int (*rewind)(soundstream_t* stream);
    int (*jump)(soundstream_t* stream, int order);  // null but for module formats
    // Releases the codec's state, closes the file and frees the stream.
    void (*close)(soundstream_t* stream);
    soundcodec_t* next;
};

// Links the codecs into the list and initialises each, in list order; at sound start-up with a device.
void S_CodecInit();
// Shuts every codec down in list order and forgets the list.
void S_CodecShutdown();
// The first codec of the list with that type bit, or null.
soundcodec_t* S_CodecForType(uint32_t type);
extern soundcodec_t* codecs;

// The stream of a game file, zone memory; null after a developer message when the file is missing.
soundstream_t* S_OpenStreamFile(const char* filename, soundcodec_t* codec, int loop);
// Closes the file and frees the stream: the close operation of codecs without state.
void S_StreamCloseFile(soundstream_t* stream);
// The initialise and shutdown operations of codecs whose library keeps no global state.
bool S_CodecNoInit();
void S_CodecNoShutdown();
// fseek within the handle's bounds: 0, or -1 with errno EINVAL (bad whence, negative target) or EBADF.
int S_StreamFileSeek(fshandle_t* handle, int64_t offset, int whence);

extern soundcodec_t wav_codec;
extern soundcodec_t flac_codec;
extern soundcodec_t vorbis_codec;
extern soundcodec_t opus_codec;
extern soundcodec_t mp3_codec;
extern soundcodec_t module_codec;
extern soundcodec_t umx_codec;
