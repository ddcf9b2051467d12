/*
 * Answers the client's questions about the built-in server straight from its global record sv.
 */
#include "client/local_server.h"

#include "server/server.h"

bool CL_LocalServerActive() {
    return sv.active != 0;
}

kcvm_t* CL_LocalServerVM() {
    return &sv.kcvm;
}
