#include "menu_fixture.h"

#include <cstdio>
#include <map>

#include "client/hooks.h"
#include "client/key_events.h"
#include "core/cmd.h"
#include "core/cmd_buffer.h"
#include "core/filesystem.h"
#include "core/host_state.h"
#include "ui/main_menu.h"
#include "ui/menu.h"
#include "ui/menu_drawing.h"
#include "ui/menu_hooks.h"
#include "ui/save_menus.h"

menuworld_t world;

namespace {

std::string probed;
// Null except while Frame() runs, when it points at the fixture's last_frame. While it is null,
// draws are dropped and sounds go to `sounds`.
std::vector<std::string>* recording = nullptr;
std::vector<std::string> sounds;

void Probe() {
    probed += Cmd_Arg(0);
    if (Cmd_Argc() > 1) probed += std::string(" ") + Cmd_Args();
    probed += "\n";
}

void Record(const std::string& line) {
    if (recording) recording->push_back(line);
}

void RecordSound(const char* name) {
    if (recording) {
        Record(std::string("sound ") + name);
    } else {
        sounds.push_back(name);
    }
}

const menuoutput_t recorder = {
    .SetCanvas = [](int canvas) { Record("canvas " + std::to_string(canvas)); },
    .Pic = [](int x, int y,
              const char* path) { Record("pic " + std::to_string(x) + " " + std::to_string(y) + " " + path); },
    .PicWidth = [](const char*) { return 144; },
    .Character = [](int x, int y,
                    int c) { Record("char " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(c)); },
    .FadeScreen = [] { Record("fade"); },
    .ConsoleBackground = [] { Record("console"); },
    .LocalSound = RecordSound,
    .ExtraUpdate = [] {},
};

void InstallWorld() {
    // `world` outlives the fixture, so fields changed by an earlier test go back to their defaults
    // here.
    world = menuworld_t{};
    menu_hooks.ServerActive = [] { return world.server_active; };
    menu_hooks.MaxClients = [] { return world.maxclients; };
    menu_hooks.Intermission = [] { return world.intermission; };
    menu_hooks.DemoLoopPosition = [] { return world.demo_position; };
    menu_hooks.SetDemoLoopPosition = [](int position) { world.demo_position = position; };
    menu_hooks.NextDemo = [] { world.next_demos++; };
    menu_hooks.StartDemos = [] { return world.startdemos; };
    menu_hooks.ModalMessage = [](const char* text, double) {
        world.questions.push_back(text);
        return world.answer;
    };
    menu_hooks.ShowLoadingPlaque = [] { world.plaques++; };
    menu_hooks.Disconnect = [] { world.disconnects++; };
    menu_hooks.ShutdownServer = [] { world.shutdowns++; };
    client_hooks.Connected = [] { return world.connected; };
    client_hooks.PlayingDemo = [] { return world.playing_demo; };
    client_hooks.ActivateMouse = [] { world.mouse_captures++; };
    client_hooks.DeactivateMouse = [] { world.mouse_releases++; };
}

}  // namespace

MenuFixture::MenuFixture() {
    InstallWorld();
    menu_output = recorder;
    std::snprintf(com_gamedir, sizeof(com_gamedir), "%s", scratch.path.string().c_str());
    M_Init();
    for (const char* name : {"maxplayers", "deathmatch", "coop", "map", "disconnect", "load", "save", "name", "color",
                             "stopdemo", "connect", "listen"})
        Cmd_AddCommand(name, Probe);
    Output();
}

MenuFixture::~MenuFixture() {
    menu_output = menu_output_default;
}

std::string MenuFixture::Queued() {
    probed.clear();
    Cbuf_Execute();
    return probed;
}

std::vector<std::string> MenuFixture::Frame() {
    // A destructor clears the pointer because M_DrawMenu can throw SysQuit, which would skip a
    // plain assignment after it.
    struct StopRecording {
        ~StopRecording() { recording = nullptr; }
    } stop;
    last_frame.clear();
    recording = &last_frame;
    M_DrawMenu();
    return last_frame;
}

std::string MenuFixture::TextAt(int y, int x_from) const {
    // The map puts characters in order of x, whatever order they were drawn in, and a later one at
    // the same x replaces the earlier. Gaps leave no mark in the text. Code 200 becomes 72, 'H'.
    std::map<int, char> row;
    for (const std::string& line : last_frame) {
        int x = 0, line_y = 0, code = 0;
        if (std::sscanf(line.c_str(), "char %d %d %d", &x, &line_y, &code) == 3 && line_y == y && x >= x_from)
            row[x] = static_cast<char>(code >= 128 ? code - 128 : code);
    }
    std::string text;
    for (const auto& [x, c] : row) text += c;
    return text;
}

std::vector<std::string> MenuFixture::Sounds() {
    std::vector<std::string> taken;
    taken.swap(sounds);
    return taken;
}
