// Descriptor-set layouts, the descriptor pool and pipeline layouts shared by every shader. Descriptor sets are
// allocated and freed here so that the descriptor counters of `vkmemstats` follow each set's layout.
#pragma once

#include "render/vulkan_globals.h"

void R_CreateDescriptorSetLayouts();
void R_CreateDescriptorPool();
void R_CreatePipelineLayouts();
void R_DestroyLayouts();

// Fatal "vkAllocateDescriptorSets failed" when the pool is exhausted.
VkDescriptorSet R_AllocateDescriptorSet(const vulkandescriptorsetlayout_t& layout);
void R_FreeDescriptorSet(VkDescriptorSet set, const vulkandescriptorsetlayout_t& layout);
