// The commands that report on the host and its files: quit, maps, mods (games), mapname and status.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "client/connection.h"
#include "client/key_events.h"
#include "core/cmd.h"
#include "core/console.h"
#include "core/cvar.h"
#include "core/errors.h"
#include "core/host_state.h"
#include "core/name_lists.h"
#include "core/numbers.h"
#include "host/build_info.h"
#include "host/host.h"
#include "net/drivers.h"
#include "net/net.h"
#include "scene/client_state.h"
#include "server/clients.h"
#include "server/level_spawn.h"
#include "server/server.h"
#include "ui/quit_menu.h"
#include "vm/edict.h"

namespace {

// Rows in the table that PrintAddresses keeps on its stack; the count it loops over must not
// exceed this.
constexpr int MAX_STATUS_ADDRESSES = 32;

// Away from the console a client asks first; at the console, or on a dedicated server, it quits at once.
void Host_Quit_f() {
    if (key_dest != KEYDEST_CONSOLE && !host_dedicated) {
        M_MenuQuit_f();
        return;
    }
    // The client leaves before its server stops. Sys_Quit then unwinds to Sys_Main as SysQuit,
    // which runs Host_Shutdown and ends the process.
    CL_Disconnect();
    Host_ShutdownServer(false);
    Sys_Quit();
}

// count_format must take exactly one int. A null list counts as empty and prints the text in none,
// which goes through %s and is not read as a format itself.
void PrintList(const filelist_t* list, const char* count_format, const char* none) {
    int count = 0;
    for (; list; list = list->next, ++count) Con_SafePrintf("   %s\n", list->name);
    if (count)
        Con_SafePrintf(count_format, count);
    else
        Con_SafePrintf("%s", none);
}

void Host_Maps_f() {
    PrintList(extralevels, "%i map(s)\n", "no maps found\n");
}

void Host_Mods_f() {
    PrintList(modlist, "%i mod(s)\n", "no mods found\n");
}

void Host_Mapname_f() {
    // The local server is asked first, because the player who hosts a game is connected as a
    // client too.
    if (sv.active)
        Con_Printf("\"mapname\" is \"%s\"\n", sv.name);
    else if (cls.state == CONNSTATE_CONNECTED)
        Con_Printf("\"mapname\" is \"%s\"\n", cl.mapname);
    else
        Con_Printf("no map loaded\n");
}

// The lines of `status` go to the console, or to the client that asked.
[[gnu::format(printf, 1, 2)]] void StatusLine(const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    // A line longer than 1023 characters is cut, and still ends in a zero. The finished text is
    // passed on through "%s", so a percent sign in a player's name is not formatted a second time.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (cmd_source == CMDSRC_CLIENT)
        SV_PrintToClient("%s", text);
    else
        Con_Printf("%s", text);
}

void PrintAddresses() {
    char addresses[MAX_STATUS_ADDRESSES][NET_NAMELEN];
    const int count = NET_QueryAddresses(addresses);
    // A leading bracket marks an IPv6 address. Both labels fill nine columns, so the addresses
    // line up.
    for (int i = 0; i < count; ++i)
        StatusLine(addresses[i][0] == '[' ? "ipv6:    %s\n" : "tcp/ip:  %s\n", addresses[i]);
    if (my_ipv4_address[0]) StatusLine("tcp/ip:  %s\n", my_ipv4_address);
    if (my_ipv6_address[0]) StatusLine("ipv6:    %s\n", my_ipv6_address);
    if (my_ipx_address[0]) StatusLine("ipx:     %s\n", my_ipx_address);
}

void PrintSlot(int number, const svclient_t& client) {
    // A client without a connection is a bot and shows a time of zero. For 3725 seconds the line
    // reads 1:02:05: 3725 / 3600 is 1, 3725 / 60 % 60 is 2, and 3725 % 60 is 5.
    const int seconds = client.connection ? FloatToInt<int>(net_clock - client.connection->openedTime) : 0;
    StatusLine("#%-2u %-16.16s  %3i  %2i:%02i:%02i\n", static_cast<unsigned>(number), client.name,
               FloatToInt<int>(ED_Float(client.edict, FIELD_FRAGS)), seconds / 3600, seconds / 60 % 60, seconds % 60);
    // Players see one another's addresses only in part.
    const char* address = !client.connection            ? "botclient"
                          : cmd_source == CMDSRC_CLIENT ? client.connection->maskedAddressText
                                                        : client.connection->addressText;
    StatusLine("   %s\n", address);
}

void Host_Status_f() {
    // Without a server here there are no slots to list, so the request goes to the remote one.
    // There it arrives with CMDSRC_CLIENT, and StatusLine sends the answer back to the client that
    // asked.
    if (cmd_source == CMDSRC_LOCAL && !sv.active) {
        Cmd_ForwardToServer();
        return;
    }
    StatusLine("host:    %s\n", Cvar_VariableString("hostname"));
    StatusLine("version: %s\n", build_program);
    PrintAddresses();
    StatusLine("map:     %s\n", sv.name);
    StatusLine("players: %i active (%i max)\n\n", net_client_count, svs.maxclients);
    // Slot 0 is shown as #1. Inactive slots are skipped but keep their number, so the list can
    // have gaps.
    for (int i = 0; i < svs.maxclients; ++i)
        if (svs.clients[i].active) PrintSlot(i + 1, svs.clients[i]);
}

}  // namespace

void Host_InitInfoCommands() {
    Cmd_AddCommand("maps", Host_Maps_f);
    Cmd_AddCommand("mods", Host_Mods_f);
    Cmd_AddCommand("games", Host_Mods_f);
    Cmd_AddCommand("mapname", Host_Mapname_f);
    Cmd_AddCommand("randmap", Host_Randmap_f);
    // The extra argument admits the `status` that a client forwards; the other commands here are
    // registered without it.
    Cmd_AddCommand("status", Host_Status_f, CMDSRC_CLIENT);
    Cmd_AddCommand("quit", Host_Quit_f);
}
