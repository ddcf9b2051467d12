/*
 * Shows the save files of the game directory in the load and save menus and turns a chosen slot
 * into a console command. Opening either menu rescans the slots into m_slot_names and
 * m_slot_loadable, which drawing and key handling then use until the next scan. The menus share
 * one cursor and, through SlotKey, their movement and back keys; the choose key is looked at only
 * when SlotKey declines a key. Loading and saving are not done here: the command text is added to
 * the command buffer.
 */
#include "ui/save_menus.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "client/key_names.h"
#include "core/cmd_buffer.h"
#include "core/filesystem.h"
#include "ui/main_menu.h"
#include "ui/menu.h"
#include "ui/menu_drawing.h"
#include "ui/menu_hooks.h"

int m_load_cursor = 0;
char m_slot_names[MAX_SAVE_SLOTS][SAVE_SLOT_NAME_SIZE] = {};
bool m_slot_loadable[MAX_SAVE_SLOTS] = {};

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// A save file starts with its version on one line and the level's comment, spaces written as '_', on the next.
void ScanSlot(int slot) {
    char* name = m_slot_names[slot];
    // The slot is marked unused first, so that each early return below leaves it in that state.
    std::snprintf(name, SAVE_SLOT_NAME_SIZE, "--- UNUSED SLOT ---");
    m_slot_loadable[slot] = false;

    char path[MAX_OSPATH + 16];
    std::snprintf(path, sizeof(path), "%s/s%i.sav", com_gamedir, slot);
    const FilePtr file(std::fopen(path, "rb"));
    if (!file) return;
    int version = 0;
    char comment[80] = {};
    if (std::fscanf(file.get(), "%i\n", &version) != 1) return;
    // %s stops at white space, so the comment has to be stored without spaces and the underscores
    // are turned back only after the read.
    if (std::fscanf(file.get(), "%79s\n", comment) != 1) return;

    std::snprintf(name, SAVE_SLOT_NAME_SIZE, "%.39s", comment);  // the slot shows 39 characters
    for (char* c = name; *c; c++)
        if (*c == '_') *c = ' ';
    m_slot_loadable[slot] = true;
}

void MoveSlot(int step) {
    menu_output.LocalSound(MENU_SOUND_MOVE);
    m_load_cursor = M_WrapCursor(m_load_cursor, step, MAX_SAVE_SLOTS);
}

void DrawSlots(const char* title) {
    M_DrawCentredPic(4, title);
    for (int i = 0; i < MAX_SAVE_SLOTS; i++) M_PrintAlt(16, 32 + 8 * i, m_slot_names[i]);
    M_DrawCursor(8, 32 + 8 * m_load_cursor);
}

void LoadSlot() {
    menu_output.LocalSound(MENU_SOUND_CHOOSE);
    // An unused slot only makes the sound: the menu stays open and no command is queued.
    if (!m_slot_loadable[m_load_cursor]) return;
    m_state = MENU_NONE;
    M_ReturnToGame();
    menu_hooks.ShowLoadingPlaque();
    char text[32];
    std::snprintf(text, sizeof(text), "load s%i\n", m_load_cursor);
    Cbuf_AddText(text);
}

// Unlike LoadSlot, this takes any slot, used or not. With the cursor on 3 the queued line is "save
// s3".
void SaveSlot() {
    m_state = MENU_NONE;
    M_ReturnToGame();
    char text[32];
    std::snprintf(text, sizeof(text), "save s%i\n", m_load_cursor);
    Cbuf_AddText(text);
}

// The keys both menus share; false when the key was not one of them.
bool SlotKey(int key) {
    if (M_IsBackKey(key)) {
        M_MenuSinglePlayer_f();
    } else if (key == K_UPARROW || key == K_LEFTARROW) {
        MoveSlot(-1);
    } else if (key == K_DOWNARROW || key == K_RIGHTARROW) {
        MoveSlot(1);
    } else {
        return false;
    }
    return true;
}

}  // namespace

void M_ScanSaveSlots() {
    for (int i = 0; i < MAX_SAVE_SLOTS; i++) ScanSlot(i);
}

void M_MenuLoad_f() {
    M_EnterMenu(MENU_LOAD);
    M_ScanSaveSlots();
}

void M_MenuSave_f() {
    if (!menu_hooks.ServerActive() || menu_hooks.Intermission() || menu_hooks.MaxClients() != 1) return;
    M_EnterMenu(MENU_SAVE);
    M_ScanSaveSlots();
}

void M_Load_Draw() {
    DrawSlots("gfx/p_load.lmp");
}

void M_Save_Draw() {
    DrawSlots("gfx/p_save.lmp");
}

void M_Load_Key(int key) {
    if (SlotKey(key)) return;
    if (M_IsChooseKey(key)) LoadSlot();
}

void M_Save_Key(int key) {
    if (SlotKey(key)) return;
    if (M_IsChooseKey(key)) SaveSlot();
}
