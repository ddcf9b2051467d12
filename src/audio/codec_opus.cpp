// Opus music over libopusfile, which reads the stream's bounded handle through callbacks. Opus always decodes
// at 48000 Hz.
#include <opus/opusfile.h>

#include <cerrno>
#include <cstdio>

#include "audio/stream.h"
#include "core/console.h"

namespace {

// Decodes Opus to interleaved 16-bit samples, with libopusfile pulling its data through four
// callbacks on the stream's handle. Opening accepts a file only after its channel layout is
// checked, then stores the decoder as the stream's private data. Reads loop until the request is
// filled, the music ends or the library reports an error. The library never owns the file, so
// closing frees the decoder first and then the file.
int S_OPUS_FileRead(void* source, unsigned char* buffer, int bytes) {
    auto* fh = static_cast<fshandle_t*>(source);
    if (bytes < 0) {
        errno = EINVAL;
        return -1;
    }
    if (!fh) {
        errno = EBADF;
        return -1;
    }
    if (!buffer) {
        errno = EFAULT;
        return -1;
    }
    if (bytes == 0) return 0;
    const int left = fh->length - fh->pos;
    const int wanted = bytes < left ? bytes : left;
    // Also covers a position at or past the handle's length, which counts as a normal end.
    if (wanted <= 0) return 0;
    // A stale error number would turn the end of the file into a read error.
    errno = 0;
    const size_t got = std::fread(buffer, 1, static_cast<size_t>(wanted), fh->file);
    // This callback uses fread directly, so it must advance the position itself; the tell callback
    // and the limit above rely on it.
    fh->pos += static_cast<int32_t>(got);
    if (got == 0) return errno != 0 ? -1 : 0;
    return static_cast<int>(got);
}

// The library's whence values are those of fseek, so they pass through unchanged.
int SeekCallback(void* source, opus_int64 offset, int whence) {
    return S_StreamFileSeek(static_cast<fshandle_t*>(source), offset, whence);
}

opus_int64 S_OPUS_FileTell(void* source) {
    const auto* fh = static_cast<fshandle_t*>(source);
    if (!fh) {
        errno = EBADF;
        return -1;
    }
    return fh->pos;
}

// The file is closed with the stream, not by the library.
int CloseCallback(void*) {
    return 0;
}

constexpr OpusFileCallbacks opus_callbacks = {S_OPUS_FileRead, SeekCallback, S_OPUS_FileTell, CloseCallback};

// Every link of a chained file must share the first one's channel count: the reads count samples by it.
bool CheckStream(OggOpusFile* file, const char* name) {
    // Rewinding needs a seek to sample 0, which a stream that cannot seek would refuse.
    if (!op_seekable(file)) {
        Con_Printf("Opus stream %s not seekable.\n", name);
        return false;
    }
    const OpusHead* head = op_head(file, -1);
    if (!head) {
        Con_Printf("Unable to get stream information for %s.\n", name);
        return false;
    }
    if (head->stream_count != 1) {
        Con_Printf("More than one (%ld) stream in %s\n", static_cast<long>(head->stream_count), name);
        return false;
    }
    if (head->channel_count != 1 && head->channel_count != 2) {
        Con_Printf("Unsupported number of channels %d in %s\n", head->channel_count, name);
        return false;
    }
    // With a stereo head and a mono link, a result of 960 would move the output by 1920 values
    // although only 960 were written.
    for (int link = 0; link < op_link_count(file); ++link) {
        const OpusHead* other = op_head(file, link);
        if (other && other->channel_count != head->channel_count) {
            Con_Printf("Unsupported number of channels %d in %s\n", other->channel_count, name);
            return false;
        }
    }
    return true;
}

bool S_OPUS_Open(soundstream_t* stream) {
    int error = 0;
    OggOpusFile* file = op_open_callbacks(&stream->fh, &opus_callbacks, nullptr, 0, &error);
    if (!file) {
        Con_Printf("%s is not a valid Opus file (error %i).\n", stream->name, error);
        return false;
    }
    if (!CheckStream(file, stream->name)) {
        // This ends in CloseCallback, which does nothing, so the file is still open when the
        // function returns false.
        op_free(file);
        return false;
    }
    stream->info.rate = 48000;
    stream->info.channels = op_head(file, -1)->channel_count;
    stream->info.bits = 16;
    stream->info.width = 2;
    stream->priv = file;
    return true;
}

int S_OPUS_Read(soundstream_t* stream, int bytes, void* buffer) {
    auto* file = static_cast<OggOpusFile*>(stream->priv);
    const int channels = stream->info.channels;
    int remaining = bytes / stream->info.width;
    // A request smaller than one frame, such as 2 bytes of stereo, yields 0 without calling the
    // decoder.
    if (remaining / channels <= 0) return 0;
    auto* out = static_cast<opus_int16*>(buffer);
    int frames = 0;
    int result = 0;
    while (remaining > 0) {
        // The size passed counts values over all channels, but the result counts them per channel.
        // For 8192 bytes of stereo, remaining starts at 4096; a result of 960 uses 1920 values and
        // leaves 2176.
        result = op_read(file, out, remaining, nullptr);
        if (result <= 0) break;
        frames += result;
        out += result * channels;
        remaining -= result * channels;
    }
    // A negative code replaces the count, even if earlier passes wrote samples. Otherwise frames
    // become bytes: 960 stereo frames are 3840.
    return result < 0 ? result : frames * channels * stream->info.width;
}

int S_OPUS_Rewind(soundstream_t* stream) {
    return op_pcm_seek(static_cast<OggOpusFile*>(stream->priv), 0);
}

void S_OPUS_Close(soundstream_t* stream) {
    // Freed while the handle is still open, since the decoder's callbacks point at it.
    if (stream->priv) op_free(static_cast<OggOpusFile*>(stream->priv));
    stream->priv = nullptr;
    S_StreamCloseFile(stream);
}

}  // namespace

soundcodec_t opus_codec = {
    MUSIC_CODEC_OPUS, 1,       "opus",       S_CodecNoInit, S_CodecNoShutdown, S_OPUS_Open, S_OPUS_Read,
    S_OPUS_Rewind,    nullptr, S_OPUS_Close, nullptr,
};
