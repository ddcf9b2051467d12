// Saved games: a text file of the player's spawn parameters, the skill, the map, the time, the light styles, the
// program's saved globals and every edict as entity text, then, inside a comment that older readers skip, the
// precache lists, the server flags and the spawn parameters beyond the sixteenth.
#pragma once

#include <cstdio>

constexpr int SAVEGAME_VERSION = 5;
constexpr int SAVEGAME_COMMENT_LENGTH = 39;

// The comment line: the level name in the first 22 characters, the kills from character 23 on, every blank '_'.
void SV_SaveGameComment(const char* levelname, int killed, int total, char (&comment)[SAVEGAME_COMMENT_LENGTH + 1]);

// Writes the running level with the server's program active; false when any write failed.
bool SV_WriteSaveGame(FILE* file, const char* comment);

// What comes before the level's data; read before anything of the running game changes.
struct savegameheader_t {
    int version;
    float spawn_parms[16];
    int skill;
    char mapname[64];
    float time;
    const char* rest;  // the text after the time
};

enum savereadresult_t {
    SAVE_READ_OK,
    SAVE_READ_VERSION,  // the version line was read but is not ours
    SAVE_READ_DAMAGED,  // a header value could not be read
};
savereadresult_t SV_ReadSaveGameHeader(const char* text, savegameheader_t* header);

// Fills the freshly spawned level of the saved map from the text after the header, with the server's program
// active: light styles, globals, edicts, the extended block, then the time and client slot 0's spawn parameters.
// Host errors for damaged data.
void SV_ReadSaveGameLevel(const savegameheader_t& header);
