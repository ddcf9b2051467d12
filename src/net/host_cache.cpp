/*
 * Runs the server search and the timed procedures that drive it. NET_Slist_f only resets the
 * search state and queues two procedures; NET_Poll must then be called repeatedly to run them. One
 * asks the drivers to send queries, the other collects replies, prints new rows and ends the
 * search after a quiet spell. Found servers go into a fixed cache through NET_AddHostCacheEntry.
 */
#include "core/console.h"
#include "net/drivers.h"
#include "net/net.h"
#include "platform/clock.h"

hostcacheentry_t net_host_cache[HOSTCACHESIZE];
unsigned net_host_cache_count;

bool slist_in_progress;
bool slist_silent;
int slist_scope;
// Index of the first cache row not yet printed, so that each poll prints only what is new.
int slist_last_shown;
unsigned slist_generation;

namespace {

// Kept sorted by due time, earliest first; NET_Poll and NET_SleepUntilPoll look only at the head.
pollprocedure_t* net_poll_list;
double slist_start_time;
double slist_active_time;

void NET_SlistSendPoll(void*);
void NET_SlistPoll(void*);

// These records are themselves the list nodes, so each can be queued only once at a time; queueing
// it again while linked would break the chain.
pollprocedure_t slist_send_procedure = {nullptr, 0.0, NET_SlistSendPoll, nullptr};
pollprocedure_t slist_poll_procedure = {nullptr, 0.0, NET_SlistPoll, nullptr};

// The loopback driver takes part only in searches from the console or a connect.
bool SearchesWith(int driver) {
    return net_driver_table[driver].initialized && (driver != NETDRIVER_LOOPBACK || slist_scope == 0);
}

void NET_SlistSendPoll(void*) {
    for (int i = 0; i < NET_DRIVER_COUNT; ++i) {
        if (!SearchesWith(i)) continue;
        net_current_driver = i;
        // What a driver sends keeps the search open as long as what it hears does.
        if (net_driver_table[i].SearchForHosts(true)) slist_active_time = Sys_DoubleTime();
    }
    // The first round runs right after the start and queues another 0.75 s later; that one is past
    // the 0.5 s limit and queues no more, so a search normally sends twice.
    if (Sys_DoubleTime() - slist_start_time < 0.5) NET_SchedulePollProcedure(&slist_send_procedure, 0.75);
}

void NET_SlistPoll(void*) {
    for (int i = 0; i < NET_DRIVER_COUNT; ++i) {
        if (!SearchesWith(i)) continue;
        net_current_driver = i;
        if (net_driver_table[i].SearchForHosts(false)) slist_active_time = Sys_DoubleTime();
    }
    if (!slist_silent) NET_PrintSlistRows();
    // Any driver activity restarts the 1.5 s of quiet needed to end the search.
    if (Sys_DoubleTime() - slist_active_time < 1.5) {
        NET_SchedulePollProcedure(&slist_poll_procedure, 0.1);
        return;
    }
    if (!slist_silent) {
        if (net_host_cache_count)
            Con_Printf("== end list ==\n\n");
        else
            Con_Printf("No Korva servers found.\n\n");
    }
    // Back to the defaults, so that the next search prints its rows and includes loopback unless
    // its caller sets otherwise.
    slist_in_progress = false;
    slist_silent = false;
    slist_scope = 0;
}

}  // namespace

void NET_SchedulePollProcedure(pollprocedure_t* proc, double delay) {
    proc->dueTime = Sys_DoubleTime() + delay;
    // Stops at the first entry not due earlier, so among equal due times the newest runs first.
    pollprocedure_t** link = &net_poll_list;
    while (*link && (*link)->dueTime < proc->dueTime) link = &(*link)->next;
    proc->next = *link;
    *link = proc;
}

// Takes the time once for the whole pass, so a procedure that requeues itself with a delay such as
// 0.1 s waits for a later call instead of looping here.
void NET_Poll() {
    net_clock = Sys_DoubleTime();
    while (net_poll_list && net_poll_list->dueTime <= net_clock) {
        pollprocedure_t* proc = net_poll_list;
        // Unlinked before it is called, because the procedure may queue the same record again.
        net_poll_list = proc->next;
        proc->next = nullptr;
        proc->procedure(proc->argument);
    }
}

// Sleeps until the next procedure is due, but at most 0.1 s: a wait of 3 s gives 100 ms, and one
// under 1 ms returns at once.
void NET_SleepUntilPoll() {
    if (!net_poll_list) return;
    const double wait = net_poll_list->dueTime - Sys_DoubleTime();
    if (wait * 1000 >= 1) Sys_Sleep(static_cast<int>((wait < 0.1 ? wait : 0.1) * 1000));
}

void NET_Slist_f() {
    if (slist_in_progress) return;
    if (!slist_silent) {
        Con_Printf("Looking for Korva servers...\n");
        Con_Printf("Server          Map             Users\n");
        Con_Printf("--------------- --------------- -----\n");
        slist_last_shown = 0;
    }
    slist_in_progress = true;
    slist_generation++;
    slist_start_time = slist_active_time = Sys_DoubleTime();
    NET_SchedulePollProcedure(&slist_send_procedure, 0.0);
    NET_SchedulePollProcedure(&slist_poll_procedure, 0.1);
    net_host_cache_count = 0;
}

void NET_PrintSlistRows() {
    for (unsigned i = static_cast<unsigned>(slist_last_shown); i < net_host_cache_count; ++i) {
        const hostcacheentry_t& entry = net_host_cache[i];
        // Without a player limit there are no counts to show, so the row ends after the map.
        if (entry.maxUsers)
            Con_Printf("%-15.15s %-15.15s %2u/%2u\n", entry.name, entry.map, static_cast<unsigned>(entry.users),
                       static_cast<unsigned>(entry.maxUsers));
        else
            Con_Printf("%-15.15s %-15.15s\n", entry.name, entry.map);
    }
    slist_last_shown = static_cast<int>(net_host_cache_count);
}

// Returns null when the cache is full. The entry counts as soon as it is handed out, so the caller
// must fill it before the next rows are printed.
hostcacheentry_t* NET_AddHostCacheEntry() {
    if (net_host_cache_count >= HOSTCACHESIZE) return nullptr;
    hostcacheentry_t* entry = &net_host_cache[net_host_cache_count++];
    *entry = {};
    return entry;
}
