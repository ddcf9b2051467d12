// What each datagram tells the player about itself: the damage taken and where from, the forced view angle, the
// estimated pitch of the ground ahead, and for classic clients the svc_clientdata status record.
#pragma once

#include <cstdint>

struct edict_t;
struct sizebuf_t;
struct svclient_t;

// The damage record, the ideal pitch of `current_player` and a forced angle, each when due.
void SV_WriteDamage(edict_t* ed, sizebuf_t* msg);
// The svc_clientdata record of the client's edict.
void SV_WriteClientData(svclient_t* client, sizebuf_t* msg);

// The weapon model's precache index, 0 beyond the client's model limit.
int SV_WeaponModelIndex(const svclient_t* client);
// `items`, with `items2` above bit 23 when the program has that field, else the server flags above bit 28.
int32_t SV_ItemsWord(edict_t* ed);
