// Every message reader over one received message: none may read outside it, whatever the bytes.
#include <cstdint>

#include "core/message.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // The first byte picks the protocol flags and the extension word; the rest is the message.
    const uint32_t flags = data[0] & 0x9E;
    const uint32_t pext2 = data[0] & 0x01 ? PEXT2_REPLACEMENTDELTAS : 0;
    net_message.data = const_cast<uint8_t*>(data + 1);
    net_message.maxsize = net_message.cursize = static_cast<int32_t>(size - 1);
    MSG_BeginReading();
    while (!msg_badread) {
        switch (MSG_ReadByte() & 7) {
            case 0: MSG_ReadChar(); break;
            case 1: MSG_ReadShort(); break;
            case 2: MSG_ReadLong(); break;
            case 3: MSG_ReadFloat(); break;
            case 4: MSG_ReadString(); break;
            case 5: MSG_ReadCoord(flags); break;
            case 6: MSG_ReadAngle(flags), MSG_ReadAngle16(flags); break;
            case 7: MSG_ReadEntity(pext2); break;
        }
    }
    return 0;
}
