// Tracker modules (it, s3m, xm, mod) rendered by libmikmod's software mixer in the device's format. The library
// is global, so this codec owns its set-up; each stream keeps a reader over its bounded handle and its module.
#include <mikmod.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "audio/device.h"
#include "audio/stream.h"
#include "core/console.h"
#include "core/zone.h"

namespace {

// Renders modules through libmikmod's global player and mixer settings. Initialisation picks the
// output format, opening loads a module through the reader callbacks and starts it, and each read
// makes the mixer produce the bytes asked for. Since the player is global, jumping and rewinding
// act on whichever module is playing, not on the stream passed in.
constexpr int MODULE_VOICES = 64;

// The library's reader comes first, so that the library's pointer to it is a pointer to the whole record.
struct modreader_t {
    MREADER reader;
    soundstream_t* stream;
    MODULE* module;
};

// Sets errno for a reader without a stream, so that the callbacks need only return their own
// failure value.
fshandle_t* Handle(MREADER* reader) {
    soundstream_t* stream = reinterpret_cast<modreader_t*>(reader)->stream;
    if (!stream) errno = EBADF;
    return stream ? &stream->fh : nullptr;
}

int S_MOD_ReaderSeek(MREADER* reader, long offset, int whence) {
    fshandle_t* fh = Handle(reader);
    if (!fh) return -1;
    return S_StreamFileSeek(fh, offset, whence);
}

long S_MOD_ReaderTell(MREADER* reader) {
    const fshandle_t* fh = Handle(reader);
    return fh ? fh->pos : -1;
}

BOOL S_MOD_ReaderRead(MREADER* reader, void* buffer, size_t count) {
    fshandle_t* fh = Handle(reader);
    if (!fh) return 0;
    // One byte is enough for success, so a read cut short by the end of the data still counts as
    // good.
    return FS_Read(buffer, 1, count, fh) > 0;
}

int S_MOD_ReaderGet(MREADER* reader) {
    fshandle_t* fh = Handle(reader);
    if (!fh) return -1;
    uint8_t byte;
    // The byte is unsigned, so 0xFF comes back as 255 and stays distinct from the -1 for the end.
    return FS_Read(&byte, 1, 1, fh) == 1 ? byte : -1;
}

BOOL S_MOD_ReaderEof(MREADER* reader) {
    const fshandle_t* fh = Handle(reader);
    // A reader without a stream reports the end, as -1 is true for the library.
    if (!fh) return -1;
    return fh->pos < fh->length ? 0 : -1;
}

bool S_MOD_Open(soundstream_t* stream) {
    auto* reader = static_cast<modreader_t*>(Z_Malloc(sizeof(modreader_t)));
    std::memset(reader, 0, sizeof *reader);
    reader->reader.Seek = S_MOD_ReaderSeek;
    reader->reader.Tell = S_MOD_ReaderTell;
    reader->reader.Read = S_MOD_ReaderRead;
    reader->reader.Get = S_MOD_ReaderGet;
    reader->reader.Eof = S_MOD_ReaderEof;
    reader->stream = stream;
    // The limit caps the voices the player may use, and the final 0 turns off the search for
    // hidden patterns.
    reader->module = Player_LoadGeneric(&reader->reader, MODULE_VOICES, 0);
    if (!reader->module) {
        Con_DPrintf("Could not load module: %s\n", MikMod_strerror(MikMod_errno));
        Z_Free(reader);
        return false;
    }
    reader->module->loop = stream->loop ? 1 : 0;
    Player_Start(reader->module);
    // Set only after loading succeeded, so a failed open leaves no pointer to the freed reader.
    stream->priv = reader;
    // The format is the mixer's, not the file's, so S_MOD_Init must have set these globals first.
    stream->info.rate = md_mixfreq;
    stream->info.bits = (md_mode & DMODE_16BITS) ? 16 : 8;
    stream->info.width = stream->info.bits / 8;
    stream->info.channels = (md_mode & DMODE_STEREO) ? 2 : 1;
    return true;
}

int S_MOD_Read(soundstream_t* stream, int bytes, void* buffer) {
    if (!Player_Active()) return 0;
    // Copied again on each read, so a change of the stream's loop flag takes effect during
    // playback.
    static_cast<modreader_t*>(stream->priv)->module->loop = stream->loop ? 1 : 0;
    if (bytes <= 0) return 0;
    return static_cast<int>(VC_WriteBytes(static_cast<SBYTE*>(buffer), static_cast<ULONG>(bytes)));
}

int S_MOD_Jump(soundstream_t*, int order) {
    Player_SetPosition(static_cast<UWORD>(order));
    return 0;
}

int S_MOD_Rewind(soundstream_t*) {
    Player_SetPosition(0);
    return 0;
}

void S_MOD_Close(soundstream_t* stream) {
    if (auto* reader = static_cast<modreader_t*>(stream->priv)) {
        // The player is stopped before its module is freed, and the reader record goes last
        // because it holds the module pointer.
        Player_Stop();
        Player_Free(reader->module);
        Z_Free(reader);
    }
    stream->priv = nullptr;
    S_StreamCloseFile(stream);
}

bool S_MOD_Init() {
    if (module_codec.initialized) return true;
    // The mode and rate are set before MikMod_Init, which reads them. Without a device the result
    // is 8-bit mono at 44100 Hz.
    md_mode = DMODE_SOFT_MUSIC;
    if (shm && shm->samplebits == 16) md_mode |= DMODE_16BITS;
    if (shm && shm->channels == 2) md_mode |= DMODE_STEREO;
    const int speed = shm ? shm->speed : 44100;
    // md_mixfreq has 16 bits: a device speed of 96000 would wrap to 30464, so 48000 is used
    // instead.
    md_mixfreq = static_cast<UWORD>(speed > 65535 ? 48000 : speed);
    md_volume = 96;
    // The library keeps what is registered across its own restarts; registering twice would link a loop.
    static bool registered = false;
    if (!registered) {
        // The driver without sound output fits here, because S_MOD_Read fetches the mixed samples
        // itself.
        MikMod_RegisterDriver(&drv_nos);
        MikMod_RegisterAllLoaders();
        registered = true;
    }
    if (MikMod_Init("") != 0) {
        Con_DPrintf("Could not initialize MikMod: %s\n", MikMod_strerror(MikMod_errno));
        return false;
    }
    md_mode &= ~DMODE_SIMDMIXER;
    module_codec.initialized = 1;
    return true;
}

void S_MOD_Shutdown() {
    // Keeps MikMod_Exit from running without a successful start, or twice.
    if (!module_codec.initialized) return;
    module_codec.initialized = 0;
    MikMod_Exit();
}

}  // namespace

soundcodec_t module_codec = {
    MUSIC_CODEC_MODULE, 0,          "it",        S_MOD_Init, S_MOD_Shutdown, S_MOD_Open, S_MOD_Read,
    S_MOD_Rewind,       S_MOD_Jump, S_MOD_Close, nullptr,
};
