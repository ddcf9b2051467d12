// What the client's key handling needs from code that is not part of this layer: the menus above it, and the
// connection, screen, window, sound and mouse state that the key code reads or switches. host/ fills these in at
// start-up; each has a do-nothing default, so that the key code runs alone in its tests.
#pragma once

struct clienthooks_t {
    // Menus.
    void (*MenuKey)(int key);                   // a key press for the open menu
    void (*MenuText)(int character);            // a typed character for the open menu
    void (*ToggleMenu)();                       // open the main menu, or close the open one
    void (*MenuMain)();                         // open the main menu
    bool (*MenuWantsText)();                    // the open menu's current row takes typed text
    void (*ConnectFailed)(const char* reason);  // a connect failed; the menu that started it may reopen

    // Connection and screen state.
    bool (*Connected)();                    // connected to a server, or playing a demo back
    bool (*PlayingDemo)();                  // a demo is playing back
    bool (*ConsoleForcedUp)();              // the console covers the screen because no game is shown
    float (*ConsoleHeight)();               // the console's visible height in pixels
    void (*StartPitchDrift)();              // releasing mouse look with lookspring set lets the view drift back level
    void (*ShowLoadingPlaque)();            // silence the sound and, in a game, draw the plaque once and hold
    void (*CenterPrint)(const char* text);  // start a centre print of the server's text

    // Window, sound and mouse.
    void (*ToggleFullscreen)();      // Alt+Enter: silence the sound, switch the window mode, recapture the mouse
    void (*ActivateMouse)();         // capture the mouse for the game
    void (*DeactivateMouse)();       // hand the mouse back to the desktop
    const char* (*ClipboardText)();  // the clipboard's text, owned by the caller of FreeClipboardText, or null
    void (*FreeClipboardText)(const char* text);
};

extern clienthooks_t client_hooks;
