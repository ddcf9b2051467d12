#include "client/local_server.h"

#include "server/server.h"

bool CL_LocalServerActive() {
    return sv.active != 0;
}
