#include "kit/wav.h"

namespace kit {
namespace {

void BeginChunk(ByteWriter& out, std::string_view name, size_t& length_at) {
    out.Text(name);
    length_at = out.bytes.size();
    out.Int32(0);
}

void EndChunk(ByteWriter& out, size_t length_at) {
    out.PatchInt32(length_at, static_cast<int64_t>(out.bytes.size() - length_at - 4));
    out.AlignTo(2);
}

}  // namespace

Bytes WavFile(const WavSound& sound) {
    const int block = sound.channels * sound.bits / 8;
    ByteWriter out;
    size_t riff = 0, chunk = 0;
    BeginChunk(out, "RIFF", riff);
    out.Text("WAVE");

    BeginChunk(out, "fmt ", chunk);
    out.Int16(1);  // PCM
    out.Int16(sound.channels);
    out.Int32(sound.rate);
    out.Int32(static_cast<int64_t>(sound.rate) * block);
    out.Int16(block);
    out.Int16(sound.bits);
    EndChunk(out, chunk);

    BeginChunk(out, "data", chunk);
    // Each sample takes bits / 8 bytes, low byte first, so that 24-bit files can be written too.
    for (int32_t sample : sound.samples)
        for (int byte = 0; byte < sound.bits / 8; ++byte) out.Int8(sample >> (8 * byte));
    EndChunk(out, chunk);

    if (sound.loop_start >= 0) {
        BeginChunk(out, "cue ", chunk);
        out.Int32(1);  // one cue point
        out.Int32(1);  // its id
        out.Int32(sound.loop_start);
        out.Text("data");
        out.Int32(0);  // chunk start
        out.Int32(0);  // block start
        out.Int32(sound.loop_start);
        EndChunk(out, chunk);
        if (sound.loop_length > 0) {
            size_t label = 0;
            BeginChunk(out, "LIST", chunk);
            out.Text("adtl");
            BeginChunk(out, "ltxt", label);
            out.Int32(1);  // the cue point it labels
            out.Int32(sound.loop_length);
            out.Text("mark");
            for (int i = 0; i < 4; ++i) out.Int16(0);  // country, language, dialect, code page
            EndChunk(out, label);
            EndChunk(out, chunk);
        }
    }
    EndChunk(out, riff);
    return out.bytes;
}

}  // namespace kit
