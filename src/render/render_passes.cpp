/*
 * Builds the scene, UI and warp render passes and stores their handles in vulkan_globals. Each
 * builder describes attachments, subpasses and dependencies in local variables and hands them to
 * one shared creation helper. The colour buffer links the first two passes: the scene pass leaves
 * it in the colour attachment layout, and the UI pass loads it from that layout, draws on it and
 * then reads it while writing the swapchain image. The device, formats and sample count in
 * vulkan_globals must therefore be set before the passes are created.
 */
#include "render/render_passes.h"

#include <array>

#include "core/console.h"
#include "core/errors.h"
#include "platform/system.h"
#include "render/vulkan_globals.h"

namespace {

// Shader writes are included because the scene dependency that uses this mask also waits on the
// fragment and compute shader stages.
constexpr VkAccessFlags ATTACHMENT_WRITES =
    VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT | VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT | VK_ACCESS_SHADER_WRITE_BIT;
// Depth is loaded or cleared in the early tests and stored in the late ones, so a dependency on
// the depth buffer has to name both stages.
constexpr VkPipelineStageFlags FRAGMENT_TESTS =
    VK_PIPELINE_STAGE_EARLY_FRAGMENT_TESTS_BIT | VK_PIPELINE_STAGE_LATE_FRAGMENT_TESTS_BIT;

// Vulkan reads the create info only during the call, so the builders may point it at their own
// locals. A failed creation is reported through Sys_Error.
VkRenderPass CreatePass(const VkRenderPassCreateInfo& info) {
    VkRenderPass pass = VK_NULL_HANDLE;
    if (vkCreateRenderPass(vulkan_globals.device, &info, nullptr, &pass) != VK_SUCCESS)
        Sys_Error("Couldn't create Vulkan render pass");
    return pass;
}

// Stencil contents are ignored by default; a caller that needs them changes the returned
// description, as the scene pass does for its depth buffer. An initial layout of UNDEFINED
// discards the old contents, so it must not be combined with a LOAD operation.
VkAttachmentDescription Attachment(VkFormat format, VkSampleCountFlagBits samples, VkAttachmentLoadOp load,
                                   VkAttachmentStoreOp store, VkImageLayout initial, VkImageLayout final) {
    VkAttachmentDescription a = {};
    a.format = format;
    a.samples = samples;
    a.loadOp = load;
    a.storeOp = store;
    a.stencilLoadOp = VK_ATTACHMENT_LOAD_OP_DONT_CARE;
    a.stencilStoreOp = VK_ATTACHMENT_STORE_OP_DONT_CARE;
    a.initialLayout = initial;
    a.finalLayout = final;
    return a;
}

// Both frames in flight share the colour, depth and multisample images, so the next frame's scene pass waits for
// the writes and reads of the previous one.
void CreateScenePass() {
    vulkanglobals_t& g = vulkan_globals;
    const bool msaa = g.sample_count != VK_SAMPLE_COUNT_1_BIT;
    // The order here fixes the order of image views in a framebuffer: single-sample colour, depth,
    // multisample colour. With multisampling, attachment 0 is only the resolve target and is
    // overwritten, so clearing it would be wasted work; without it, the scene draws there directly
    // and it must be cleared.
    std::array<VkAttachmentDescription, 3> attachments = {
        Attachment(g.color_format, VK_SAMPLE_COUNT_1_BIT,
                   msaa ? VK_ATTACHMENT_LOAD_OP_DONT_CARE : VK_ATTACHMENT_LOAD_OP_CLEAR, VK_ATTACHMENT_STORE_OP_STORE,
                   VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL),
        Attachment(g.depth_format, g.sample_count, VK_ATTACHMENT_LOAD_OP_CLEAR, VK_ATTACHMENT_STORE_OP_DONT_CARE,
                   VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL),
        Attachment(g.color_format, g.sample_count, VK_ATTACHMENT_LOAD_OP_CLEAR, VK_ATTACHMENT_STORE_OP_DONT_CARE,
                   VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL),
    };
    // The stencil part starts each scene pass cleared, like the depth, and neither is kept
    // afterwards.
    attachments[1].stencilLoadOp = VK_ATTACHMENT_LOAD_OP_CLEAR;

    // The first member of each reference is an index into the attachments array, so reordering
    // that array means changing these numbers too.
    const VkAttachmentReference resolve = {0, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL};
    const VkAttachmentReference depth = {1, VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL};
    const VkAttachmentReference multisample = {2, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL};
    VkSubpassDescription subpass = {};
    subpass.pipelineBindPoint = VK_PIPELINE_BIND_POINT_GRAPHICS;
    subpass.colorAttachmentCount = 1;
    subpass.pColorAttachments = msaa ? &multisample : &resolve;
    subpass.pResolveAttachments = msaa ? &resolve : nullptr;
    subpass.pDepthStencilAttachment = &depth;

    // The source stages include fragment and compute shaders because the colour buffer can be used
    // there after the previous scene pass, for example as the UI pass's input attachment. Earlier
    // reads need only this execution ordering, so the source access mask lists writes alone. The
    // layout transitions from UNDEFINED also happen after this wait.
    VkSubpassDependency dependency = {};
    dependency.srcSubpass = VK_SUBPASS_EXTERNAL;
    dependency.dstSubpass = 0;
    dependency.srcStageMask = VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT | FRAGMENT_TESTS |
                              VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT | VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT;
    dependency.srcAccessMask = ATTACHMENT_WRITES;
    dependency.dstStageMask = VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT | FRAGMENT_TESTS;
    dependency.dstAccessMask = VK_ACCESS_COLOR_ATTACHMENT_READ_BIT | VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT |
                               VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_READ_BIT |
                               VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT;

    VkRenderPassCreateInfo info = {VK_STRUCTURE_TYPE_RENDER_PASS_CREATE_INFO};
    // At 4 samples all three attachments are used; at 1 sample the count is 2, so the third
    // description is filled in but ignored.
    info.attachmentCount = msaa ? 3 : 2;
    info.pAttachments = attachments.data();
    info.subpassCount = 1;
    info.pSubpasses = &subpass;
    info.dependencyCount = 1;
    info.pDependencies = &dependency;
    g.main_render_pass = CreatePass(info);
}

// Subpass 0 draws over the finished scene and subpass 1 reads the result as an input attachment
// while writing the swapchain image. The colour buffer isn't stored, since nothing may rely on it
// after subpass 1. The swapchain image isn't loaded or cleared, so subpass 1 has to write every
// pixel that should be defined.
void CreateUIPass() {
    vulkanglobals_t& g = vulkan_globals;
    const std::array<VkAttachmentDescription, 2> attachments = {
        Attachment(g.color_format, VK_SAMPLE_COUNT_1_BIT, VK_ATTACHMENT_LOAD_OP_LOAD, VK_ATTACHMENT_STORE_OP_DONT_CARE,
                   VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL),
        Attachment(g.swap_chain_format, VK_SAMPLE_COUNT_1_BIT, VK_ATTACHMENT_LOAD_OP_DONT_CARE,
                   VK_ATTACHMENT_STORE_OP_STORE, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_PRESENT_SRC_KHR),
    };
    // Both references name attachment 0 in different layouts; the render pass itself performs the
    // transition between the subpasses.
    const VkAttachmentReference ui_color = {0, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL};
    const VkAttachmentReference input = {0, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL};
    const VkAttachmentReference swapchain = {1, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL};
    std::array<VkSubpassDescription, 2> subpasses = {};
    subpasses[0].pipelineBindPoint = VK_PIPELINE_BIND_POINT_GRAPHICS;
    subpasses[0].colorAttachmentCount = 1;
    subpasses[0].pColorAttachments = &ui_color;
    subpasses[1].pipelineBindPoint = VK_PIPELINE_BIND_POINT_GRAPHICS;
    subpasses[1].inputAttachmentCount = 1;
    subpasses[1].pInputAttachments = &input;
    subpasses[1].colorAttachmentCount = 1;
    subpasses[1].pColorAttachments = &swapchain;

    // The scene pass (or the screen effects) wrote the colour buffer that the UI loads; the swapchain image
    // becomes writable when its acquire semaphore, waited at colour output, has signalled.
    std::array<VkSubpassDependency, 3> dependencies = {};
    // Read access is needed as well as write, because the LOAD operation and blending both read
    // the existing colours.
    dependencies[0].srcSubpass = VK_SUBPASS_EXTERNAL;
    dependencies[0].dstSubpass = 0;
    dependencies[0].srcStageMask = VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT;
    dependencies[0].srcAccessMask = VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT;
    dependencies[0].dstStageMask = VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT;
    dependencies[0].dstAccessMask = VK_ACCESS_COLOR_ATTACHMENT_READ_BIT | VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT;
    dependencies[1].srcSubpass = VK_SUBPASS_EXTERNAL;
    dependencies[1].dstSubpass = 1;
    dependencies[1].srcStageMask = VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT;
    // No earlier writes need to be made available, as the old swapchain contents are discarded;
    // only the order matters.
    dependencies[1].srcAccessMask = 0;
    dependencies[1].dstStageMask = VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT;
    dependencies[1].dstAccessMask = VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT;
    dependencies[2].srcSubpass = 0;
    dependencies[2].dstSubpass = 1;
    dependencies[2].srcStageMask = VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT;
    dependencies[2].srcAccessMask = VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT;
    dependencies[2].dstStageMask =
        VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT | VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT;
    dependencies[2].dstAccessMask = VK_ACCESS_INPUT_ATTACHMENT_READ_BIT | VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT;
    // An input attachment is read at the pixel being shaded, so subpass 1 can wait region by
    // region instead of for the whole image.
    dependencies[2].dependencyFlags = VK_DEPENDENCY_BY_REGION_BIT;

    VkRenderPassCreateInfo info = {VK_STRUCTURE_TYPE_RENDER_PASS_CREATE_INFO};
    info.attachmentCount = attachments.size();
    info.pAttachments = attachments.data();
    info.subpassCount = subpasses.size();
    info.pSubpasses = subpasses.data();
    info.dependencyCount = dependencies.size();
    info.pDependencies = dependencies.data();
    g.ui_render_pass = CreatePass(info);
}

// Format and sample count are constants here, so this pass doesn't depend on the swapchain or
// multisampling settings. Old contents are discarded, and the image ends in the GENERAL layout,
// which the later blits must name as their source layout.
void CreateWarpPass() {
    const VkAttachmentDescription attachment =
        Attachment(VK_FORMAT_R8G8B8A8_UNORM, VK_SAMPLE_COUNT_1_BIT, VK_ATTACHMENT_LOAD_OP_DONT_CARE,
                   VK_ATTACHMENT_STORE_OP_STORE, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_GENERAL);
    const VkAttachmentReference color = {0, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL};
    VkSubpassDescription subpass = {};
    subpass.pipelineBindPoint = VK_PIPELINE_BIND_POINT_GRAPHICS;
    subpass.colorAttachmentCount = 1;
    subpass.pColorAttachments = &color;

    // A warp target was last sampled by fragment shaders; afterwards it is read by the mipmap blits.
    std::array<VkSubpassDependency, 2> dependencies = {};
    dependencies[0].srcSubpass = VK_SUBPASS_EXTERNAL;
    dependencies[0].dstSubpass = 0;
    dependencies[0].srcStageMask = VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT;
    // Overwriting something that was only read needs no memory access to be flushed, just the wait
    // for those shaders to finish.
    dependencies[0].srcAccessMask = 0;
    dependencies[0].dstStageMask = VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT;
    dependencies[0].dstAccessMask = VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT;
    // Without this explicit dependency, the implicit one at the end of the pass would not make the
    // colour writes visible to transfers.
    dependencies[1].srcSubpass = 0;
    dependencies[1].dstSubpass = VK_SUBPASS_EXTERNAL;
    dependencies[1].srcStageMask = VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT;
    dependencies[1].srcAccessMask = VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT;
    dependencies[1].dstStageMask = VK_PIPELINE_STAGE_TRANSFER_BIT;
    dependencies[1].dstAccessMask = VK_ACCESS_TRANSFER_READ_BIT;

    VkRenderPassCreateInfo info = {VK_STRUCTURE_TYPE_RENDER_PASS_CREATE_INFO};
    info.attachmentCount = 1;
    info.pAttachments = &attachment;
    info.subpassCount = 1;
    info.pSubpasses = &subpass;
    info.dependencyCount = dependencies.size();
    info.pDependencies = dependencies.data();
    vulkan_globals.warp_render_pass = CreatePass(info);
}

}  // namespace

// The scene and UI handles are overwritten unconditionally, so passes from an earlier call must be
// destroyed before calling again.
void VID_CreateRenderPasses() {
    Sys_Printf("Creating render passes\n");
    CreateScenePass();
    CreateUIPass();
    // An existing warp pass is reused; whoever destroys it has to reset the handle to null for it
    // to be created again.
    if (vulkan_globals.warp_render_pass == VK_NULL_HANDLE) CreateWarpPass();
}
