/*
 * Fills every hook with a callable default, so menu code calls through `menu_hooks` without null
 * checks; until replaced, questions are answered no and the demo loop reads as stopped.
 */
#include "ui/menu_hooks.h"

namespace {

bool No() {
    return false;
}

int OneSlot() {
    return 1;
}

int Stopped() {
    return -1;
}

bool AnswerNo(const char*, double) {
    return false;
}

void Nothing() {}

void IgnorePosition(int) {}

}  // namespace

menuhooks_t menu_hooks = {
    .ServerActive = No,
    .MaxClients = OneSlot,
    .Intermission = No,
    .DemoLoopPosition = Stopped,
    .SetDemoLoopPosition = IgnorePosition,
    .NextDemo = Nothing,
    .StartDemos = No,
    .ModalMessage = AnswerNo,
    .ShowLoadingPlaque = Nothing,
    .Disconnect = Nothing,
    .ShutdownServer = Nothing,
};
