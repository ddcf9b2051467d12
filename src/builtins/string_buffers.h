// String buffers: growable arrays of zone strings that scripts create, fill, sort, join and free by handle.
// The 64 slots are shared by both instances; a handle is slot + 1. An instance's buffers go when it is released.
#pragma once

#include <cstdint>

struct kcvm_t;

void PR_FreeStringBuffersOf(const kcvm_t* vm);

void PF_buf_create();
void PF_buf_del();
void PF_buf_getsize();
void PF_buf_copy();
void PF_buf_sort();
void PF_buf_implode();
void PF_bufstr_get();
void PF_bufstr_set();
void PF_bufstr_add();
void PF_bufstr_free();
void PF_buf_cvarlist();
