// A chip's image file: every completed change is in the file at once,
// whatever file was there; one process at a time holds the image, and each
// that takes it reads it afresh.
#include "vprog/SocketImage.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <poll.h>
#include <sys/stat.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::vector<uint8_t> FileBytes(const std::string& path)
{
    const std::string bytes = testsupport::ReadFileBytes(path);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

struct TStoreCase {
    const char* Name;
    int64_t FileSize; // -1: no file yet
    size_t Offset;
    size_t Count;
};

// A change inside one block of a whole file, one across blocks, and a file
// not made yet, which the change makes whole.
const TStoreCase StoreCases[] = {
    {"one_page", 8192, 0x1F00, 256},
    {"across_blocks", 8192, 0xF80, 256},
    {"whole_erase", 8192, 0, 8192},
    {"no_file_yet", -1, 0x40, 16},
};

class ImageStore : public ::testing::TestWithParam<TStoreCase> {};

TEST_P(ImageStore, TheFileHoldsTheChipAtOnce)
{
    const TStoreCase& c = GetParam();
    testsupport::TempDir dir;
    const std::string path = dir.file("chip.bin");
    if (c.FileSize >= 0)
        testsupport::WriteFileBytes(path, std::string(static_cast<size_t>(c.FileSize), '\x5A'));
    TChipImage image(8192, 0xFF, path);
    std::vector<uint8_t> chip = image.Data();
    std::vector<uint8_t> change(c.Count);
    for (size_t i = 0; i < c.Count; ++i)
        change[i] = chip[c.Offset + i] = static_cast<uint8_t>(i);
    EXPECT_TRUE(image.Change(c.Offset, change.data(), c.Count)) << image.Failure();
    EXPECT_TRUE(image.Data() == chip);
    EXPECT_TRUE(FileBytes(path) == chip);
}

INSTANTIATE_TEST_SUITE_P(Cases, ImageStore, ::testing::ValuesIn(StoreCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// A change the file does not take is not made: the contents stay what the
// file holds, and the failure names the image and why.
TEST(ImageStore, AChangeTheFileDoesNotTakeIsNotMade)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("chip.bin");
    const std::string before(8192, '\x5A');
    testsupport::WriteFileBytes(path, before);
    TChipImage image(8192, 0xFF, path);
    ASSERT_TRUE(image.Claim());
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    const std::vector<uint8_t> change(256, 0x11);
    for (const size_t offset : {size_t{0x100}, size_t{0xF80}}) { // in place, and through a whole save
        EXPECT_FALSE(image.Change(offset, change.data(), change.size()));
        EXPECT_NE(image.Failure().find(path), std::string::npos) << image.Failure();
        EXPECT_NE(image.Failure().find("read-only"), std::string::npos) << image.Failure();
        EXPECT_EQ(image.Data()[offset], 0x5A);
        EXPECT_EQ(testsupport::ReadFileBytes(path), before);
    }
}

TEST(ImageClaim, OneHolderAtATimeAndEachReadsAfresh)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("chip.bin");
    TChipImage first(256, 0xFF, path);
    TChipImage second(256, 0xFF, path);
    ASSERT_TRUE(first.Claim());
    EXPECT_TRUE(first.Claim()) << "held already";
    EXPECT_FALSE(second.Claim());
    const uint8_t changed = 0x33;
    ASSERT_TRUE(first.Change(3, &changed, 1));
    first.Release();
    ASSERT_TRUE(second.Claim());
    EXPECT_EQ(second.Data()[3], 0x33) << "read afresh";
    EXPECT_FALSE(first.Claim());
    second.Release();
}

// The lock goes with a holder that is killed.
TEST(ImageClaim, AKilledHolderLetsGo)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("chip.bin");
    int held[2];
    ASSERT_EQ(pipe(held), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        TChipImage image(256, 0xFF, path);
        const char c = image.Claim() ? 'y' : 'n';
        if (write(held[1], &c, 1) != 1)
            _exit(1);
        pause();
        _exit(0);
    }
    close(held[1]);
    char c = 0;
    pollfd p{held[0], POLLIN, 0};
    ASSERT_GT(poll(&p, 1, 60000), 0);
    ASSERT_EQ(read(held[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    TChipImage image(256, 0xFF, path);
    EXPECT_FALSE(image.Claim());
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    close(held[0]);
    EXPECT_TRUE(image.Claim());
}

} // namespace
