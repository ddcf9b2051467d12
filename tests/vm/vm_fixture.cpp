/*
 * Gives each VM test a freshly initialised core, a scratch game directory and captured output.
 * SetUp brings up memory, commands, variables and files in that order and then starts the capture;
 * Load puts a program into test_vm, and TearDown undoes it all. PrintedText gathers the captured
 * output piece by piece in one string.
 */
#include "vm_fixture.h"

#include <cstdio>
#include <vector>

#include "core/cache.h"
#include "core/cmd.h"
#include "core/cmd_buffer.h"
#include "core/command_line.h"
#include "core/cvar.h"
#include "core/filesystem.h"
#include "core/host_cvars.h"
#include "core/hunk.h"
#include "core/zone.h"

kcvm_t test_vm;

namespace {

constexpr int MEMORY_SIZE = 32 << 20;
constexpr int ZONE_SIZE = 8 << 20;
std::vector<unsigned char> memory;
std::unique_ptr<ScratchDir> game;
std::string printed;
bool capturing = false;

void StartFiles() {
    game = std::make_unique<ScratchDir>();
    static std::string basedir;
    basedir = game->path.string();
    static const char* argv[] = {"halvern", "-basedir", basedir.c_str()};
    COM_InitCommandLine(3, argv);
    COM_InitFilesystem();
}

// The standard output is captured while a test runs, so failures are told on the standard error as well.
struct FailuresToStderr : testing::EmptyTestEventListener {
    void OnTestPartResult(const testing::TestPartResult& result) override {
        if (result.failed())
            std::fprintf(stderr, "%s:%d: Failure\n%s\n", result.file_name() ? result.file_name() : "?",
                         result.line_number(), result.message());
    }
};

}  // namespace

// Prints reach the standard output whatever their length, so that is where the tests read them.
std::string& PrintedText() {
    if (capturing) {
        // Reading a capture also ends it, so a new one starts at once and later prints are not
        // lost.
        printed += testing::internal::GetCapturedStdout();
        testing::internal::CaptureStdout();
    }
    return printed;
}

void AddTestFile(const std::string& name, const kit::Bytes& bytes) {
    game->Write("ux1/" + name, bytes);
}

void VmTest::SetUp() {
    static bool listening = false;
    // SetUp runs for every test, but a listener stays for the whole run; adding it again would
    // repeat each failure message. The listener list owns the object.
    if (!listening) {
        testing::UnitTest::GetInstance()->listeners().Append(new FailuresToStderr);
        listening = true;
    }
    memory.assign(MEMORY_SIZE, 0);
    Hunk_Init(memory.data(), MEMORY_SIZE);
    Cache_Init();
    Z_ClearZone(Hunk_Alloc(ZONE_SIZE, "zone"), ZONE_SIZE);
    Cbuf_Init();
    Cmd_Init();
    Cvar_Init();
    Cvar_RegisterVariable(&developer);
    Cvar_SetValueQuick(&developer, 2);
    StartFiles();
    // Started last, and the text cleared after it, so neither set-up output nor the previous
    // test's text reaches the test.
    testing::internal::CaptureStdout();
    capturing = true;
    PrintedText().clear();
}

void VmTest::TearDown() {
    PR_SwitchKCVM(nullptr);
    // Also runs for tests that loaded nothing or released the instance themselves.
    PR_ReleaseProgs(&test_vm);
    capturing = false;
    testing::internal::GetCapturedStdout();
    game.reset();
}

void VmTest::Load(const testprog::Program& program, std::span<const builtin_t> builtins) {
    AddTestFile("progs.dat", program.Build());
    // Switching straight from one active instance raises a SysError, so this step lets a test call
    // Load repeatedly.
    PR_SwitchKCVM(nullptr);
    PR_SwitchKCVM(&test_vm);
    ASSERT_EQ(PR_LoadProgs("progs.dat", true, KCVM_SERVER, builtins), 1);
    PR_AllocEdicts(&test_vm, 256);
}
