// Ogg Vorbis music over libvorbisfile, which reads the stream's bounded handle through callbacks.
#include <vorbis/vorbisfile.h>

#include <bit>
#include <cstdio>
#include <cstring>

#include "audio/stream.h"
#include "core/console.h"
#include "core/zone.h"

namespace {

size_t ReadCallback(void* buffer, size_t size, size_t count, void* source) {
    return FS_Read(buffer, size, count, static_cast<fshandle_t*>(source));
}

// The library takes any non-zero result here as a source that cannot seek.
int SeekCallback(void* source, ogg_int64_t offset, int whence) {
    return S_StreamFileSeek(static_cast<fshandle_t*>(source), offset, whence);
}

// The file is closed with the stream, not by the library.
int CloseCallback(void*) {
    return 0;
}

long TellCallback(void* source) {
    return FS_Tell(static_cast<fshandle_t*>(source));
}

// The order read, seek, close, tell is that of the library's struct.
constexpr ov_callbacks vorbis_callbacks = {ReadCallback, SeekCallback, CloseCallback, TellCallback};

// False after the message when the file is not one plain seekable mono or stereo stream.
bool CheckStream(OggVorbis_File* file, const char* name) {
    if (!ov_seekable(file)) {
        Con_Printf("Stream %s not seekable.\n", name);
        return false;
    }
    const vorbis_info* info = ov_info(file, 0);
    if (!info) {
        Con_Printf("Unable to get stream info for %s.\n", name);
        return false;
    }
    // A chained file may change rate or channel count from one link to the next, while
    // stream->info is filled just once, at opening.
    const long streams = ov_streams(file);
    if (streams != 1) {
        Con_Printf("More than one (%ld) stream in %s.\n", streams, name);
        return false;
    }
    if (info->channels != 1 && info->channels != 2) {
        Con_Printf("Unsupported number of channels %d in %s\n", info->channels, name);
        return false;
    }
    return true;
}

bool S_VORBIS_Open(soundstream_t* stream) {
    auto* file = static_cast<OggVorbis_File*>(Z_Malloc(sizeof(OggVorbis_File)));
    // When opening fails the library has already cleared its struct, so freeing the memory is
    // enough; after a success ov_clear has to come before Z_Free.
    const int result = ov_open_callbacks(&stream->fh, file, nullptr, 0, vorbis_callbacks);
    if (result != 0) {
        Con_Printf("%s is not a valid Ogg Vorbis file (error %i).\n", stream->name, result);
        Z_Free(file);
        return false;
    }
    if (!CheckStream(file, stream->name)) {
        ov_clear(file);
        Z_Free(file);
        return false;
    }
    const vorbis_info* info = ov_info(file, 0);
    stream->info.rate = static_cast<int32_t>(info->rate);
    stream->info.channels = info->channels;
    // These two values describe what S_VORBIS_Read asks of ov_read: signed words of two bytes.
    stream->info.bits = 16;
    stream->info.width = 2;
    stream->priv = file;
    return true;
}

int S_VORBIS_Read(soundstream_t* stream, int bytes, void* buffer) {
    auto* file = static_cast<OggVorbis_File*>(stream->priv);
    constexpr int big_endian = std::endian::native == std::endian::big ? 1 : 0;
    auto* out = static_cast<char*>(buffer);
    int delivered = 0;
    long result = 0;
    // One ov_read call decodes at most one packet and may return far less than was asked, so the
    // loop goes on until the buffer is full, the stream ends (0) or an error comes (negative).
    while (delivered < bytes) {
        int section = 0;
        result = ov_read(file, out + delivered, bytes - delivered, big_endian, 2, 1, &section);
        if (result <= 0) break;
        delivered += static_cast<int>(result);
    }
    // The last result decides. If the stream ends after 1000 bytes, 1000 is returned; a negative
    // code takes the place of the count even when earlier passes delivered bytes.
    return result < 0 ? static_cast<int>(result) : delivered;
}

int S_VORBIS_Rewind(soundstream_t* stream) {
    return ov_time_seek(static_cast<OggVorbis_File*>(stream->priv), 0);
}

// The decoder goes first, because its data source is the handle inside the stream, which
// S_StreamCloseFile then closes. A null priv skips the decoder but still closes the file.
void S_VORBIS_Close(soundstream_t* stream) {
    auto* file = static_cast<OggVorbis_File*>(stream->priv);
    if (file) {
        ov_clear(file);
        Z_Free(file);
    }
    stream->priv = nullptr;
    S_StreamCloseFile(stream);
}

}  // namespace

soundcodec_t vorbis_codec = {
    MUSIC_CODEC_VORBIS, 1,       "ogg",          S_CodecNoInit, S_CodecNoShutdown, S_VORBIS_Open, S_VORBIS_Read,
    S_VORBIS_Rewind,    nullptr, S_VORBIS_Close, nullptr,
};
