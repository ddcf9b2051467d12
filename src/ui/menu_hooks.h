// What the menus need from the layers above them: the local server, the demo loop, the screen's question box and
// loading plaque, and ending a game. host/ fills these in at start-up; each has a do-nothing default,
// so that the menus run alone in their tests.
#pragma once

struct menuhooks_t {
    bool (*ServerActive)();  // a local server runs a level
    int (*MaxClients)();     // the local server's client slots
    bool (*Intermission)();  // the client shows an intermission

    int (*DemoLoopPosition)();  // the attract loop's next demo, -1 when it is stopped
    void (*SetDemoLoopPosition)(int position);
    void (*NextDemo)();
    bool (*StartDemos)();  // cl_startdemos is not 0

    // Asks a yes-or-no question on the screen and waits for the answer; a timeout of 0 waits for ever.
    bool (*ModalMessage)(const char* text, double timeout);
    void (*ShowLoadingPlaque)();

    void (*Disconnect)();      // the client leaves its server or demo
    void (*ShutdownServer)();  // the local server ends its level
};

extern menuhooks_t menu_hooks;
