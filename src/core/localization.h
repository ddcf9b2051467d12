// The localization table: texts of the form "$key" that game programs print are looked up in
// localization/loc_english.txt (from the base directory, else from the re-release data pack KorvaUL.vpa), and
// "{N}" placeholders are filled with arguments.
#pragma once

// Discards any previous table and loads the file from the base directory, else from the data pack; a missing
// file leaves the table empty, with a message.
void LOC_LoadFile(const char* filename = "localization/loc_english.txt");
void LOC_Shutdown();
// The value for "$key", or the text itself when it is not of that form or the key is unknown.
const char* LOC_GetString(const char* text);
// Whether a table is loaded with at least one entry.
bool LOC_HasEntries();

// The text of argument N of a format; null counts as empty.
using locargument_t = const char* (*)(int index, void* context);
// Expands the format into a 1024-byte buffer that the next call reuses; returns the length, at most 1023.
int LOC_Format(const char* format, locargument_t argument, void* context);
const char* LOC_FormattedText();
