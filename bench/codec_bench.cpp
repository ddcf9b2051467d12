// Music streaming through the codec layer against the decoding library alone, on the same file in the same run:
// the layer's callbacks, bounds and conversions should cost at most a fifth more than the library's own decoding.
#include <FLAC/stream_decoder.h>
#include <mad.h>
#include <unistd.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "audio/stream.h"
#include "bench_core.h"
#include "core/command_line.h"
#include "core/console.h"
#include "core/filesystem.h"
#include "scaling.h"

namespace {

// Start writes the same 20-second clip as Ogg Vorbis, FLAC and MP3 into a scratch game directory,
// and main decodes each to its end twice over: through soundcodec_t's open, read and close, and
// with direct library calls. The decoded audio is thrown away; only the ratio of the best times is
// reported. Both paths need Start to have run, since it sets `directory` and the game's file
// search. A clip that can't be made or opened exits with 2, a missed target with 1.
constexpr double TARGET = 1.2;
constexpr int RUNS = 5;

std::string directory;

// Opening, closing and file reading fall inside the measured time, on both sides alike.
double Seconds(void (*decode)(const std::string&), const std::string& name) {
    const auto start = std::chrono::steady_clock::now();
    decode(name);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The codec is a template argument so that each instantiation is a plain function of one name, the
// type that Seconds and the table in main take.
template <soundcodec_t* codec>
void ThroughTheLayer(const std::string& name) {
    soundstream_t* stream = S_OpenStreamFile(("music/" + name).c_str(), codec, 0);
    if (!stream || !codec->open(stream)) std::exit(2);
    static uint8_t buffer[16384];
    // Zero and negative results both end the loop, so a decoding error stops it just as the end of
    // the clip does.
    while (codec->read(stream, sizeof buffer, buffer) > 0) {
    }
    codec->close(stream);
}

void VorbisAlone(const std::string& name) {
    OggVorbis_File file;
    if (ov_fopen((directory + "/ux1/music/" + name).c_str(), &file) != 0) std::exit(2);
    static char buffer[16384];
    int section = 0;
    // The arguments 0, 2, 1 ask for little-endian, 16-bit, signed samples, so a full buffer would
    // hold 16384 / 4 = 4096 stereo frames.
    while (ov_read(&file, buffer, sizeof buffer, 0, 2, 1, &section) > 0) {
    }
    ov_clear(&file);
}

// Receives each decoded block and copies nothing, so the library's side includes no conversion
// from 32-bit samples.
FLAC__StreamDecoderWriteStatus IgnoreBlock(const FLAC__StreamDecoder*, const FLAC__Frame*, const FLAC__int32* const[],
                                           void*) {
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

// libFLAC refuses to initialise without an error callback, while the metadata callback may be
// null.
void IgnoreError(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*) {}

void FlacAlone(const std::string& name) {
    FLAC__StreamDecoder* decoder = FLAC__stream_decoder_new();
    if (FLAC__stream_decoder_init_file(decoder, (directory + "/ux1/music/" + name).c_str(), IgnoreBlock, nullptr,
                                       IgnoreError, nullptr) != FLAC__STREAM_DECODER_INIT_STATUS_OK)
        std::exit(2);
    FLAC__stream_decoder_process_until_end_of_stream(decoder);
    FLAC__stream_decoder_finish(decoder);
    FLAC__stream_decoder_delete(decoder);
}

void Mp3Alone(const std::string& name) {
    std::ifstream in(directory + "/ux1/music/" + name, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // libmad reads past the end of a frame, and without these zero bytes it would not decode the
    // last one.
    bytes.resize(bytes.size() + MAD_BUFFER_GUARD, 0);
    mad_stream stream;
    mad_frame frame;
    mad_synth synth;
    mad_stream_init(&stream);
    mad_frame_init(&frame);
    mad_synth_init(&synth);
    mad_stream_buffer(&stream, bytes.data(), bytes.size());
    for (;;) {
        // A recoverable error, such as lost sync, goes on to the next frame. Running out of input
        // is not recoverable, and that is how the loop ends.
        if (mad_frame_decode(&frame, &stream) == 0)
            mad_synth_frame(&synth, &frame);
        else if (!MAD_RECOVERABLE(stream.error))
            break;
    }
    mad_frame_finish(&frame);
    mad_stream_finish(&stream);
}

void Start() {
    StartBenchCore(64, 1);
    char scratch[] = "/tmp/hvbenchXXXXXX";
    if (!mkdtemp(scratch)) std::exit(2);
    directory = scratch;
    std::filesystem::create_directories(directory + "/ux1/music");
    const std::string music = directory + "/ux1/music/";
    // All three clips are encoded from one WAV, and the && chain turns a failure of any tool into
    // a nonzero result.
    const std::string make = "cd '" + music + "' && sox -D -n -r 44100 -c 2 -b 16 -t wavpcm clip.wav synth 20 " +
                             "sine 200-2000 sine 3000-300 vol 0.6 && oggenc -Q -o clip.ogg clip.wav && " +
                             "flac -s -o clip.flac clip.wav && lame --quiet -t clip.wav clip.mp3";
    if (std::system(make.c_str()) != 0) std::exit(2);
    // Static, so that the argument's text outlives this function.
    static std::string basedir_argument = directory;
    const char* argv[] = {"halvern", "-basedir", basedir_argument.c_str()};
    Con_BeginRedirect([](const char*) {});
    COM_InitCommandLine(3, argv);
    COM_InitFilesystem();
}

}  // namespace

int main() {
    Start();
    const struct {
        const char* name;
        void (*layer)(const std::string&);
        void (*alone)(const std::string&);
    } formats[] = {
        {"clip.ogg", ThroughTheLayer<&vorbis_codec>, VorbisAlone},
        {"clip.flac", ThroughTheLayer<&flac_codec>, FlacAlone},
        {"clip.mp3", ThroughTheLayer<&mp3_codec>, Mp3Alone},
    };
    int status = 0;
    std::vector<double> ratios;
    for (const auto& format : formats) {
        double layer = 1e9;
        double alone = 1e9;
        for (int run = 0; run < RUNS; ++run) {
            // The two sides alternate, so a slow spell of the machine tends to hit both, and the
            // minimum drops the runs it disturbed.
            layer = std::min(layer, Seconds(format.layer, format.name));
            alone = std::min(alone, Seconds(format.alone, format.name));
        }
        // For example, 0.055 s through the layer against 0.050 s alone gives 1.1, within the
        // target of 1.2.
        ratios.push_back(layer / alone);
    }
    Con_EndRedirect();
    for (size_t i = 0; i < std::size(formats); ++i) {
        const std::string name =
            std::string("streaming ") + formats[i].name + " through the codec layer, against the library alone";
        if (!ReportTarget(name.c_str(), ratios[i], TARGET_AT_MOST, TARGET, "x")) status = 1;
    }
    std::filesystem::remove_all(directory);
    return status;
}
