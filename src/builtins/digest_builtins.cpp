// randomvec, uri_escape, uri_unescape, crc16, digest_hex and setattachment.
#include "builtins/digest_builtins.h"

#include <cstdint>
#include <cstring>

#include "builtins/args.h"
#include "builtins/var_string.h"
#include "core/console.h"
#include "core/crc.h"
#include "core/md4.h"
#include "core/random.h"
#include "vm/vm_strings.h"

namespace {

constexpr char hex_digits[] = "0123456789ABCDEF";
// One escape step writes up to three characters. The last can start at 1019 and end at 1022, where
// the terminator goes, so an escape is never cut in half. Unescaping writes one character a step
// and so can stop later, at the same final index.
constexpr int ESCAPE_STOP = 1020;
constexpr int UNESCAPE_STOP = 1022;

bool IsUnreserved(uint8_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_';
}

int HexValue(uint8_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Folding lowers only ASCII capitals before they enter the checksum, so that texts differing just
// in that case get the same value.
uint16_t Crc16(const char* text, bool fold) {
    uint16_t crc;
    CRC_Init(&crc);
    for (const char* p = text; *p; ++p) {
        uint8_t c = static_cast<uint8_t>(*p);
        if (fold && c >= 'A' && c <= 'Z') c = static_cast<uint8_t>(c + ('a' - 'A'));
        CRC_ProcessByte(&crc, c);
    }
    return CRC_Value(crc);
}

// Writes two capital digits a byte, high half first, so the buffer must hold 2 * count + 1
// characters.
void ReturnHex(const uint8_t* bytes, int count) {
    char* out = PR_GetTempString();
    for (int i = 0; i < count; ++i) {
        out[2 * i] = hex_digits[bytes[i] >> 4];
        out[2 * i + 1] = hex_digits[bytes[i] & 15];
    }
    out[2 * count] = 0;
    PF_ReturnText(out);
}

// The mask leaves 0 to 32767, which maps to -1 to 1 with both ends included.
float RandomComponent() {
    return static_cast<float>((COM_Rand() & 0x7FFF) * (2.0 / 32767.0) - 1.0);
}

}  // namespace

// Draws points in the cube from -1 to 1 and rejects those on or outside the unit sphere. Scaling
// them inwards instead would favour some directions; rejection keeps the distribution even.
void PF_randomvec() {
    vec3_t v;
    do {
        v[0] = RandomComponent();
        v[1] = RandomComponent();
        v[2] = RandomComponent();
    } while (DotProduct(v, v) >= 1);
    PF_ReturnVector(v);
}

// Works byte by byte, so a space becomes %20 and a multi-byte character becomes one escape for
// each byte.
void PF_uri_escape() {
    const char* in = PF_String(0);
    char* out = PR_GetTempString();
    int used = 0;
    for (; *in && used < ESCAPE_STOP; ++in) {
        const uint8_t c = static_cast<uint8_t>(*in);
        if (IsUnreserved(c)) {
            out[used++] = static_cast<char>(c);
        } else {
            out[used++] = '%';
            out[used++] = hex_digits[c >> 4];
            out[used++] = hex_digits[c & 15];
        }
    }
    out[used] = 0;
    PF_ReturnText(out);
}

void PF_uri_unescape() {
    const uint8_t* in = reinterpret_cast<const uint8_t*>(PF_String(0));
    char* out = PR_GetTempString();
    int used = 0;
    while (*in && used < UNESCAPE_STOP) {
        // The second digit is read only if the first was valid, so a text ending in "%" or "%4" is
        // not read past its terminator. Such broken escapes are copied as they stand.
        const int high = in[0] == '%' ? HexValue(in[1]) : -1;
        const int low = high >= 0 ? HexValue(in[2]) : -1;
        if (low >= 0) {
            out[used++] = static_cast<char>(high * 16 + low);
            in += 3;
        } else {
            out[used++] = static_cast<char>(*in++);
        }
    }
    out[used] = 0;
    PF_ReturnText(out);
}

// A non-zero first argument ignores ASCII case; the text is built from the arguments after it.
void PF_crc16() {
    const bool fold = PF_FloatToInt(0) != 0;
    PF_ReturnFloat(Crc16(PF_VarString(1), fold));
}

void PF_digest_hex() {
    const char* digest = PF_String(0);
    const char* data = PF_VarString(1);
    if (std::strcmp(digest, "CRC16") == 0) {
        const uint16_t crc = Crc16(data, false);
        // The low byte comes first whatever the machine's byte order: a checksum of 0x1234 is
        // returned as "3412".
        const uint8_t bytes[2] = {static_cast<uint8_t>(crc & 0xFF), static_cast<uint8_t>(crc >> 8)};
        ReturnHex(bytes, 2);
    } else if (std::strcmp(digest, "MD4") == 0) {
        uint8_t bytes[16];
        COM_MD4Digest(bytes, data, std::strlen(data));
        ReturnHex(bytes, 16);
    } else {
        Con_Printf("PF_digest_hex: Unsupported digest %s\n", digest);
        PF_ReturnStringIndex(0);
    }
}

// No tag name is looked up here: a non-empty one only gives a warning, and the index stored is 0.
// Each field is written only if its offset is not negative.
void PF_setattachment() {
    edict_t* ed = PF_Edict(0);
    const int32_t tagentity = EDICT_TO_PROG(PF_Edict(1));
    const char* tagname = PF_String(2);
    if (*tagname) Con_DWarning("PF_setattachment: tag %s not found\n", tagname);
    const kcenginefields_t& fields = pr_current_vm->fields;
    if (fields.tag_entity >= 0) ED_Int(ed, fields.tag_entity) = tagentity;
    if (fields.tag_index >= 0) ED_Float(ed, fields.tag_index) = 0;
}
