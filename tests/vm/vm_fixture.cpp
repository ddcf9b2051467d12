#include "vm_fixture.h"

#include <cstdlib>

#include "core/cache.h"
#include "core/hunk.h"
#include "core/zone.h"

kcvm_t test_vm;

namespace {

constexpr int MEMORY_SIZE = 32 << 20;
constexpr int ZONE_SIZE = 8 << 20;
void* memory = nullptr;

}  // namespace

void VmTest::SetUp() {
    memory = std::malloc(MEMORY_SIZE);
    Hunk_Init(memory, MEMORY_SIZE);
    Cache_Init();
    Z_ClearZone(Hunk_Alloc(ZONE_SIZE, "zone"), ZONE_SIZE);
    PrintedText().clear();
}

void VmTest::TearDown() {
    PR_SwitchKCVM(nullptr);
    PR_ReleaseProgs(&test_vm);
    std::free(memory);
}

void VmTest::Load(const testprog::Program& program, std::span<const builtin_t> builtins) {
    AddTestFile("progs.dat", program.Build());
    PR_SwitchKCVM(nullptr);
    PR_SwitchKCVM(&test_vm);
    ASSERT_EQ(PR_LoadProgs("progs.dat", true, KCVM_SERVER, builtins), 1);
    PR_AllocEdicts(&test_vm, 256);
}
