/*
 * Checks the FS_ functions that read through an fshandle_t, for files inside a pack and for loose
 * ones. The handle keeps its own start, length and position beside the FILE stream, and reads are
 * held to that range.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "core/file_handle.h"
#include "core_fixture.h"
#include "kit/pack.h"
#include "support/scratch_dir.h"

namespace {

TEST(FileHandle, ReadsStopAtTheEndOfThePackEntry) {
    ScratchDir dir;
    dir.Write("ux1/pak0.pak", kit::PackFile(std::vector<kit::PackEntry>{{"first", kit::TextBytes("0123456789")},
                                                                        {"second", kit::TextBytes("NEXT")}}));
    CoreFixture core;
    core.StartFiles(dir.path.string());
    fshandle_t* handle = FS_Open("first");
    ASSERT_NE(handle, nullptr);
    EXPECT_TRUE(handle->pak);
    EXPECT_EQ(handle->length, 10);

    char bytes[16] = {};
    // Asks for 12 bytes when 10 are left: two whole items of 4 and one of 2, which makes 3.
    EXPECT_EQ(FS_Read(bytes, 4, 3, handle), 3u) << "a partial last item counts";
    EXPECT_EQ(std::string(bytes), "0123456789");
    EXPECT_EQ(FS_Tell(handle), 10);
    EXPECT_EQ(FS_Read(bytes, 1, 4, handle), 0u);
    FS_Close(handle);

    handle = FS_Open("first");
    // The position and the stream are separate, so both must move together. From 8, a request for
    // 4 bytes gets the last 2.
    handle->pos = 8;
    std::fseek(handle->file, handle->start + 8, SEEK_SET);
    EXPECT_EQ(FS_Read(bytes, 1, 4, handle), 2u);
    EXPECT_EQ(FS_Tell(handle), 10);
    FS_Close(handle);
}

TEST(FileHandle, MissingHandlesAndBuffersSetErrno) {
    char byte;
    EXPECT_EQ(FS_Read(&byte, 1, 1, nullptr), 0u);
    EXPECT_EQ(errno, EBADF);
    EXPECT_EQ(FS_Tell(nullptr), -1);
    EXPECT_EQ(errno, EBADF);
    fshandle_t handle = {};
    EXPECT_EQ(FS_Read(nullptr, 1, 1, &handle), 0u);
    EXPECT_EQ(errno, EFAULT);
    // An item size of zero is no error: errno goes from the EFAULT above back to 0.
    EXPECT_EQ(FS_Read(&byte, 0, 1, &handle), 0u);
    EXPECT_EQ(errno, 0);
}

TEST(FileHandle, LooseFilesStartAtZero) {
    ScratchDir dir;
    dir.Write("ux1/config.cfg", "bind k x\n");
    CoreFixture core;
    core.StartFiles(dir.path.string());
    fshandle_t* handle = FS_Open("config.cfg");
    ASSERT_NE(handle, nullptr);
    EXPECT_FALSE(handle->pak);
    EXPECT_EQ(handle->start, 0);
    EXPECT_EQ(handle->length, 9);
    FS_Close(handle);
    EXPECT_EQ(FS_Open("absent.cfg"), nullptr);
}

}  // namespace
