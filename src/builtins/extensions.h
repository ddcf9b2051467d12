// The extension names a program may ask for with checkextension, with the availability tests of those that
// depend on the protocol in use, and the pr_ext_ variables that hide an extension from programs.
#pragma once

#include <cstdint>
#include <span>

struct extprotocol_t {
    int32_t protocol;
    uint32_t flags1;  // the first protocol-extension word
    uint32_t flags2;  // the second
};

// The client's negotiated protocol while it is connected, else 0, 0, 0.
extprotocol_t PR_ClientProtocol();

struct extension_t {
    const char* name;
    bool (*available)(const extprotocol_t& protocol);  // null: always
};

// Every extension name in its fixed order.
std::span<const extension_t> PR_Extensions();

// Whether the named extension is offered under that protocol; false for a name that is not in the table.
bool PR_ExtensionAvailable(const char* name, const extprotocol_t& protocol);
// Whether the name is in the table at all.
bool PR_IsExtension(const char* name);

void PF_checkextension();
