// The screen's yes-or-no question: the text is drawn over the frame once, and then the next Y, N, Escape or
// controller button answers it. Other parts ask it through `SCR_ModalMessage` (the menus through their hooks).
#pragma once

// Where the question waits for its answer. The default pumps the window's events and sleeps between polls; tests
// put key presses in its place.
struct modalinput_t {
    void (*Poll)();  // delivers pending key and text events
    void (*Sleep)(int milliseconds);
};
extern modalinput_t modal_input;

// Set while the frame drawn for a question shows its text.
extern bool scr_drawdialog;

// Shows the text and waits; a timeout of 0 waits for ever. True for yes; a timeout answers no. A dedicated
// server answers yes at once.
bool SCR_ModalMessage(const char* text, double timeout);
// The question's layers of the frame, in place of the normal ones.
void SCR_DrawDialog();
