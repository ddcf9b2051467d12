// MPEG audio music (MP3, and the layer II streams of packages) over libmad's stream, frame and synthesis calls.
// The tags around the audio are removed first; the decoder then sees the frames only, plus the guard bytes that
// let it finish the last one.
#include <mad.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "audio/mp3_tags.h"
#include "audio/stream.h"
#include "core/console.h"

namespace {

constexpr size_t MP3_BUFFER_SIZE = 40960;

struct mp3file_t {
    uint8_t input[MP3_BUFFER_SIZE + MAD_BUFFER_GUARD];
    bool guarded;  // the guard bytes follow the last of the file's data
    mad_stream stream;
    mad_frame frame;
    mad_synth synth;
    mad_timer_t timer;
    uint64_t frames;
    uint64_t sample_index;
};

size_t Unconsumed(const mp3file_t& mp3) {
    if (!mp3.stream.buffer || !mp3.stream.next_frame) return 0;
    return static_cast<size_t>(mp3.stream.bufend - mp3.stream.next_frame);
}

// Keeps the bytes the decoder has not consumed and reads more after them. The decoder is shown the valid bytes
// only; at the end of the file it is given the zero guard once, which its last frame needs. -1 when there is
// nothing more to decode.
int S_MP3_FillBuffer(soundstream_t* stream, mp3file_t& mp3, bool skip_leading_zeros = false) {
    const size_t kept = Unconsumed(mp3);
    if (kept) std::memmove(mp3.input, mp3.stream.next_frame, kept);
    size_t got = FS_Read(mp3.input + kept, 1, MP3_BUFFER_SIZE - kept, &stream->fh);
    if (std::ferror(stream->fh.file)) got = 0;
    if (skip_leading_zeros) {
        size_t zeros = 0;
        while (zeros < got && mp3.input[zeros] == 0) ++zeros;
        std::memmove(mp3.input, mp3.input + zeros, got - zeros);
        got -= zeros;
    }
    size_t valid = kept + got;
    if (got == 0) {
        if (mp3.guarded) return -1;
        std::memset(mp3.input + kept, 0, MAD_BUFFER_GUARD);
        valid += MAD_BUFFER_GUARD;
        mp3.guarded = true;
    }
    mad_stream_buffer(&mp3.stream, mp3.input, valid);
    mp3.stream.error = MAD_ERROR_NONE;
    return 0;
}

int16_t Sample(mad_fixed_t value) {
    if (value <= -MAD_F_ONE) return -32767;
    if (value >= MAD_F_ONE) return 32767;
    return static_cast<int16_t>(value >> (MAD_F_FRACBITS + 1 - 16));
}

void StartFrame(mp3file_t& mp3) {
    ++mp3.frames;
    mad_timer_add(&mp3.timer, mp3.frame.header.duration);
    mad_synth_frame(&mp3.synth, &mp3.frame);
    mp3.sample_index = 0;
}

// Copies whole frames of the synthesised samples out, always in the stream's channel count: a mono frame of a
// stereo stream fills both sides.
int Deliver(mp3file_t& mp3, int channels, int16_t* out, int room) {
    const mad_pcm& pcm = mp3.synth.pcm;
    int count = 0;
    while (mp3.sample_index < pcm.length && count + channels <= room) {
        for (int c = 0; c < channels; ++c) {
            const int source = c < pcm.channels ? c : 0;
            out[count++] = Sample(pcm.samples[source][mp3.sample_index]);
        }
        ++mp3.sample_index;
    }
    return count;
}

int S_MP3_DecodeFrames(soundstream_t* stream, int16_t* out, int request) {
    auto& mp3 = *static_cast<mp3file_t*>(stream->priv);
    int delivered = 0;
    for (;;) {
        delivered += Deliver(mp3, stream->info.channels, out + delivered, request - delivered);
        if (delivered + stream->info.channels > request) return delivered;
        if (mp3.stream.error == MAD_ERROR_BUFLEN && S_MP3_FillBuffer(stream, mp3) != 0) {
            Con_DPrintf("mp3 EOF\n");
            return delivered;
        }
        if (mad_frame_decode(&mp3.frame, &mp3.stream) == 0) {
            StartFrame(mp3);
        } else if (MAD_RECOVERABLE(mp3.stream.error)) {
            mad_stream_sync(&mp3.stream);
        } else if (mp3.stream.error != MAD_ERROR_BUFLEN) {
            Con_Printf("MP3: unrecoverable frame level error (%s)\n", mad_stream_errorstr(&mp3.stream));
            return delivered;
        }
    }
}

void InitDecoder(mp3file_t& mp3) {
    mad_stream_init(&mp3.stream);
    mad_frame_init(&mp3.frame);
    mad_synth_init(&mp3.synth);
    mp3.timer = mad_timer_zero;
    mp3.guarded = false;
}

void FinishDecoder(mp3file_t& mp3) {
    mad_synth_finish(&mp3.synth);
    mad_frame_finish(&mp3.frame);
    mad_stream_finish(&mp3.stream);
}

// Decodes up to the first frame, which gives the format; false after the message.
bool DecodeFirstFrame(soundstream_t* stream, mp3file_t& mp3) {
    for (;;) {
        if (mad_frame_decode(&mp3.frame, &mp3.stream) == 0) break;
        if (mp3.stream.error != MAD_ERROR_BUFLEN) {
            mad_stream_sync(&mp3.stream);
            mp3.stream.error = MAD_ERROR_NONE;
        } else if (S_MP3_FillBuffer(stream, mp3) != 0) {
            Con_Printf("%s is not a valid mp3 file\n", stream->name);
            return false;
        }
    }
    if (mp3.stream.error != MAD_ERROR_NONE) {
        Con_Printf("MP3: No valid MP3 frame found\n");
        return false;
    }
    if (mp3.frame.header.mode > MAD_MODE_STEREO) {
        Con_Printf("MP3: Cannot determine number of channels\n");
        return false;
    }
    stream->info.channels = mp3.frame.header.mode == MAD_MODE_SINGLE_CHANNEL ? 1 : 2;
    mp3.frames = 0;
    StartFrame(mp3);
    stream->info.rate = static_cast<int32_t>(mp3.synth.pcm.samplerate);
    stream->info.bits = 16;
    stream->info.width = 2;
    return true;
}

void FreeState(mp3file_t* mp3) {
    FinishDecoder(*mp3);
    std::free(mp3);
}

bool S_MP3_Open(soundstream_t* stream) {
    if (S_MP3_SkipTags(&stream->fh) != 0) {
        Con_Printf("Corrupt mp3 file (bad tags.)\n");
        return false;
    }
    auto* mp3 = static_cast<mp3file_t*>(std::calloc(1, sizeof(mp3file_t)));
    if (!mp3) {
        Con_Printf("Insufficient memory for MP3 audio\n");
        return false;
    }
    InitDecoder(*mp3);
    stream->priv = mp3;
    const size_t got = FS_Read(mp3->input, 1, MP3_BUFFER_SIZE, &stream->fh);
    if (got == 0 || std::ferror(stream->fh.file)) {
        Con_Printf("%s is not a valid mp3 file\n", stream->name);
    } else {
        mad_stream_buffer(&mp3->stream, mp3->input, got);
        if (DecodeFirstFrame(stream, *mp3)) return true;
    }
    FreeState(mp3);
    stream->priv = nullptr;
    return false;
}

int S_MP3_Read(soundstream_t* stream, int bytes, void* buffer) {
    const int samples = bytes / 2;
    if (samples <= 0) return 0;
    return S_MP3_DecodeFrames(stream, static_cast<int16_t*>(buffer), samples) * 2;
}

// Back to the first frame; the zero bytes that may come before it are passed over.
int S_MP3_Seek(soundstream_t* stream) {
    auto& mp3 = *static_cast<mp3file_t*>(stream->priv);
    std::clearerr(stream->fh.file);
    S_StreamFileSeek(&stream->fh, 0, SEEK_SET);
    FinishDecoder(mp3);
    InitDecoder(mp3);
    mp3.frames = 0;
    bool first = true;
    while (S_MP3_FillBuffer(stream, mp3, first) == 0) {
        first = false;
        for (;;) {
            if (mad_header_decode(&mp3.frame.header, &mp3.stream) == 0) {
                if (mad_frame_decode(&mp3.frame, &mp3.stream) != 0) mad_frame_mute(&mp3.frame);
                StartFrame(mp3);
                return 0;
            }
            if (mp3.stream.error == MAD_ERROR_BUFLEN) break;
            if (MAD_RECOVERABLE(mp3.stream.error)) {
                Con_DPrintf(mp3.stream.error == MAD_ERROR_LOSTSYNC ? "MAD lost sync\n" : "recoverable MAD error\n");
                continue;
            }
            Con_DPrintf("unrecoverable MAD error\n");
            break;
        }
    }
    Con_DPrintf("seek failure. unexpected EOF (frames=%lu leftover=%lu)\n", static_cast<unsigned long>(mp3.frames),
                static_cast<unsigned long>(Unconsumed(mp3)));
    return -1;
}

int S_MP3_Rewind(soundstream_t* stream) {
    return S_MP3_Seek(stream);
}

void S_MP3_Close(soundstream_t* stream) {
    if (stream->priv) FreeState(static_cast<mp3file_t*>(stream->priv));
    stream->priv = nullptr;
    S_StreamCloseFile(stream);
}

}  // namespace

soundcodec_t mp3_codec = {
    MUSIC_CODEC_MP3, 1,       "mp3",       S_CodecNoInit, S_CodecNoShutdown, S_MP3_Open, S_MP3_Read,
    S_MP3_Rewind,    nullptr, S_MP3_Close, nullptr,
};
