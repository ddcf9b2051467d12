// The built-in pipelines: every graphics and compute pipeline of the renderer, created together from one
// template of fixed-function state whenever the swapchain resources are built, and destroyed with them.
#pragma once

void R_CreatePipelines();
void R_DestroyPipelines();
// At shutdown, after the last pipeline.
void R_DestroyPipelineCache();
