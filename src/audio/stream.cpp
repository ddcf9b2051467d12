#include "audio/stream.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "core/console.h"
#include "core/filesystem.h"
#include "core/zone.h"

soundcodec_t* codecs = nullptr;

namespace {

// The list order; formats that come later add their records here.
soundcodec_t* const codec_order[] = {&opus_codec, &vorbis_codec, &mp3_codec, &flac_codec,
                                     &wav_codec,  &module_codec, &umx_codec};

}  // namespace

void S_CodecInit() {
    codecs = nullptr;
    for (size_t i = std::size(codec_order); i-- > 0;) {
        codec_order[i]->next = codecs;
        codecs = codec_order[i];
    }
    for (soundcodec_t* codec = codecs; codec; codec = codec->next) codec->initialize();
}

void S_CodecShutdown() {
    for (soundcodec_t* codec = codecs; codec; codec = codec->next) codec->shutdown();
    codecs = nullptr;
}

soundcodec_t* S_CodecForType(uint32_t type) {
    for (soundcodec_t* codec = codecs; codec; codec = codec->next)
        if (codec->type == type) return codec;
    return nullptr;
}

soundstream_t* S_OpenStreamFile(const char* filename, soundcodec_t* codec, int loop) {
    FILE* file = nullptr;
    const int length = COM_FindFile(filename, nullptr, &file, nullptr);
    const long start = file ? std::ftell(file) : -1;
    if (length < 0 || !file || start < 0 || start > INT32_MAX) {
        if (file) std::fclose(file);
        Con_DPrintf("Couldn't open %s\n", filename);
        return nullptr;
    }
    auto* stream = static_cast<soundstream_t*>(Z_Malloc(sizeof(soundstream_t)));
    stream->codec = codec;
    stream->loop = loop;
    stream->fh = {file, com_filefrompak, static_cast<int32_t>(start), length, 0};
    stream->pak = com_filefrompak ? 1 : 0;
    std::snprintf(stream->name, sizeof stream->name, "%s", filename);
    return stream;
}

void S_StreamCloseFile(soundstream_t* stream) {
    if (stream->fh.file) std::fclose(stream->fh.file);
    Z_Free(stream);
}

bool S_CodecNoInit() {
    return true;
}

void S_CodecNoShutdown() {}

int S_StreamFileSeek(fshandle_t* handle, int64_t offset, int whence) {
    if (!handle || !handle->file) {
        errno = EBADF;
        return -1;
    }
    int64_t target;
    switch (whence) {
        case SEEK_SET: target = offset; break;
        case SEEK_CUR: target = handle->pos + offset; break;
        case SEEK_END: target = handle->length + offset; break;
        default: errno = EINVAL; return -1;
    }
    if (target < 0) {
        errno = EINVAL;
        return -1;
    }
    if (target > handle->length) target = handle->length;
    if (std::fseek(handle->file, static_cast<long>(handle->start + target), SEEK_SET) != 0) return -1;
    handle->pos = static_cast<int32_t>(target);
    return 0;
}
