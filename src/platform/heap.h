// How the C heap places large blocks. The engine frees and takes again blocks of several megabytes at every
// level change (a level's edicts above all); this keeps what they cost in resident memory the same from one
// level to the next, whatever came before.
#pragma once

// Called once, before anything large is allocated; does nothing where the C library offers no such setting.
void Sys_InitHeap();
