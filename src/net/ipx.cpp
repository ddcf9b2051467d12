#include "net/ipx.h"

syssocket_t WIPX_Init() {
    return -1;
}
