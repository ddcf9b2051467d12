/*
 * Copies the message waiting in the level's multicast buffer into the outgoing buffers of its
 * receivers. SV_DispatchMulticast turns the type into a reliability, a visibility row or a single
 * slot, and SV_MulticastToClients filters the clients by mask and row. The buffer is emptied after
 * each dispatch, so a message must be written completely before the call.
 */
#include "server/multicast.h"

#include "core/errors.h"
#include "core/message.h"
#include "models/model.h"
#include "models/visibility.h"
#include "server/edict_fields.h"
#include "server/server.h"
#include "vm/kcvm.h"

namespace {

// The world is handed back too, because a leaf's number is its offset in that world's leaf list.
const bspleaf_t* LeafAt(const vec3_t& point, const model_t** world) {
    *world = sv.kcvm.worldmodel;
    if (!*world || !(*world)->nodelist) Sys_Error("Mod_PointInLeaf: bad model");
    return Mod_PointInLeaf(point, *world);
}

bool Sees(const uint8_t* row, const svclient_t& client) {
    const model_t* world;
    const bspleaf_t* leaf = LeafAt(ED_Vec(client.edict, FIELD_ORIGIN), &world);
    const int number = static_cast<int>(leaf - world->leaflist);
    if (number == 0) return true;  // outside the map everything is seen
    // Leaf 0 has no bit in the row, so leaf 11 uses bit 10: byte 1, mask 4.
    const int bit = number - 1;
    return (row[bit >> 3] & (1 << (bit & 7))) != 0;
}

void Append(sizebuf_t* to) {
    SZ_Write(to, sv.multicast_buffer.data, sv.multicast_buffer.cursize);
}

}  // namespace

void SV_MulticastToClients(bool reliable, const uint8_t* row, uint32_t mask) {
    // With no filter at all, one copy in the shared buffer serves everyone.
    if (!row && mask == 0) {
        Append(reliable ? &sv.shared_reliable : &sv.shared_datagram);
        return;
    }
    for (int i = 0; i < svs.maxclients; ++i) {
        svclient_t& client = svs.clients[i];
        if (!client.active || (mask && !(client.ext2_flags & mask))) continue;
        if (row && !Sees(row, client)) continue;
        Append(reliable ? &client.reliable : &client.unreliable);
    }
}

void SV_DispatchMulticast(int type, const vec3_t& position, int entity, uint32_t mask) {
    switch (type) {
        case 0:
        case 1: SV_MulticastToClients(false, nullptr, mask); break;
        case 3:
        case 4: SV_MulticastToClients(true, nullptr, mask); break;
        case 2:
        case 5: {
            const model_t* world;
            const bspleaf_t* leaf = LeafAt(position, &world);
            SV_MulticastToClients(type == 5, Mod_LeafVisibility(leaf, world), mask);
            break;
        }
        case 6:
        case 7:
            if (entity >= 1 && entity <= svs.maxclients && svs.clients[entity - 1].active)
                Append(type == 7 ? &svs.clients[entity - 1].reliable : &svs.clients[entity - 1].unreliable);
            break;
        case 8:
            // Kept for clients that join later. Those already present get it directly once the
            // level is running.
            Append(&sv.signon_buffer);
            if (sv.server_phase == SERVER_ACTIVE) SV_MulticastToClients(true, nullptr, mask);
            break;
        default: break;
    }
    // Unknown types and absent receivers empty the buffer too, so nothing leaks into the next
    // message.
    SZ_Clear(&sv.multicast_buffer);
}
