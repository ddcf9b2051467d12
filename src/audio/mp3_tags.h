// Metadata tags around MPEG audio: ID3v2 or APE at the start of a file; MusicMatch, ID3v1, APE and Lyrics3, in
// any order and combination, at its end. Removing them narrows the bounded handle to the audio frames, so that the
// decoder never mistakes tag bytes for sound.
#pragma once

#include "core/file_handle.h"

// 0 with the handle narrowed to the audio and positioned at its first byte; -1 (the handle as it was, at its
// start) when a tag cannot be read or its size makes no sense.
int S_MP3_SkipTags(fshandle_t* fh);
