// The IPX LAN driver. This machine's IPX layer is not built yet, so the driver always refuses to start and the
// datagram driver runs over UDP alone.
#pragma once

#include "platform/sockets.h"

syssocket_t WIPX_Init();
