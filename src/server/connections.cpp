/*
 * Answers datagrams that arrive outside an established connection and turns connect requests into
 * client slots. SV_HandleControlPacket separates text queries from binary control packets, and
 * AnswerControl loads the latter into the shared net_message, from which the handlers read their
 * fields in order. Each answer is built in a local replybuffer_t and leaves through the socket
 * that received the request. Remote console commands are only queued when they arrive;
 * SV_RunRemoteCommands runs them later and sends their output back to whoever asked.
 */
#include "server/connections.h"

#include <cstdio>
#include <cstring>

#include "core/byte_order.h"
#include "core/cmd.h"
#include "core/cmd_buffer.h"
#include "core/console.h"
#include "core/cvar.h"
#include "core/filesystem.h"
#include "core/host_cvars.h"
#include "core/message.h"
#include "core/numbers.h"
#include "core/strings.h"
#include "core/tokens.h"
#include "net/control.h"
#include "net/datagram.h"
#include "net/drivers.h"
#include "net/net.h"
#include "server/clients.h"
#include "server/edict_fields.h"
#include "server/protocol_settings.h"
#include "server/server.h"
#include "server/server_info.h"
#include "vm/edict.h"

namespace {

constexpr int REPLY_SIZE = 8192;
constexpr double REPEAT_WINDOW = 2.0;
constexpr int CHALLENGE_LENGTH = 127;
constexpr int QUEUE_LENGTH = 16;
constexpr int COMMAND_LENGTH = 1024;

// Where an answer goes: the driver and socket the request came in on, and the sender's address. It
// is held by value, so a queued command can keep it after the packet is gone.
struct replytarget_t {
    int landriver;
    syssocket_t socket;
    netaddr_t address;
};

struct remotecommand_t {
    replytarget_t target;
    char text[COMMAND_LENGTH];
};

// AnswerRcon adds at remote_count and SV_RunRemoteCommands empties the queue; only the entries
// below remote_count are valid.
remotecommand_t remote_queue[QUEUE_LENGTH];
int remote_count;
// The receiver of redirected console output. FlushRconReply is handed nothing but text, so this
// must be set before a redirect begins.
replytarget_t rcon_target;

// msg points at the data of the same object, so a copy would still write into the original; it is
// used in place as a local. Overflow is allowed and merely marked, which Send then checks.
struct replybuffer_t {
    uint8_t data[REPLY_SIZE];
    sizebuf_t msg = {true, false, data, REPLY_SIZE, 0};
};

void Send(const replytarget_t& to, const sizebuf_t* packet) {
    // A reply that did not fit is dropped whole rather than sent cut off.
    if (packet->overflowed) return;
    Datagram_SendControl(to.landriver, to.socket, &to.address, packet);
}

// Control_Finish completes the packet that Control_Begin opened, so it comes after the last field.
// Text replies have no such header and go to Send directly.
void SendControl(const replytarget_t& to, sizebuf_t* packet) {
    Control_Finish(packet);
    Send(to, packet);
}

// Counts players and bots together; a bot is an active slot without a connection. `bots` may be
// null, and otherwise is added to, so the caller starts it at 0.
int OccupiedSlots(int* bots) {
    int count = 0;
    for (int i = 0; i < svs.maxclients; ++i) {
        if (!svs.clients[i].active) continue;
        ++count;
        if (bots && !svs.clients[i].connection) ++*bots;
    }
    return count;
}

// The player's name as it may stand inside a status line: no line breaks, no quotes.
void StatusName(const char* name, char (&out)[32]) {
    size_t n = 0;
    // The bound leaves room for the closing NUL, so at most 31 characters are kept.
    for (const char* c = name; *c && n + 1 < sizeof out; ++c)
        if (*c != '\n' && *c != '\r' && *c != '"') out[n++] = *c;
    out[n] = 0;
}

// Averages the 16 samples of the ping ring, which are in seconds: sixteen samples of 0.125 give
// 125.
int PingMilliseconds(const svclient_t* client) {
    float total = 0;
    for (const float sample : client->ping_times) total += sample;
    return FloatToInt<int32_t>(total / 16 * 1000);
}

void AppendPair(sizebuf_t* msg, const char* key, const char* value) {
    char pair[512];
    std::snprintf(pair, sizeof pair, "\\%s\\%s", key, value);
    SZ_Write(msg, pair, static_cast<int>(std::strlen(pair)));
}

void AppendInfo(sizebuf_t* msg, const char* challenge) {
    int bots = 0;
    const int clients = OccupiedSlots(&bots);
    // Only the first word of the cvar is reported; it is left in com_token.
    COM_ParseToken(com_protocolname.string);
    if (com_token[0]) AppendPair(msg, "gamename", com_token);
    AppendPair(msg, "protocol", "3");
    AppendPair(msg, "ver", SV_ENGINE_NAME);
    AppendPair(msg, "bzprotocol", va("%u", static_cast<unsigned>(server_protocol.protocol)));
    if (COM_GameList()[0]) AppendPair(msg, "modname", COM_GameList());
    if (sv.active) AppendPair(msg, "mapname", sv.name);
    if (deathmatch.string[0]) AppendPair(msg, "deathmatch", deathmatch.string);
    if (teamplay.string[0]) AppendPair(msg, "teamplay", teamplay.string);
    if (hostname.string[0]) AppendPair(msg, "hostname", hostname.string);
    AppendPair(msg, "clients", va("%u", static_cast<unsigned>(clients)));
    if (bots) AppendPair(msg, "bots", va("%u", static_cast<unsigned>(bots)));
    AppendPair(msg, "sv_maxclients", va("%i", svs.maxclients));
    // The asker's own text is returned so that it can match the reply to its query.
    if (challenge[0]) AppendPair(msg, "challenge", challenge);
}

void AppendPlayers(sizebuf_t* msg) {
    for (int i = 0; i < svs.maxclients; ++i) {
        const svclient_t& client = svs.clients[i];
        if (!client.active) continue;
        char name[32];
        StatusName(client.name, name);
        char line[128];
        // The colour byte is split into its low and high four bits: 77 is written as 13_4. Each
        // line begins with its own newline, so a player's entry separates itself from what stands
        // before it.
        std::snprintf(line, sizeof line, "\n%i %i %i_%i \"%s\"", client.frags_sent, PingMilliseconds(&client),
                      client.colors & 15, client.colors >> 4, name);
        SZ_Write(msg, line, static_cast<int>(std::strlen(line)));
    }
}

void AnswerTextQuery(const replytarget_t& from, const uint8_t* data, int length) {
    // This switch silences text queries only; the binary queries below do not look at it.
    if (sv_public.value == 0) return;
    char line[1024];
    // The datagram has no closing NUL, so the text after the four marker bytes is copied, cut to
    // 1023 characters and terminated here. The caller has made sure that length is at least 4.
    const int n = length - 4 < static_cast<int>(sizeof line) - 1 ? length - 4 : static_cast<int>(sizeof line) - 1;
    std::memcpy(line, data + 4, static_cast<size_t>(n));
    line[n] = 0;
    Cmd_TokenizeString(line);
    if (Cmd_Argc() < 1) return;
    const bool info = std::strcmp(Cmd_Arg(0), "getinfo") == 0;
    if (!info && std::strcmp(Cmd_Arg(0), "getstatus") != 0) return;
    char challenge[CHALLENGE_LENGTH + 1];
    std::snprintf(challenge, sizeof challenge, "%s", Cmd_Args());

    replybuffer_t reply;
    const uint8_t marker[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    SZ_Write(&reply.msg, marker, 4);
    const char* head = info ? "infoResponse\n" : "statusResponse";
    SZ_Write(&reply.msg, head, static_cast<int>(std::strlen(head)));
    AppendInfo(&reply.msg, challenge);
    if (!info) AppendPlayers(&reply.msg);
    Send(from, &reply.msg);
}

void AnswerServerInfo(const replytarget_t& from) {
    // A request for another game gets no answer at all.
    if (std::strcmp(MSG_ReadString(), NET_GAMENAME) != 0) return;
    const landriver_t& lan = lan_driver_table[from.landriver];
    netaddr_t own{};
    lan.GetSocketAddr(from.socket, &own);
    replybuffer_t reply;
    Control_Begin(&reply.msg, CTRL_SERVERINFO_REPLY);
    MSG_WriteString(&reply.msg, lan.AddrToString(&own, false));
    MSG_WriteString(&reply.msg, hostname.string);
    MSG_WriteString(&reply.msg, sv.name);
    // Null only skips the separate tally; bots are still part of this number.
    MSG_WriteByte(&reply.msg, OccupiedSlots(nullptr));
    MSG_WriteByte(&reply.msg, svs.maxclients);
    MSG_WriteByte(&reply.msg, NET_PROTOCOL_VERSION);
    SendControl(from, &reply.msg);
}

void AnswerPlayerInfo(const replytarget_t& from) {
    const int wanted = MSG_ReadByte();
    if (msg_badread) return;
    int seen = -1;
    for (int i = 0; i < svs.maxclients; ++i) {
        const svclient_t& client = svs.clients[i];
        // The number counts occupied slots, not slot positions: with slots 0 and 2 in use, player
        // 1 is slot 2. `seen` advances only for active slots because the first test cuts the
        // second one off. A number past the last player gets no reply.
        if (!client.active || ++seen != wanted) continue;
        replybuffer_t reply;
        Control_Begin(&reply.msg, CTRL_PLAYERINFO_REPLY);
        MSG_WriteByte(&reply.msg, wanted);
        MSG_WriteString(&reply.msg, client.name);
        MSG_WriteLong(&reply.msg, client.colors);
        MSG_WriteLong(&reply.msg, client.edict ? FloatToInt<int32_t>(ED_Float(client.edict, FIELD_FRAGS)) : 0);
        if (client.connection) {
            MSG_WriteLong(&reply.msg, FloatToInt<int32_t>(net_clock - client.connection->openedTime));
            MSG_WriteString(&reply.msg, client.connection->maskedAddressText);
        } else {
            MSG_WriteLong(&reply.msg, 0);
            MSG_WriteString(&reply.msg, "Bot");
        }
        SendControl(from, &reply.msg);
        return;
    }
}

// The asker walks the list by sending back the last name it received, starting with an empty one.
// Cvars without CVAR_SERVERINFO are passed over; an unknown name or the end of the list gives
// null.
const cvar_t* NextServerRule(const char* previous) {
    const cvar_t* var;
    if (!previous[0]) {
        var = Cvar_FindVarAfter(nullptr);
    } else {
        var = Cvar_FindVar(previous);
        if (!var) return nullptr;
        var = var->next;
    }
    while (var && !(var->flags & CVAR_SERVERINFO)) var = var->next;
    return var;
}

void AnswerRuleInfo(const replytarget_t& from) {
    char previous[256];
    std::snprintf(previous, sizeof previous, "%s", MSG_ReadString());
    replybuffer_t reply;
    Control_Begin(&reply.msg, CTRL_RULEINFO_REPLY);
    // When no rule is left the reply goes out without any fields, which tells the asker that the
    // walk is over.
    if (const cvar_t* rule = NextServerRule(previous)) {
        MSG_WriteString(&reply.msg, rule->name);
        MSG_WriteString(&reply.msg, rule->string);
    }
    SendControl(from, &reply.msg);
}

// Called by the console with the text that a remote command printed.
void FlushRconReply(const char* text) {
    // A command may have closed the socket the request came through; nothing goes out on another.
    const landriver_t& lan = lan_driver_table[rcon_target.landriver];
    if (!lan.initialized || lan.listenSocket != rcon_target.socket) return;
    replybuffer_t reply;
    Control_Begin(&reply.msg, CTRL_RCON_REPLY);
    MSG_WriteString(&reply.msg, text);
    SendControl(rcon_target, &reply.msg);
}

void ReplyRcon(const replytarget_t& to, const char* text) {
    rcon_target = to;
    replybuffer_t reply;
    Control_Begin(&reply.msg, CTRL_RCON_REPLY);
    MSG_WriteString(&reply.msg, text);
    SendControl(to, &reply.msg);
}

const char* Refusal(const char* password) {
    if (std::strcmp(password, "open sesame") == 0) return "This is not a cave.";
    if (std::strcmp(password, "please") == 0) return "Good manners, wrong password.";
    return "Your password is just WRONG dude.";
}

void AnswerRcon(const replytarget_t& from) {
    char password[256];
    std::snprintf(password, sizeof password, "%s", MSG_ReadString());
    // An empty rcon_password means the feature is off. This has to be tested before the
    // comparison, or an empty password in the request would match it.
    if (!rcon_password.string[0]) {
        ReplyRcon(from, "rcon is not enabled on this server");
        return;
    }
    if (std::strcmp(password, rcon_password.string) != 0) {
        ReplyRcon(from, Refusal(password));
        return;
    }
    const char* command = MSG_ReadString();
    // With 16 commands waiting, a further one is dropped without a reply.
    if (remote_count == QUEUE_LENGTH) return;
    remotecommand_t& queued = remote_queue[remote_count++];
    queued.target = from;
    // The text is copied into the queue, cut to 1023 characters, because net_message is cleared
    // long before the command runs.
    std::snprintf(queued.text, sizeof queued.text, "%s", command);
}

void Accept(const replytarget_t& to, int port, bool angle_hack) {
    replybuffer_t reply;
    Control_Begin(&reply.msg, CTRL_ACCEPT);
    MSG_WriteLong(&reply.msg, port);
    // The three extra bytes go only to a client whose connection uses the angle option; for others
    // the reply ends after the port.
    if (angle_hack) {
        MSG_WriteByte(&reply.msg, 1);
        MSG_WriteByte(&reply.msg, 30);
        MSG_WriteByte(&reply.msg, 0);
    }
    SendControl(to, &reply.msg);
}

void Reject(const replytarget_t& to, const char* reason) {
    replybuffer_t reply;
    Control_Begin(&reply.msg, CTRL_REJECT);
    MSG_WriteString(&reply.msg, reason);
    SendControl(to, &reply.msg);
}

// Asks the socket itself for its port, so the accept names the one that is really bound.
int ListenPort(const replytarget_t& at) {
    const landriver_t& lan = lan_driver_table[at.landriver];
    netaddr_t own{};
    lan.GetSocketAddr(at.socket, &own);
    return lan.GetSocketPort(&own);
}

// A second request from a known address: a repeat within 2 s is accepted again, a later one drops the old
// connection so that the next request starts afresh.
void AnswerKnownAddress(const replytarget_t& from, ksocket_t* known) {
    if (net_clock - known->openedTime < REPEAT_WINDOW) {
        // The first accept may have been lost, so the same answer is given again from the existing
        // connection, without taking a second slot.
        Accept(from, ListenPort(from), known->angleHack);
        return;
    }
    NET_Close(known);
    // SV_RemoveClient acts on current_client, so the slot that owns the old connection is put
    // there for the call and the earlier value restored after it.
    svclient_t* const saved = current_client;
    for (int i = 0; i < svs.maxclients; ++i) {
        if (!svs.clients[i].active || svs.clients[i].connection != known) continue;
        current_client = &svs.clients[i];
        SV_RemoveClient(false);
        break;
    }
    current_client = saved;
}

void AnswerConnect(const replytarget_t& from) {
    if (std::strcmp(MSG_ReadString(), NET_GAMENAME) != 0) return;
    const int version = MSG_ReadByte();
    if (msg_badread || version != NET_PROTOCOL_VERSION) {
        Reject(from, "Incompatible version.\n");
        return;
    }
    // This byte is optional: a request that ends before it counts as one without the option.
    int option = MSG_ReadByte();
    if (msg_badread) option = 0;
    // This comes before the search for a free slot; otherwise a repeated request would occupy
    // another one.
    if (ksocket_t* known = Datagram_FindConnection(from.landriver, &from.address)) {
        AnswerKnownAddress(from, known);
        return;
    }
    int slot = 0;
    while (slot < svs.maxclients && svs.clients[slot].active) ++slot;
    ksocket_t* sock = slot < svs.maxclients
                          ? Datagram_NewServerConnection(from.landriver, from.socket, &from.address, option == 1)
                          : nullptr;
    // The same refusal covers a full server and a connection that could not be created.
    if (!sock) {
        Reject(from, "Server is full.\n");
        return;
    }
    Accept(from, ListenPort(from), sock->angleHack);
    // The connection has to be in the slot before the call: SV_ConnectClient carries it across its
    // reset and takes a slot without one for a bot.
    svs.clients[slot].connection = sock;
    SV_ConnectClient(slot);
}

void AnswerControl(const replytarget_t& from, const uint8_t* data, int length) {
    uint32_t word;
    std::memcpy(&word, data, 4);
    // The header word is big-endian; its upper bits hold the packet type and the masked lower bits
    // the length, which must equal the number of bytes received.
    word = static_cast<uint32_t>(BigLong(static_cast<int32_t>(word)));
    if ((word & ~NETFLAG_LENGTH_MASK) != PKT_CONTROL || static_cast<int>(word & NETFLAG_LENGTH_MASK) != length) return;
    if (length > net_message.maxsize) return;
    // The handlers use the ordinary MSG_ readers, which work on net_message, so whatever it held
    // is replaced here and it is left empty at the end.
    SZ_Clear(&net_message);
    SZ_Write(&net_message, data, length);
    MSG_BeginReading();
    // Steps over the header word checked above, so that the next byte is the request kind.
    MSG_ReadLong();
    const int kind = MSG_ReadByte();
    if (msg_badread) return;
    switch (kind) {
        case CTRL_SERVERINFO: AnswerServerInfo(from); break;
        case CTRL_PLAYERINFO: AnswerPlayerInfo(from); break;
        case CTRL_RULEINFO: AnswerRuleInfo(from); break;
        case CTRL_RCON: AnswerRcon(from); break;
        case CTRL_CONNECT: AnswerConnect(from); break;
        default: break;
    }
    SZ_Clear(&net_message);
}

// The count is clamped to 1 and svs.maxclientslimit: with a limit of 16, asking for 40 sets 16 and
// says so. One player turns listening and deathmatch off, more turn both on; the listen command is
// only put in the command buffer and runs later.
void MaxPlayers_f() {
    if (Cmd_Argc() < 2) {
        Con_Printf("\"maxplayers\" is \"%d\"\n", svs.maxclients);
        return;
    }
    if (sv.active) {
        Con_Printf("maxplayers can not be changed while a server is running.\n");
        return;
    }
    int n = COM_ParseInt(Cmd_Arg(1));
    if (n < 1) n = 1;
    if (n > svs.maxclientslimit) {
        n = svs.maxclientslimit;
        Con_Printf("\"maxplayers\" set to \"%d\"\n", n);
    }
    if (n == 1 && net_listening) Cbuf_AddText("listen 0\n");
    if (n > 1 && !net_listening) Cbuf_AddText("listen 1\n");
    svs.maxclients = n;
    Cvar_Set("deathmatch", n == 1 ? "0" : "1");
}

// A command that ends in an error drops whatever was queued behind it.
struct queueguard_t {
    // Doing this in a destructor empties the queue on the normal way out and on an unwinding one
    // alike, so no command runs a second time.
    ~queueguard_t() { remote_count = 0; }
};

}  // namespace

void SV_HandleControlPacket(int landriver, syssocket_t listen, const netaddr_t* from, const uint8_t* data, int length) {
    // Both branches below read the first four bytes, so a shorter packet is ignored.
    if (length < 4) return;
    const replytarget_t target = {landriver, listen, *from};
    // Four 0xFF bytes mark a text query; everything else must pass the header check in
    // AnswerControl.
    const uint8_t text_marker[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    if (std::memcmp(data, text_marker, 4) == 0) {
        AnswerTextQuery(target, data, length);
        return;
    }
    AnswerControl(target, data, length);
}

void SV_RunRemoteCommands() {
    queueguard_t guard;
    for (int i = 0; i < remote_count; ++i) {
        // The target changes with each command, so each sender sees the output of its own.
        rcon_target = remote_queue[i].target;
        Con_BeginRedirect(FlushRconReply);
        // The command runs as if it had been entered at the server itself; the password was
        // checked before it was queued.
        Cmd_ExecuteString(remote_queue[i].text, CMDSRC_LOCAL);
        Con_EndRedirect();
    }
}

void SV_InitConnections() {
    Cmd_AddCommand("maxplayers", MaxPlayers_f);
}
