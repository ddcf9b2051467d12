/*
 * Handles player commands in two passes through the same functions. A command from the local
 * console updates the player's own settings where there are any and is forwarded to the server;
 * one received from a client acts on current_client and current_player. Name, colour and pause
 * changes only set pending flags, which SV_WritePendingPlayerUpdates later turns into messages in
 * sv.shared_reliable. Chat and pause notices are formatted into a fixed buffer and printed
 * directly to each suitable receiver.
 */
#include "server/player_commands.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/cmd.h"
#include "core/console.h"
#include "core/cvar.h"
#include "core/host_cvars.h"
#include "core/host_state.h"
#include "core/message.h"
#include "core/protocol.h"
#include "core/strings.h"
#include "net/net.h"
#include "platform/system.h"
#include "server/clients.h"
#include "server/hooks.h"
#include "server/server.h"
#include "vm/edict.h"
#include "vm/interpreter.h"
#include "vm/kcvm.h"
#include "vm/vm_strings.h"

namespace {

// Includes the terminator, so a line holds at most 255 characters, its newline among them.
constexpr size_t CHAT_SIZE = 256;
constexpr size_t NAME_LENGTH = 15;

void ForwardWhenConnected() {
    if (server_hooks.LocalClientConnected()) Cmd_ForwardToServer();
}

// Chat and notices skip a receiver whose reliable message is already half full, so that a flood of them cannot
// overflow it and drop that player.
bool HasRoomForChat(const svclient_t* client) {
    return client->reliable.cursize <= client->reliable.maxsize / 2;
}

// SV_PrintToClient takes its receiver from current_client, so that is swapped for the call.
// Without the restore, the rest of the command would act for the receiver instead of the sender.
// The line goes through "%s" because players may type percent signs.
void PrintToRoomyClient(svclient_t* client, const char* line) {
    if (!HasRoomForChat(client)) return;
    svclient_t* const saved = current_client;
    current_client = client;
    SV_PrintToClient("%s", line);
    current_client = saved;
}

// Ends the chat line: a line that filled the buffer ends with a newline in place of its last character; any other
// loses its trailing line ends (and one closing quote when the text was quoted) and gains one newline.
void EndChatLine(char* line, bool quoted) {
    // The buffer must be CHAT_SIZE bytes. A 255-character line has no room to grow, so its last
    // character is replaced; a shorter one has at most 254, leaving space for the newline and
    // terminator.
    size_t length = std::strlen(line);
    if (length >= CHAT_SIZE - 1) {
        line[CHAT_SIZE - 2] = '\n';
        line[CHAT_SIZE - 1] = 0;
        return;
    }
    while (length > 0 && (line[length - 1] == '\r' || line[length - 1] == '\n')) line[--length] = 0;
    // Comes after the line ends are stripped, since they would hide the quote. Typing "hello" in
    // quotes arrives here as hello" and leaves as hello plus a newline.
    if (quoted && length > 0 && line[length - 1] == '"') line[--length] = 0;
    line[length] = '\n';
    line[length + 1] = 0;
}

// The command's text with a leading quote skipped; whether there was one.
const char* ChatText(bool* quoted) {
    const char* text = Cmd_Args();
    *quoted = text[0] == '"';
    return *quoted ? text + 1 : text;
}

void PrintToSystem(const char* text) {
    char safe[CHAT_SIZE];
    COM_TerminalSafe(text, safe, sizeof safe);
    Sys_Printf("%s", safe);
}

// A listen server or client forwards what its console types. A dedicated server has no player to
// speak as, so it uses the host name, and team chat becomes chat to everybody.
void Host_Say(bool team_only) {
    const bool from_server = cmd_source == CMDSRC_LOCAL;
    if (from_server) {
        if (!host_dedicated) {
            Cmd_ForwardToServer();
            return;
        }
        team_only = false;
    }
    if (Cmd_Argc() < 2) return;
    bool quoted;
    const char* text = ChatText(&quoted);
    char line[CHAT_SIZE];
    if (from_server)
        std::snprintf(line, sizeof line, "\001<%s> %s", hostname.string, text);
    else
        std::snprintf(line, sizeof line, "\001%s: %s", current_client->name, text);
    EndChatLine(line, quoted);

    // There is no current player when the server speaks; the 0 is never compared because team_only
    // is off by then.
    const float team = from_server ? 0 : ED_Float(current_player, FIELD_TEAM);
    for (int i = 0; i < svs.maxclients; ++i) {
        svclient_t* client = &svs.clients[i];
        if (!client->active || !client->spawned) continue;
        // With teamplay off, say_team reaches the same players as say.
        if (teamplay.value != 0 && team_only && ED_Float(client->edict, FIELD_TEAM) != team) continue;
        PrintToRoomyClient(client, line);
    }
    // Skips the leading \001 byte, which belongs to the line sent to clients.
    if (host_dedicated) PrintToSystem(line + 1);
}

// Top and bottom from the arguments, each 0-13.
int ColourByte() {
    // Masked to 0-15 first, then limited to 13. "color 4 12" gives 4 * 16 + 12 = 76; a lone "color
    // 14" sets both halves to 13 and gives 221; 16 wraps to 0.
    const int top = std::atoi(Cmd_Arg(1)) & 15;
    const int bottom = (Cmd_Argc() > 2 ? std::atoi(Cmd_Arg(2)) : std::atoi(Cmd_Arg(1))) & 15;
    return (top > 13 ? 13 : top) * 16 + (bottom > 13 ? 13 : bottom);
}

}  // namespace

void SV_InitPlayerCommands() {
    Cmd_AddCommand("name", Host_Name_f, CMDSRC_CLIENT);
    Cmd_AddCommand("say", Host_Say_f, CMDSRC_CLIENT);
    Cmd_AddCommand("say_team", Host_SayTeam_f, CMDSRC_CLIENT);
    Cmd_AddCommand("tell", Host_Tell_f, CMDSRC_CLIENT);
    Cmd_AddCommand("color", Host_Color_f, CMDSRC_CLIENT);
    Cmd_AddCommand("kill", Host_Kill_f, CMDSRC_CLIENT);
    Cmd_AddCommand("pause", Host_Pause_f, CMDSRC_CLIENT);
}

// The current values are read here, so a name changed twice between calls goes out once with its
// latest text. The slot index tells clients which player is meant, and clearing the flags prevents
// a resend on the next call.
void SV_WritePendingPlayerUpdates() {
    for (int i = 0; i < svs.maxclients; ++i) {
        svclient_t* client = &svs.clients[i];
        if (client->name_pending) {
            MSG_WriteByte(&sv.shared_reliable, svc_updatename);
            MSG_WriteByte(&sv.shared_reliable, i);
            MSG_WriteString(&sv.shared_reliable, client->name);
        }
        if (client->colors_pending) {
            MSG_WriteByte(&sv.shared_reliable, svc_updatecolors);
            MSG_WriteByte(&sv.shared_reliable, i);
            MSG_WriteByte(&sv.shared_reliable, client->colors);
        }
        client->name_pending = client->colors_pending = 0;
    }
    if (sv.pause_pending) {
        MSG_WriteByte(&sv.shared_reliable, svc_setpause);
        MSG_WriteByte(&sv.shared_reliable, sv.paused ? 1 : 0);
        sv.pause_pending = 0;
    }
}

void Host_Name_f() {
    if (Cmd_Argc() == 1) {
        Con_Printf("\"name\" is \"%s\"\n", Cvar_VariableString("_cl_name"));
        return;
    }
    char name[32];
    // Several words are taken as one name: name Big Bob yields "Big Bob" without quotes.
    std::snprintf(name, sizeof name, "%s", Cmd_Argc() == 2 ? Cmd_Arg(1) : Cmd_Args());
    // Cuts longer names to 15 characters; a shorter one already ends earlier and is unaffected.
    name[NAME_LENGTH] = 0;

    if (cmd_source == CMDSRC_LOCAL) {
        // Setting the same name again is not sent to the server.
        if (std::strcmp(Cvar_VariableString("_cl_name"), name) == 0) return;
        Cvar_Set("_cl_name", name);
        ForwardWhenConnected();
        return;
    }
    svclient_t* client = current_client;
    // The first name given to a fresh slot, empty or "unconnected", is not reported as a rename.
    if (client->name[0] && std::strcmp(client->name, "unconnected") != 0 && std::strcmp(client->name, name) != 0) {
        char old_name[sizeof client->name], new_name[sizeof name];
        COM_TerminalSafe(client->name, old_name, sizeof old_name);
        COM_TerminalSafe(name, new_name, sizeof new_name);
        Con_Printf("%s renamed to %s\n", old_name, new_name);
    }
    std::snprintf(client->name, sizeof client->name, "%s", name);
    // Registers the client's own buffer, already updated above, and not the local array, which
    // ends with this call.
    ED_Int(current_player, FIELD_NETNAME) = PR_RegisterEngineString(client->name);
    client->name_pending = 1;
}

void Host_Say_f() {
    Host_Say(false);
}

void Host_SayTeam_f() {
    Host_Say(true);
}

void Host_Tell_f() {
    if (cmd_source == CMDSRC_LOCAL) {
        Cmd_ForwardToServer();
        return;
    }
    if (Cmd_Argc() < 3) return;
    bool quoted;
    const char* text = ChatText(&quoted);
    char line[CHAT_SIZE];
    std::snprintf(line, sizeof line, "%s: %s", current_client->name, text);
    EndChatLine(line, quoted);
    // Names are compared without regard to case and the first match ends the search, even when
    // that player's buffer is too full to take the line.
    for (int i = 0; i < svs.maxclients; ++i) {
        svclient_t* client = &svs.clients[i];
        if (!client->active || !client->spawned || strcasecmp(client->name, Cmd_Arg(1)) != 0) continue;
        PrintToRoomyClient(client, line);
        break;
    }
}

void Host_Color_f() {
    if (Cmd_Argc() == 1) {
        // The cvar packs both colours into one number: 76 prints as "4 12".
        const int colour = static_cast<int>(Cvar_VariableValue("_cl_color"));
        Con_Printf("\"color\" is \"%i %i\"\n", colour >> 4, colour & 15);
        Con_Printf("color <0-13> [0-13]\n");
        return;
    }
    const int colour = ColourByte();
    if (cmd_source == CMDSRC_LOCAL) {
        Cvar_SetValue("_cl_color", static_cast<float>(colour));
        ForwardWhenConnected();
        return;
    }
    current_client->colors = colour;
    // The team follows the bottom colour plus one, so teams run from 1 to 14 and a bottom colour
    // of 4 means team 5.
    ED_Float(current_player, FIELD_TEAM) = static_cast<float>((colour & 15) + 1);
    current_client->colors_pending = 1;
}

void Host_Kill_f() {
    if (cmd_source == CMDSRC_LOCAL) {
        Cmd_ForwardToServer();
        return;
    }
    if (ED_Float(current_player, FIELD_HEALTH) <= 0) {
        SV_PrintToClient("Can't suicide -- already dead!\n");
        return;
    }
    // The program's globals may still hold values from an earlier call, so time and self are set
    // before the kill function runs.
    pr_globals[GLOBAL_TIME].f = static_cast<float>(sv.kcvm.time);
    pr_globals[GLOBAL_SELF].i = EDICT_TO_PROG(current_player);
    if (pr_globals[GLOBAL_CLIENTKILL].i) PR_ExecuteProgram(pr_globals[GLOBAL_CLIENTKILL].i);
}

void Host_Pause_f() {
    // Demo playback gets the first say; when the hook handles the toggle, nothing reaches the
    // server.
    if (server_hooks.ToggleDemoPause()) return;
    if (cmd_source == CMDSRC_LOCAL) {
        Cmd_ForwardToServer();
        return;
    }
    if (pausable.value == 0) {
        SV_PrintToClient("Pause not allowed.\n");
        return;
    }
    sv.paused = !sv.paused;
    const char* name = PR_GetString(ED_Int(current_player, FIELD_NETNAME));
    for (int i = 0; i < svs.maxclients; ++i) {
        svclient_t* client = &svs.clients[i];
        // Unlike chat, the notice also goes to active clients that have not spawned yet.
        if (!client->active) continue;
        char notice[CHAT_SIZE];
        std::snprintf(notice, sizeof notice, sv.paused ? "%s paused the game\n" : "%s unpaused the game\n", name);
        PrintToRoomyClient(client, notice);
    }
    // The notice is just text; the state itself reaches clients through
    // SV_WritePendingPlayerUpdates.
    sv.pause_pending = 1;
}
