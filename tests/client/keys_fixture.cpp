#include "keys_fixture.h"

#include "client/buttons.h"
#include "client/console_line.h"
#include "client/hooks.h"
#include "client/key_events.h"
#include "core/cmd.h"
#include "core/cmd_buffer.h"

hookcalls_t hookcalls;

namespace {

std::vector<std::string> probes;

void Record() {
    // The space is added even without arguments, which is why a bare probe is recorded as "probe
    // ".
    probes.push_back(std::string(Cmd_Arg(0)) + " " + Cmd_Args());
}

void InstallHooks() {
    hookcalls = hookcalls_t{};
    client_hooks.ToggleMenu = [] { hookcalls.togglemenu++; };
    client_hooks.MenuMain = [] { hookcalls.menumain++; };
    client_hooks.ToggleFullscreen = [] { hookcalls.fullscreen++; };
    client_hooks.MenuKey = [](int key) { hookcalls.menukeys.push_back(key); };
    client_hooks.MenuText = [](int character) { hookcalls.menutext += static_cast<char>(character); };
    client_hooks.Connected = [] { return hookcalls.connected; };
    client_hooks.PlayingDemo = [] { return hookcalls.demo; };
    client_hooks.ConsoleForcedUp = [] { return hookcalls.forcedup; };
    client_hooks.ClipboardText = [] { return hookcalls.clipboard; };
    // The clipboard pointer comes straight from hookcalls, so there is nothing to release.
    client_hooks.FreeClipboardText = [](const char*) {};
}

}  // namespace

KeysFixture::KeysFixture() {
    userdir = scratch.path.string();
    // Only pointers are stored, so userdir is a member and must not change afterwards.
    parms.userdir = userdir.c_str();
    parms.basedir = userdir.c_str();
    host_parms = &parms;
    InstallHooks();
    Key_Init();
    CL_InitInput();
    for (const char* name : {"probe", "+probe", "-probe", "say", "say_team"}) Cmd_AddCommand(name, Record);
    // Discards the start-up text, so that a test's first Output holds only its own.
    Output();
}

std::vector<std::string> KeysFixture::Ran() {
    probes.clear();
    Cbuf_Execute();
    return probes;
}

void KeysFixture::Type(const char* text) {
    Key_TextEvent(text);
}

void KeysFixture::Press(int key) {
    Key_Event(key, 1);
}

void KeysFixture::Tap(int key) {
    Key_Event(key, 1);
    Key_Event(key, 0);
}
