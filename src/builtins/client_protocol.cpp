// The client's side of the protocol question, apart from the server's records that share names with the client's.
#include "builtins/extensions.h"
#include "scene/client_state.h"

extprotocol_t PR_ClientProtocol() {
    if (cls.state != CONNSTATE_CONNECTED) return {0, 0, 0};
    return {cl.protocol, cl.extensions1, cl.extensions2};
}
