/*
 * Brings Vulkan up for a window and takes it down again. VID_InitVulkan loads the library, then
 * creates the instance and surface, the device and its queue, and finally the pools, buffers,
 * layouts and swapchain resources built on them. Each step leaves its handles in the shared
 * records vulkan_globals and vulkan_instance, where later steps find them, so the order of calls
 * matters. A step here that cannot go on ends in Sys_Error. VID_ShutdownVulkan destroys what
 * exists, children before parents, and empties both records.
 */
#include "render/device.h"

#include <SDL.h>
#include <SDL_vulkan.h>

#include <cstring>
#include <vector>

#include "core/command_line.h"
#include "core/console.h"
#include "core/errors.h"
#include "platform/system.h"
#include "render/capabilities.h"
#include "render/dynamic_buffers.h"
#include "render/frame.h"
#include "render/layouts.h"
#include "render/pipelines.h"
#include "render/samplers.h"
#include "render/staging.h"
#include "render/swapchain.h"
#include "render/textures.h"
#include "render/vulkan_globals.h"

// Shutdown resets both records, so a null handle in them means that the object does not exist.
vulkanglobals_t vulkan_globals;
vulkaninstance_t vulkan_instance;

// Anything but VK_SUCCESS counts as failure, including positive status codes such as
// VK_INCOMPLETE, so it suits only calls with a single good result.
void VK_Check(VkResult result, const char* call) {
    if (result != VK_SUCCESS) Sys_Error("%s failed", call);
}

namespace {

// Holds pointers to string literals, which stay valid for the life of the program. VID_InitDevice
// replaces the whole list, so a second initialization does not add to the first.
std::vector<const char*> device_extensions_enabled;

bool HasExtension(const std::vector<VkExtensionProperties>& list, const char* name) {
    for (const VkExtensionProperties& e : list)
        if (std::strcmp(e.extensionName, name) == 0) return true;
    return false;
}

// Needs vulkan_instance.instance, so it can be used only after vkCreateInstance. A missing
// function is fatal here, by name, instead of a call through a null pointer later.
template <typename T>
T InstanceProc(const char* name) {
    auto proc = reinterpret_cast<T>(vkGetInstanceProcAddr(vulkan_instance.instance, name));
    if (!proc) Sys_Error("vkGetInstanceProcAddr failed to find %s", name);
    return proc;
}

// Needs vulkan_globals.device. Pointers obtained this way go straight to the device's own
// implementation, without the loader's dispatch on each call.
template <typename T>
T DeviceProc(const char* name) {
    auto proc = reinterpret_cast<T>(vkGetDeviceProcAddr(vulkan_globals.device, name));
    if (!proc) Sys_Error("vkGetDeviceProcAddr failed to find %s", name);
    return proc;
}

// Uses Vulkan's two-call pattern: the first call gets the count, the second fills an array of that
// size.
VkPhysicalDevice ChoosePhysicalDevice() {
    uint32_t count = 0;
    if (vkEnumeratePhysicalDevices(vulkan_instance.instance, &count, nullptr) != VK_SUCCESS || count == 0)
        Sys_Error("Couldn't find any Vulkan devices");
    std::vector<VkPhysicalDevice> devices(count);
    // Only negative results are errors; VK_INCOMPLETE is positive and still leaves usable entries.
    // The second call may lower count, so the index is chosen from the updated value.
    if (vkEnumeratePhysicalDevices(vulkan_instance.instance, &count, devices.data()) < 0 || count == 0)
        Sys_Error("Couldn't find any Vulkan devices");
    return devices[VID_ChooseDeviceIndex(com_argc, com_argv, count)];
}

// Finds the first queue family that can both draw and present to the surface. One family must do
// both, because the device is created with a single queue. The surface must therefore exist before
// this runs.
uint32_t ChooseQueueFamily(VkPhysicalDevice physical) {
    uint32_t count = 0;
    vkGetPhysicalDeviceQueueFamilyProperties(physical, &count, nullptr);
    if (count == 0) Sys_Error("Couldn't find any Vulkan queues");
    std::vector<VkQueueFamilyProperties> families(count);
    vkGetPhysicalDeviceQueueFamilyProperties(physical, &count, families.data());
    for (uint32_t i = 0; i < count; ++i) {
        VkBool32 present = VK_FALSE;
        vkGetPhysicalDeviceSurfaceSupportKHR(physical, i, vulkan_instance.surface, &present);
        if ((families[i].queueFlags & VK_QUEUE_GRAPHICS_BIT) && present) return i;
    }
    Sys_Error("Couldn't find graphics queue");
}

formatsupport_t QueryFormatSupport(VkPhysicalDevice physical) {
    auto optimal = [&](VkFormat format) {
        VkFormatProperties props;
        vkGetPhysicalDeviceFormatProperties(physical, format, &props);
        return props.optimalTilingFeatures;
    };
    // Filled by position, so the order must follow the fields of formatsupport_t: A2B10G10R10,
    // D32S8, D24S8.
    return {optimal(VK_FORMAT_A2B10G10R10_UNORM_PACK32), optimal(VK_FORMAT_D32_SFLOAT_S8_UINT),
            optimal(VK_FORMAT_D24_UNORM_S8_UINT)};
}

// Fetches the commands recorded most directly by drawing code. They belong to the current device
// and must be fetched again for a new one.
void LoadDeviceEntryPoints() {
    vulkanglobals_t& g = vulkan_globals;
    g.vk_cmd_bind_pipeline = DeviceProc<PFN_vkCmdBindPipeline>("vkCmdBindPipeline");
    g.vk_cmd_push_constants = DeviceProc<PFN_vkCmdPushConstants>("vkCmdPushConstants");
    g.vk_cmd_bind_descriptor_sets = DeviceProc<PFN_vkCmdBindDescriptorSets>("vkCmdBindDescriptorSets");
    g.vk_cmd_bind_index_buffer = DeviceProc<PFN_vkCmdBindIndexBuffer>("vkCmdBindIndexBuffer");
    g.vk_cmd_bind_vertex_buffers = DeviceProc<PFN_vkCmdBindVertexBuffers>("vkCmdBindVertexBuffers");
    g.vk_cmd_draw = DeviceProc<PFN_vkCmdDraw>("vkCmdDraw");
    g.vk_cmd_draw_indexed = DeviceProc<PFN_vkCmdDrawIndexed>("vkCmdDrawIndexed");
    g.vk_cmd_pipeline_barrier = DeviceProc<PFN_vkCmdPipelineBarrier>("vkCmdPipelineBarrier");
    g.vk_cmd_copy_buffer_to_image = DeviceProc<PFN_vkCmdCopyBufferToImage>("vkCmdCopyBufferToImage");
}

void CreateFrameCommandPools() {
    Sys_Printf("Creating command buffers\n");
    VkCommandPoolCreateInfo pool = {VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO};
    // Lets each command buffer of this pool be reset and recorded again on its own.
    pool.flags = VK_COMMAND_POOL_CREATE_RESET_COMMAND_BUFFER_BIT;
    pool.queueFamilyIndex = vulkan_globals.gfx_queue_family_index;
    VK_Check(vkCreateCommandPool(vulkan_globals.device, &pool, nullptr, &vulkan_instance.command_pool),
             "vkCreateCommandPool");
    // Only the flags change; the queue family set above is reused. Buffers from this pool are
    // meant to be short-lived and cannot be reset one by one, since the reset flag is gone.
    pool.flags = VK_COMMAND_POOL_CREATE_TRANSIENT_BIT;
    VK_Check(vkCreateCommandPool(vulkan_globals.device, &pool, nullptr, &vulkan_instance.transient_command_pool),
             "vkCreateCommandPool");
}

// Selects the extension list and reports subgroup use; fills the subgroup-size-control features to chain.
bool ChooseSubgroups(VkPhysicalDevice physical, bool size_control_offered,
                     VkPhysicalDeviceSubgroupSizeControlFeaturesEXT& size_control_features) {
    vulkanglobals_t& g = vulkan_globals;
    // The chained queries below need Vulkan 1.1 and the extension. Otherwise the plain 1.0 query
    // still fills device_features, which the caller reads on both paths, and size_control_features
    // is left as it was passed in.
    if (!(g.vulkan_1_1_available && size_control_offered)) {
        vkGetPhysicalDeviceFeatures(physical, &g.device_features);
        return false;
    }
    VkPhysicalDeviceSubgroupSizeControlPropertiesEXT size_control = {
        VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_SUBGROUP_SIZE_CONTROL_PROPERTIES_EXT};
    // Built from the tail forwards: properties points to subgroup, which points to size_control,
    // so one query fills all three.
    VkPhysicalDeviceSubgroupProperties subgroup = {VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_SUBGROUP_PROPERTIES,
                                                   &size_control};
    VkPhysicalDeviceProperties2 properties = {VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PROPERTIES_2, &subgroup};
    vkGetPhysicalDeviceProperties2(physical, &properties);

    // Sets the structure type that the driver uses to recognize the record. The caller later
    // chains this same record into device creation, which turns on the features reported here.
    size_control_features = {VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_SUBGROUP_SIZE_CONTROL_FEATURES_EXT};
    VkPhysicalDeviceFeatures2 features = {VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FEATURES_2, &size_control_features};
    vkGetPhysicalDeviceFeatures2(physical, &features);
    g.device_features = features.features;

    // The first two facts are constants because the early return above has already ruled out the
    // other cases.
    return VID_UseSubgroups({true, true, size_control_features.subgroupSizeControl != 0,
                             size_control_features.computeFullSubgroups != 0, subgroup.supportedStages,
                             subgroup.supportedOperations, size_control.minSubgroupSize, size_control.maxSubgroupSize});
}

}  // namespace

// Creates the instance and the surface for vulkan_instance.window. The window must be set and the
// Vulkan library loaded through SDL before the call.
void VID_InitInstance() {
    vulkanglobals_t& g = vulkan_globals;
    unsigned int sdl_count = 0;
    // The first call yields the number of extensions that the window system needs, the second
    // their names.
    if (!SDL_Vulkan_GetInstanceExtensions(vulkan_instance.window, &sdl_count, nullptr))
        Sys_Error("SDL_Vulkan_GetInstanceExtensions failed: %s", SDL_GetError());
    std::vector<const char*> extensions(sdl_count);
    if (!SDL_Vulkan_GetInstanceExtensions(vulkan_instance.window, &sdl_count, extensions.data()))
        Sys_Error("SDL_Vulkan_GetInstanceExtensions failed: %s", SDL_GetError());

    uint32_t offered_count = 0;
    vkEnumerateInstanceExtensionProperties(nullptr, &offered_count, nullptr);
    std::vector<VkExtensionProperties> offered(offered_count);
    vkEnumerateInstanceExtensionProperties(nullptr, &offered_count, offered.data());
    // These two are optional. They are requested only when offered, because vkCreateInstance fails
    // on an extension it does not know.
    const bool caps2 = HasExtension(offered, VK_KHR_GET_SURFACE_CAPABILITIES_2_EXTENSION_NAME);
    const bool props2 = HasExtension(offered, VK_KHR_GET_PHYSICAL_DEVICE_PROPERTIES_2_EXTENSION_NAME);

    auto get_instance_proc = reinterpret_cast<PFN_vkGetInstanceProcAddr>(SDL_Vulkan_GetVkGetInstanceProcAddr());
    // Looked up with a null instance, since this command has to be callable before any instance
    // exists.
    auto enumerate_version =
        get_instance_proc
            ? reinterpret_cast<PFN_vkEnumerateInstanceVersion>(get_instance_proc(nullptr, "vkEnumerateInstanceVersion"))
            : nullptr;
    if (!enumerate_version) Sys_Error("vkGetInstanceProcAddr failed to find vkEnumerateInstanceVersion");
    uint32_t version = 0;
    // A newer loader also passes this test: with 1.3 installed the flag is set and 1.1 is
    // requested below.
    if (enumerate_version(&version) == VK_SUCCESS && version >= VK_API_VERSION_1_1) {
        Sys_Printf("Using Vulkan 1.1\n");
        g.vulkan_1_1_available = true;
    }

    if (caps2) extensions.push_back(VK_KHR_GET_SURFACE_CAPABILITIES_2_EXTENSION_NAME);
    if (props2) extensions.push_back(VK_KHR_GET_PHYSICAL_DEVICE_PROPERTIES_2_EXTENSION_NAME);
    // Recorded for later code, which must not use the matching functions unless the extension was
    // enabled.
    g.get_surface_capabilities_2 = caps2;
    g.get_physical_device_properties_2 = props2;

    VkApplicationInfo app = {VK_STRUCTURE_TYPE_APPLICATION_INFO};
    app.pApplicationName = "Halvern";
    app.applicationVersion = 1;
    app.pEngineName = "Halvern";
    app.engineVersion = 1;
    // Declares the highest version whose behaviour the program relies on; the subgroup queries in
    // ChooseSubgroups need 1.1.
    app.apiVersion = g.vulkan_1_1_available ? VK_API_VERSION_1_1 : VK_API_VERSION_1_0;
    VkInstanceCreateInfo info = {VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO};
    info.pApplicationInfo = &app;
    info.enabledExtensionCount = static_cast<uint32_t>(extensions.size());
    info.ppEnabledExtensionNames = extensions.data();
    if (vkCreateInstance(&info, nullptr, &vulkan_instance.instance) != VK_SUCCESS)
        Sys_Error("Couldn't create Vulkan instance");

    // Comes before device selection because ChooseQueueFamily asks each family whether it can
    // present to this surface.
    if (!SDL_Vulkan_CreateSurface(vulkan_instance.window, vulkan_instance.instance, &vulkan_instance.surface))
        Sys_Error("Couldn't create Vulkan surface");

    // The loader exports these; asking for them checks that the instance offers them.
    InstanceProc<PFN_vkGetDeviceProcAddr>("vkGetDeviceProcAddr");
    InstanceProc<PFN_vkGetPhysicalDeviceSurfaceSupportKHR>("vkGetPhysicalDeviceSurfaceSupportKHR");
    InstanceProc<PFN_vkGetPhysicalDeviceSurfaceCapabilitiesKHR>("vkGetPhysicalDeviceSurfaceCapabilitiesKHR");
    InstanceProc<PFN_vkGetPhysicalDeviceSurfaceFormatsKHR>("vkGetPhysicalDeviceSurfaceFormatsKHR");
    InstanceProc<PFN_vkGetPhysicalDeviceSurfacePresentModesKHR>("vkGetPhysicalDeviceSurfacePresentModesKHR");
    InstanceProc<PFN_vkGetSwapchainImagesKHR>("vkGetSwapchainImagesKHR");
    // Checked only when its extension was enabled above; without it a null pointer here would be
    // normal, not fatal.
    if (caps2)
        InstanceProc<PFN_vkGetPhysicalDeviceSurfaceCapabilities2KHR>("vkGetPhysicalDeviceSurfaceCapabilities2KHR");

    for (const char* name : extensions) Sys_Printf("Using %s\n", name);
}

// Picks the physical device, creates the logical device with one queue and settles the colour and
// depth formats. It relies on the instance and surface from VID_InitInstance.
void VID_InitDevice() {
    vulkanglobals_t& g = vulkan_globals;
    VkPhysicalDevice physical = ChoosePhysicalDevice();
    vulkan_instance.physical_device = physical;

    vkGetPhysicalDeviceMemoryProperties(physical, &g.memory_properties);
    vkGetPhysicalDeviceProperties(physical, &g.device_properties);
    if (const char* vendor = VID_VendorName(g.device_properties.vendorID))
        Con_Printf("Vendor: %s\n", vendor);
    else
        Con_Printf("Vendor: Unknown (0x%x)\n", g.device_properties.vendorID);
    Con_Printf("Device: %s\n", g.device_properties.deviceName);

    uint32_t count = 0;
    vkEnumerateDeviceExtensionProperties(physical, nullptr, &count, nullptr);
    std::vector<VkExtensionProperties> offered(count);
    vkEnumerateDeviceExtensionProperties(physical, nullptr, &count, offered.data());
    // The swapchain extension is the only one the program cannot do without; the three looked up
    // next merely switch features on.
    if (!HasExtension(offered, VK_KHR_SWAPCHAIN_EXTENSION_NAME))
        Sys_Error("Couldn't find %s extension", VK_KHR_SWAPCHAIN_EXTENSION_NAME);
    const bool dedicated = HasExtension(offered, VK_KHR_DEDICATED_ALLOCATION_EXTENSION_NAME);
    const bool size_control = HasExtension(offered, VK_EXT_SUBGROUP_SIZE_CONTROL_EXTENSION_NAME);
    const bool exclusive = HasExtension(offered, "VK_EXT_full_screen_exclusive");

    g.gfx_queue_family_index = ChooseQueueFamily(physical);

    VkPhysicalDeviceSubgroupSizeControlFeaturesEXT size_control_features = {};
    // Must run before the feature list is built below, because it also fills g.device_features.
    g.screen_effects_sops = ChooseSubgroups(physical, size_control, size_control_features);
    if (g.screen_effects_sops) Con_Printf("Using subgroup operations\n");

    device_extensions_enabled = {VK_KHR_SWAPCHAIN_EXTENSION_NAME};
    if (dedicated) {
        // Dedicated allocation depends on this extension, and Vulkan requires dependencies to be
        // enabled along with it.
        device_extensions_enabled.push_back(VK_KHR_GET_MEMORY_REQUIREMENTS_2_EXTENSION_NAME);
        device_extensions_enabled.push_back(VK_KHR_DEDICATED_ALLOCATION_EXTENSION_NAME);
    }
    // Tied to actual use, not to mere presence: the features record is chained to the device under
    // the same condition.
    if (g.screen_effects_sops) device_extensions_enabled.push_back(VK_EXT_SUBGROUP_SIZE_CONTROL_EXTENSION_NAME);
    if (exclusive) device_extensions_enabled.push_back("VK_EXT_full_screen_exclusive");
    g.dedicated_allocation = dedicated;
    g.full_screen_exclusive = exclusive;

    // Starts with everything off and copies the reported value of just four features. An
    // unsupported one stays off, whereas asking for it would make vkCreateDevice fail.
    VkPhysicalDeviceFeatures enabled = {};
    enabled.sampleRateShading = g.device_features.sampleRateShading;
    enabled.fillModeNonSolid = g.device_features.fillModeNonSolid;
    enabled.samplerAnisotropy = g.device_features.samplerAnisotropy;
    enabled.shaderStorageImageExtendedFormats = g.device_features.shaderStorageImageExtendedFormats;
    // Tells pipeline code whether line and point fill modes may be used.
    g.non_solid_fill = g.device_features.fillModeNonSolid;

    // Must outlive vkCreateDevice, which reads it through a pointer. The value only ranks queues
    // against each other, and there is just one.
    const float priority = 0.0f;
    VkDeviceQueueCreateInfo queue = {VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO};
    queue.queueFamilyIndex = g.gfx_queue_family_index;
    queue.queueCount = 1;
    queue.pQueuePriorities = &priority;
    VkDeviceCreateInfo info = {VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO};
    if (g.screen_effects_sops) {
        // Ends the chain at this record, so that nothing else is passed on to the driver.
        size_control_features.pNext = nullptr;
        info.pNext = &size_control_features;
    }
    info.queueCreateInfoCount = 1;
    info.pQueueCreateInfos = &queue;
    info.enabledExtensionCount = static_cast<uint32_t>(device_extensions_enabled.size());
    info.ppEnabledExtensionNames = device_extensions_enabled.data();
    // Features go through this field because no VkPhysicalDeviceFeatures2 is in the pNext chain;
    // Vulkan forbids using both.
    info.pEnabledFeatures = &enabled;
    if (vkCreateDevice(physical, &info, nullptr, &g.device) != VK_SUCCESS) Sys_Error("Couldn't create Vulkan device");

    // The returned pointers are dropped: these five lookups only make a missing swapchain function
    // fatal at start-up.
    DeviceProc<PFN_vkCreateSwapchainKHR>("vkCreateSwapchainKHR");
    DeviceProc<PFN_vkDestroySwapchainKHR>("vkDestroySwapchainKHR");
    DeviceProc<PFN_vkGetSwapchainImagesKHR>("vkGetSwapchainImagesKHR");
    DeviceProc<PFN_vkAcquireNextImageKHR>("vkAcquireNextImageKHR");
    DeviceProc<PFN_vkQueuePresentKHR>("vkQueuePresentKHR");
    for (const char* name : device_extensions_enabled) Sys_Printf("Using %s\n", name);
    // Index 0 is the only valid one, as a single queue was requested. The queue belongs to the
    // device and is never destroyed separately.
    vkGetDeviceQueue(g.device, g.gfx_queue_family_index, 0, &g.queue);

    const formatsupport_t support = QueryFormatSupport(physical);
    // The extended-formats feature was enabled on the device above whenever it is reported, so the
    // choice may rely on it.
    g.color_format = VID_ChooseColorFormat(g.device_features.shaderStorageImageExtendedFormats, support);
    if (g.color_format == VK_FORMAT_A2B10G10R10_UNORM_PACK32) Con_Printf("Using A2B10G10R10 color buffer format\n");
    // Both known formats are reported and accepted; VK_FORMAT_UNDEFINED reaches the last branch
    // and is fatal.
    g.depth_format = VID_ChooseDepthFormat(support);
    if (g.depth_format == VK_FORMAT_D32_SFLOAT_S8_UINT)
        Con_Printf("Using D32_S8 depth buffer format\n");
    else if (g.depth_format == VK_FORMAT_D24_UNORM_S8_UINT)
        Con_Printf("Using D24_S8 depth buffer format\n");
    else
        Sys_Error("Cannot find VK_FORMAT_D24_UNORM_S8_UINT or VK_FORMAT_D32_SFLOAT_S8_UINT depth buffer format");

    LoadDeviceEntryPoints();
}

// Start-up entry point. The window has to be stored first, since the instance step asks SDL which
// extensions it needs.
void VID_InitVulkan(SDL_Window* window) {
    vulkan_instance.window = window;
    Sys_Printf("\nVulkan Initialization\n");
    // Null selects SDL's default Vulkan library. It has to be loaded before SDL can hand out
    // vkGetInstanceProcAddr.
    if (SDL_Vulkan_LoadLibrary(nullptr) != 0) Sys_Error("Couldn't load the Vulkan library: %s", SDL_GetError());
    VID_InitInstance();
    VID_InitDevice();
    // From here on the steps rely on the device and queue family that VID_InitDevice stored.
    CreateFrameCommandPools();
    VID_CreateFrameSlots();
    R_InitStagingBuffers();
    // Precedes R_CreatePipelineLayouts, because a Vulkan pipeline layout is built from descriptor
    // set layouts.
    R_CreateDescriptorSetLayouts();
    R_CreateDescriptorPool();
    R_InitDynamicVertexBuffers();
    R_InitDynamicIndexBuffers();
    R_InitDynamicUniformBuffers();
    R_InitFanIndexBuffer();
    R_InitSamplers();
    R_CreatePipelineLayouts();
    VID_CreateSwapchainResources();
}

// Works after a start-up that stopped part way, since the handles destroyed here are tested first.
// Everything made from the device goes before the device, and the surface before the instance.
void VID_ShutdownVulkan() {
    vulkanglobals_t& g = vulkan_globals;
    if (g.device != VK_NULL_HANDLE) {
        // The GPU may still be working on submitted frames, and Vulkan forbids destroying objects
        // that are in use.
        vkDeviceWaitIdle(g.device);
        // Set before the destroy calls below, so that they run with the idle state already
        // recorded.
        g.device_idle = true;
        TexMgr_DestroyAllTextureObjects();
        VID_DestroySwapchainResources();
        VID_DestroyWarpRenderPass();
        R_DestroyPipelineCache();
        VID_DestroyFrameSlots();
        R_DestroyDynamicBuffers();
        R_DestroyStagingBuffers();
        R_DestroySamplers();
        R_DestroyLayouts();
        R_DestroyStagingCommandObjects();
        // Destroying a pool also frees its command buffers, so the pools go after the frame slots
        // and staging objects. They can be null when start-up ended before
        // CreateFrameCommandPools.
        if (vulkan_instance.command_pool != VK_NULL_HANDLE)
            vkDestroyCommandPool(g.device, vulkan_instance.command_pool, nullptr);
        if (vulkan_instance.transient_command_pool != VK_NULL_HANDLE)
            vkDestroyCommandPool(g.device, vulkan_instance.transient_command_pool, nullptr);
        vulkan_instance.command_pool = VK_NULL_HANDLE;
        vulkan_instance.transient_command_pool = VK_NULL_HANDLE;
        vkDestroyDevice(g.device, nullptr);
    }
    // Outside the device block because the surface and instance can exist without a device. The
    // swapchain that used the surface is already gone by now.
    if (vulkan_instance.surface != VK_NULL_HANDLE)
        vkDestroySurfaceKHR(vulkan_instance.instance, vulkan_instance.surface, nullptr);
    if (vulkan_instance.instance != VK_NULL_HANDLE) vkDestroyInstance(vulkan_instance.instance, nullptr);
    // Comes after the last Vulkan call, whose code lives in this library.
    SDL_Vulkan_UnloadLibrary();
    // Besides the handles this clears flags such as vulkan_1_1_available, which VID_InitInstance
    // only ever sets. A later start therefore begins from scratch, and a repeated shutdown finds
    // no handles to destroy.
    vulkan_globals = {};
    vulkan_instance = {};
}
