// Console commands and aliases: registration, tokenizing a line into arguments, and running it.
#pragma once

enum commandsource_t {
    CMDSRC_CLIENT = 0,  // a string command received from a connected client
    CMDSRC_LOCAL = 1,   // a line of the local command buffer
    CMDSRC_SERVER = 2,  // a line the server asked the client to run
};

using xcommand_t = void (*)();
struct commandentry_t;

void Cmd_Init();
// Returns the entry when it was allocated after start-up, else null.
commandentry_t* Cmd_AddCommand(const char* name, xcommand_t function, commandsource_t source = CMDSRC_LOCAL);
// Names match ignoring the case of ASCII letters.
bool Cmd_Exists(const char* name);
// Whether the first command of that name is one for local lines, which no cvar may shadow.
bool Cmd_IsLocalCommand(const char* name);
// Whether a command of exactly that name, bytes compared, is registered for local lines.
bool Cmd_HasLocalCommandExact(const char* name);
// Whether an alias of that name exists, ASCII letters compared without case.
bool Cmd_AliasExists(const char* name);
bool Cmd_ExecuteString(const char* text, commandsource_t source);
void Cmd_TokenizeString(const char* text);
int Cmd_Argc();
// The empty text for an index out of range.
const char* Cmd_Arg(int index);
// The rest of the line from the second argument on.
const char* Cmd_Args();
// Hands the current line to the client's forwarding hook, which sends Cmd_ForwardText as a string command.
void Cmd_ForwardToServer();
// The string that forwarding the current line sends; `cmd protocols` and `cmd pext` gain this client's numbers.
const char* Cmd_ForwardText();

// Every command name in list order, then (separately) every alias name, newest first; for completion.
void Cmd_ListCommands(void (*visit)(const char* name, void* context), void* context);
void Cmd_ListAliases(void (*visit)(const char* name, void* context), void* context);

extern commandsource_t cmd_source;
