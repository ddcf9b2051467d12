// FLAC music over libFLAC's stream decoder: the decoder reads the stream's bounded handle through callbacks, and
// each decoded block is converted into one buffer of interleaved 8- or 16-bit samples that reads drain.
#include <FLAC/stream_decoder.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "audio/stream.h"
#include "core/console.h"
#include "core/zone.h"

namespace {

// Plays FLAC by pulling: a read drains the current block and asks libFLAC for another once it is
// used up. Opening builds this state, hangs it on the stream and runs the decoder through the
// metadata, which fills in the stream's format before any block is converted. The callbacks reach
// everything through the state pointer and report trouble in its error field, which the read turns
// into -1. The unread bytes run from pos up to size, so equal values mean an empty block.
struct flacfile_t {
    FLAC__StreamDecoder* decoder;
    // Borrowed, like info below; FreeState releases only the decoder, the buffer and this record.
    soundstream_t* stream;
    snd_info_t* info;
    // Owned. It stays null until the first block arrives, and the write callback may move it when
    // it grows.
    uint8_t* buffer;
    size_t capacity;  // bytes allocated for `buffer`
    // Valid bytes of the current block, which can be fewer than the capacity when a block is
    // short.
    int32_t size;
    int32_t pos;
    // 0 or -1. Nothing resets it while the state lives, so one decoder error makes all later reads
    // fail, even after a rewind.
    int32_t error;
};

FLAC__StreamDecoderReadStatus S_FLAC_ReadCallback(const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* bytes,
                                                  void* client) {
    fshandle_t* fh = &static_cast<flacfile_t*>(client)->stream->fh;
    // A request for no bytes could make no progress, and its zero result would look like the end
    // of the stream below.
    if (*bytes == 0) return FLAC__STREAM_DECODER_READ_STATUS_ABORT;
    // The limit is the handle's length, not the end of the underlying file, so the decoder cannot
    // read past its own stream.
    const size_t left = static_cast<size_t>(fh->length - fh->pos);
    const size_t wanted = *bytes < left ? *bytes : left;
    *bytes = wanted ? FS_Read(buffer, 1, wanted, fh) : 0;
    // Tested before the zero count, because a failed read can also return 0 and would otherwise
    // pass for a normal end.
    if (std::ferror(fh->file)) return FLAC__STREAM_DECODER_READ_STATUS_ABORT;
    if (*bytes == 0) return FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM;
    return FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
}

FLAC__StreamDecoderSeekStatus S_FLAC_SeekCallback(const FLAC__StreamDecoder*, FLAC__uint64 offset, void* client) {
    fshandle_t* fh = &static_cast<flacfile_t*>(client)->stream->fh;
    // Larger offsets would turn negative in the signed cast below and seek to the wrong place.
    if (offset > INT64_MAX) {
        errno = EINVAL;
        return FLAC__STREAM_DECODER_SEEK_STATUS_ERROR;
    }
    if (S_StreamFileSeek(fh, static_cast<int64_t>(offset), SEEK_SET) != 0)
        return FLAC__STREAM_DECODER_SEEK_STATUS_ERROR;
    return FLAC__STREAM_DECODER_SEEK_STATUS_OK;
}

FLAC__StreamDecoderTellStatus S_FLAC_TellCallback(const FLAC__StreamDecoder*, FLAC__uint64* offset, void* client) {
    *offset = static_cast<FLAC__uint64>(static_cast<flacfile_t*>(client)->stream->fh.pos);
    return FLAC__STREAM_DECODER_TELL_STATUS_OK;
}

FLAC__StreamDecoderLengthStatus S_FLAC_LengthCallback(const FLAC__StreamDecoder*, FLAC__uint64* length, void* client) {
    *length = static_cast<FLAC__uint64>(static_cast<flacfile_t*>(client)->stream->fh.length);
    return FLAC__STREAM_DECODER_LENGTH_STATUS_OK;
}

FLAC__bool S_FLAC_EofCallback(const FLAC__StreamDecoder*, void* client) {
    const fshandle_t& fh = static_cast<flacfile_t*>(client)->stream->fh;
    // Compares the same position and length that bound the read callback, so both agree on where
    // the stream ends.
    return fh.pos >= fh.length;
}

// Interleaves the block: 8-bit samples become unsigned bytes, 16-bit ones keep their low 16 bits.
void ConvertBlock(const FLAC__int32* const channels[], size_t frames, const snd_info_t& info, uint8_t* buffer) {
    const size_t count = static_cast<size_t>(info.channels);
    // FLAC samples are signed, while 8-bit output is centred on 128: -128 becomes 0, 0 becomes 128
    // and 127 becomes 255.
    if (info.width == 1) {
        for (size_t i = 0; i < frames; ++i)
            for (size_t c = 0; c < count; ++c) *buffer++ = static_cast<uint8_t>((channels[c][i] & 0xFF) - 128);
        return;
    }
    auto* out = reinterpret_cast<int16_t*>(buffer);
    // The else branch takes only channel 0, which is enough because opening accepts just one or
    // two channels.
    if (count == 2) {
        for (size_t i = 0; i < frames; ++i) {
            out[2 * i] = static_cast<int16_t>(channels[0][i]);
            out[2 * i + 1] = static_cast<int16_t>(channels[1][i]);
        }
    } else {
        for (size_t i = 0; i < frames; ++i) out[i] = static_cast<int16_t>(channels[0][i]);
    }
}

// Frames may be longer than STREAMINFO's largest block, so the buffer grows to the frame; a frame whose channels or
// sample size differ from the stream's cannot be delivered in its format and stops the decoding.
FLAC__StreamDecoderWriteStatus S_FLAC_WriteCallback(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                                    const FLAC__int32* const channels[], void* client) {
    auto* ff = static_cast<flacfile_t*>(client);
    const snd_info_t& info = *ff->info;
    // The buffer size and the conversion both rely on info, so the check must come before either
    // of them.
    if (static_cast<int>(frame->header.channels) != info.channels ||
        static_cast<int>(frame->header.bits_per_sample) != info.bits) {
        ff->error = -1;
        Con_Printf("FLAC: frame format differs from the stream's\n");
        return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
    }
    const size_t frames = frame->header.blocksize;
    // Starts from the largest block that STREAMINFO announced, so that ordinary blocks need one
    // allocation: 4096 frames of 16-bit stereo take 4096 * 2 * 2 = 16384 bytes.
    size_t needed = static_cast<size_t>(info.blocksize > 0 ? info.blocksize : 0);
    if (frames > needed) needed = frames;
    needed *= static_cast<size_t>(info.channels * info.width);
    // The null test forces a first allocation even when needed is 0, which would not exceed a
    // capacity of 0.
    if (!ff->buffer || needed > ff->capacity) {
        auto* grown = static_cast<uint8_t*>(std::realloc(ff->buffer, needed ? needed : 1));
        // When realloc fails the old block is still allocated and still in ff->buffer, so
        // FreeState releases it later.
        if (!grown) {
            ff->error = -1;
            Con_Printf("Insufficient memory for fLaC audio\n");
            return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
        }
        ff->buffer = grown;
        ff->capacity = needed;
    }
    ConvertBlock(channels, frames, info, ff->buffer);
    // The new block replaces the old one entirely. That loses nothing in normal reading, because a
    // read asks for a block only when pos has reached size.
    ff->pos = 0;
    ff->size = static_cast<int32_t>(frames * static_cast<size_t>(info.channels * info.width));
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

// Runs while S_FLAC_Open processes the metadata. It stores the format unchecked, and the open
// function rejects what cannot be played.
void S_FLAC_MetadataCallback(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata, void* client) {
    if (metadata->type != FLAC__METADATA_TYPE_STREAMINFO) return;
    snd_info_t& info = *static_cast<flacfile_t*>(client)->info;
    const FLAC__StreamMetadata_StreamInfo& streaminfo = metadata->data.stream_info;
    info.rate = static_cast<int32_t>(streaminfo.sample_rate);
    info.bits = static_cast<int32_t>(streaminfo.bits_per_sample);
    info.width = info.bits / 8;
    info.channels = static_cast<int32_t>(streaminfo.channels);
    info.blocksize = static_cast<int32_t>(streaminfo.max_blocksize);
    // Replaces the -1 set on opening, which is how S_FLAC_Open learns that a STREAMINFO block was
    // seen.
    info.dataofs = 0;
}

void S_FLAC_ErrorCallback(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus status, void* client) {
    static_cast<flacfile_t*>(client)->error = -1;
    Con_Printf("FLAC: decoder error %i\n", static_cast<int>(status));
}

// Also serves a half-built state: the decoder may be null, and free accepts a null buffer. The
// decoder goes first because its callbacks hold a pointer to this record.
void FreeState(flacfile_t* ff) {
    if (ff->decoder) {
        FLAC__stream_decoder_finish(ff->decoder);
        FLAC__stream_decoder_delete(ff->decoder);
    }
    std::free(ff->buffer);
    Z_Free(ff);
}

// On failure the state is freed and priv is left without a pointer to it, but the file is not
// closed here.
bool S_FLAC_Open(soundstream_t* stream) {
    auto* ff = static_cast<flacfile_t*>(Z_Malloc(sizeof(flacfile_t)));
    // FreeState and the first read depend on the zeros: no buffer, no error, and pos equal to
    // size.
    std::memset(ff, 0, sizeof *ff);
    ff->decoder = FLAC__stream_decoder_new();
    if (!ff->decoder) {
        Con_Printf("Unable to create fLaC decoder\n");
        FreeState(ff);
        return false;
    }
    // The links to the stream must be in place before the metadata is processed, since the
    // callbacks follow them.
    ff->stream = stream;
    ff->info = &stream->info;
    stream->priv = ff;
    stream->info.dataofs = -1;
    const FLAC__StreamDecoderInitStatus status = FLAC__stream_decoder_init_stream(
        ff->decoder, S_FLAC_ReadCallback, S_FLAC_SeekCallback, S_FLAC_TellCallback, S_FLAC_LengthCallback,
        S_FLAC_EofCallback, S_FLAC_WriteCallback, S_FLAC_MetadataCallback, S_FLAC_ErrorCallback, ff);
    bool ok = status == FLAC__STREAM_DECODER_INIT_STATUS_OK;
    // The error field is tested along with the return value below, because the error callback can
    // record damage while the call itself succeeds. The format tests come last, as they need a
    // STREAMINFO that was really read.
    if (!ok) {
        Con_Printf("FLAC: decoder init error %i\n", static_cast<int>(status));
    } else if (!FLAC__stream_decoder_process_until_end_of_metadata(ff->decoder) || ff->error) {
        Con_Printf("%s not a valid flac file? (decoder state %i)\n", stream->name,
                   static_cast<int>(FLAC__stream_decoder_get_state(ff->decoder)));
        ok = false;
    } else if (stream->info.dataofs < 0) {
        Con_Printf("%s has no STREAMINFO\n", stream->name);
        ok = false;
    } else if (stream->info.bits != 8 && stream->info.bits != 16) {
        Con_Printf("%s is not 8 or 16 bit\n", stream->name);
        ok = false;
    } else if (stream->info.channels != 1 && stream->info.channels != 2) {
        Con_Printf("Unsupported number of channels %d in %s\n", stream->info.channels, stream->name);
        ok = false;
    }
    if (!ok) {
        FreeState(ff);
        stream->priv = nullptr;
    }
    return ok;
}

// Returns the bytes copied, fewer than asked at the end of the stream, or -1 on an error, even if
// part of the buffer was already filled. With blocks of 16384 bytes, a request for 20000 takes one
// whole block and 3616 bytes of the next, and the following read goes on from there.
int S_FLAC_Read(soundstream_t* stream, int bytes, void* buffer) {
    if (bytes <= 0) return 0;
    auto* ff = static_cast<flacfile_t*>(stream->priv);
    auto* out = static_cast<uint8_t*>(buffer);
    int delivered = 0;
    while (delivered < bytes) {
        // One call may decode a frame, which refills the buffer through the write callback, or
        // deliver nothing at the end. The result is judged by the error field and the positions.
        if (ff->pos == ff->size) FLAC__stream_decoder_process_single(ff->decoder);
        if (ff->error) return -1;
        const int available = ff->size - ff->pos;
        // A rewind that failed can leave size 0 and pos 1, which gives -1 here.
        if (available < 0) return -1;
        const int wanted = bytes - delivered;
        const int count = available < wanted ? available : wanted;
        if (count == 0) {
            Con_DPrintf("FLAC: EOF\n");
            break;
        }
        std::memcpy(out + delivered, ff->buffer + ff->pos, static_cast<size_t>(count));
        ff->pos += count;
        delivered += count;
    }
    return delivered;
}

int S_FLAC_Rewind(soundstream_t* stream) {
    auto* ff = static_cast<flacfile_t*>(stream->priv);
    // Emptied before the seek, because a successful seek hands the target block to the write
    // callback, and clearing afterwards would throw away the start of the music.
    ff->size = 0;
    ff->pos = 0;
    if (!FLAC__stream_decoder_seek_absolute(ff->decoder, 0)) {
        // What the failed seek left behind is unusable; the next read reports the error.
        ff->pos = 1;
        return -1;
    }
    return 0;
}

void S_FLAC_Close(soundstream_t* stream) {
    if (stream->priv) FreeState(static_cast<flacfile_t*>(stream->priv));
    stream->priv = nullptr;
    S_StreamCloseFile(stream);
}

}  // namespace

// The null after S_FLAC_Rewind is the slot where the module codec has its jump function.
soundcodec_t flac_codec = {
    MUSIC_CODEC_FLAC, 1,       "flac",       S_CodecNoInit, S_CodecNoShutdown, S_FLAC_Open, S_FLAC_Read,
    S_FLAC_Rewind,    nullptr, S_FLAC_Close, nullptr,
};
