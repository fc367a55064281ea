// A chip's image file: every completed change is in the file at once,
// whatever file was there; one process at a time holds the image, and each
// that takes it reads it afresh.
#include "vprog/SocketImage.h"

#include "platform/Files.h"
#include "platform/Users.h"

#include "AtOpen.h"
#include "TestSupport.h"
#include "UnprivilegedUser.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ostream>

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

namespace {

// The names of a folder's entries.
std::vector<std::string> Listing(const std::string& folder)
{
    return ListFolder(folder, true, true);
}

struct TNameCase {
    const char* Name;
    // Makes the second name under which `real` (in images/) is reached.
    std::function<std::string(const testsupport::TempDir& dir, const std::string& real)> Make;
};

const TNameCase NameCases[] = {
    {"same_name", [](const testsupport::TempDir&, const std::string& real) { return real; }},
    {"symbolic_link",
     [](const testsupport::TempDir& dir, const std::string& real) {
         ForceDirectories(dir.file("program"));
         EXPECT_EQ(symlink(real.c_str(), dir.file("program/24C16.bin").c_str()), 0);
         return dir.file("program/24C16.bin");
     }},
    {"hard_link",
     [](const testsupport::TempDir& dir, const std::string& real) {
         ForceDirectories(dir.file("program"));
         EXPECT_EQ(link(real.c_str(), dir.file("program/24C16.bin").c_str()), 0);
         return dir.file("program/24C16.bin");
     }},
    {"linked_folder",
     [](const testsupport::TempDir& dir, const std::string&) {
         EXPECT_EQ(symlink(dir.file("images").c_str(), dir.file("linked").c_str()), 0);
         return dir.file("linked/real.bin");
     }},
};

class ImageByAnyName : public ::testing::TestWithParam<TNameCase> {};

// Two programmers reach one file by two names: one holds it, the other is
// told it is in use; every change the holder makes, of a page or across
// many blocks, is in the file that both names lead to.
TEST_P(ImageByAnyName, IsOneImage)
{
    testsupport::TempDir dir;
    ForceDirectories(dir.file("images"));
    const std::string real = dir.file("images/real.bin");
    testsupport::WriteFileBytes(real, std::string(16384, '\x5A'));
    const std::string other = GetParam().Make(dir, real);
    for (const bool realFirst : {true, false}) {
        SCOPED_TRACE(realFirst ? "the real name holds it" : "the other name holds it");
        TChipImage first(16384, 0xFF, realFirst ? real : other);
        TChipImage second(16384, 0xFF, realFirst ? other : real);
        ASSERT_TRUE(first.Claim()) << first.Failure();
        EXPECT_FALSE(second.Claim());
        EXPECT_TRUE(second.InUse()) << second.Failure();
        const uint8_t value = realFirst ? 0x11 : 0x22;
        const std::vector<uint8_t> page(256, value), blocks(12288, value);
        ASSERT_TRUE(first.Change(0x100, page.data(), page.size())) << first.Failure();
        ASSERT_TRUE(first.Change(0x1000, blocks.data(), blocks.size())) << first.Failure();
        EXPECT_TRUE(FileBytes(real) == first.Data());
        EXPECT_TRUE(FileBytes(other) == first.Data());
        first.Release();
        ASSERT_TRUE(second.Claim()) << second.Failure();
        EXPECT_TRUE(second.Data() == first.Data()) << "read afresh";
    }
}

INSTANTIATE_TEST_SUITE_P(Names, ImageByAnyName, ::testing::ValuesIn(NameCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// A file moved over the image's name, or the image deleted, while it is
// held: no change goes to the file held nor to the one at the name, the
// change fails naming the image, and the image counts as lost.
TEST(ImageClaim, AnImageReplacedOrDeletedWhileHeldTakesNoChange)
{
    for (const bool replaced : {true, false}) {
        SCOPED_TRACE(replaced ? "replaced" : "deleted");
        testsupport::TempDir dir;
        const std::string path = dir.file("24C512.bin");
        testsupport::WriteFileBytes(path, std::string(65536, '\x5A'));
        TChipImage image(65536, 0xFF, path);
        ASSERT_TRUE(image.Claim()) << image.Failure();
        EXPECT_EQ(image.Lost(), "");
        const std::string movedIn(65536, '\x3C');
        if (replaced) {
            testsupport::WriteFileBytes(dir.file("other.bin"), movedIn);
            ASSERT_EQ(rename(dir.file("other.bin").c_str(), path.c_str()), 0);
        } else {
            ASSERT_EQ(unlink(path.c_str()), 0);
        }
        const std::vector<uint8_t> page(128, 0x11);
        EXPECT_FALSE(image.Change(0x80, page.data(), page.size()));
        const std::string why = replaced ? "replaced while in use" : "deleted while in use";
        EXPECT_NE(image.Failure().find("The chip image " + path), std::string::npos) << image.Failure();
        EXPECT_NE(image.Failure().find(why), std::string::npos) << image.Failure();
        EXPECT_NE(image.Lost().find(why), std::string::npos) << image.Lost();
        EXPECT_EQ(image.Data()[0x80], 0x5A) << "the change was made";
        if (replaced)
            EXPECT_EQ(testsupport::ReadFileBytes(path), movedIn) << "the file moved in took the change";
        else
            EXPECT_FALSE(NameTaken(path));
        image.Release();
        EXPECT_EQ(image.Lost(), "") << "not held";
    }
}

struct TRefusedCase {
    const char* Name;
    // Makes "chip.bin" in dir.
    std::function<void(const testsupport::TempDir& dir)> Make;
    const char* Why;
};

const TRefusedCase RefusedCases[] = {
    {"fifo", [](const testsupport::TempDir& dir) { mkfifo(dir.file("chip.bin").c_str(), 0644); }, "FIFO"},
    {"device", [](const testsupport::TempDir& dir) { symlink("/dev/zero", dir.file("chip.bin").c_str()); }, "device"},
    {"folder", [](const testsupport::TempDir& dir) { mkdir(dir.file("chip.bin").c_str(), 0755); }, "folder"},
    {"larger",
     [](const testsupport::TempDir& dir) { testsupport::WriteFileBytes(dir.file("chip.bin"), std::string(300, 'x')); },
     "holds 300 bytes"},
    {"read_only",
     [](const testsupport::TempDir& dir) {
         testsupport::WriteFileBytes(dir.file("chip.bin"), std::string(256, 'x'));
         chmod(dir.file("chip.bin").c_str(), 0444);
     },
     "read-only"},
    {"link_leading_nowhere", [](const testsupport::TempDir& dir) { symlink("gone.bin", dir.file("chip.bin").c_str()); },
     "leads nowhere"},
};

class RefusedImage : public ::testing::TestWithParam<TRefusedCase> {};

// A refused image is refused before anything is made: no file appears
// beside it (nor where a link leads), and a file keeps its bytes.
TEST_P(RefusedImage, LeavesNothingBesideIt)
{
    testsupport::TempDir dir;
    GetParam().Make(dir);
    const std::vector<std::string> before = Listing(dir.path());
    // Read only when a regular file: a FIFO would wait.
    std::string bytes, after;
    ReadWholeFile(dir.file("chip.bin"), bytes, MaxTextFileSize);
    TChipImage image(256, 0xFF, dir.file("chip.bin"));
    EXPECT_FALSE(image.Claim());
    EXPECT_NE(image.Failure().find(dir.file("chip.bin")), std::string::npos) << image.Failure();
    EXPECT_NE(image.Failure().find(GetParam().Why), std::string::npos) << image.Failure();
    const uint8_t change = 1;
    EXPECT_FALSE(image.Change(0, &change, 1));
    EXPECT_EQ(Listing(dir.path()), before);
    ReadWholeFile(dir.file("chip.bin"), after, MaxTextFileSize);
    EXPECT_EQ(after, bytes);
}

INSTANTIATE_TEST_SUITE_P(Kinds, RefusedImage, ::testing::ValuesIn(RefusedCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// An image used by a program whose umask lets nobody else read what it
// makes is still free for another user once it is let go. (As a user who
// is not root the other user is this one, and the case holds trivially.)
TEST(ImageClaim, AHolderUnderUmask077LeavesTheImageToOtherUsers)
{
    testsupport::TempDir dir;
    ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
    const std::string path = dir.file("chip.bin");
    testsupport::WriteFileBytes(path, std::string(256, '\x5A'));
    ASSERT_EQ(chmod(path.c_str(), 0666), 0);
    const mode_t previous = umask(077);
    {
        TChipImage image(256, 0xFF, path);
        EXPECT_TRUE(image.Claim()) << image.Failure();
    }
    umask(previous);
    const std::vector<std::string> listing = Listing(dir.path());
    EXPECT_EQ(listing, std::vector<std::string>{"chip.bin"}) << "a file was made beside the image";
    const std::string claimed = testsupport::AsUnprivilegedUser([&] {
        TChipImage image(256, 0xFF, path);
        const uint8_t change = 0x33;
        return image.Claim() && image.Change(1, &change, 1) ? std::string("claimed") : image.Failure();
    });
    EXPECT_EQ(claimed, "claimed");
}

} // namespace

namespace {

// A folder all users share (sticky, writable by all), where another user
// keeps an image of his own at the name the programmer uses and a link to
// a file of the user's: the file he wants written. The user's file has a
// modification time of long ago, so that any write shows.
class TSharedImageFolder {
public:
    TSharedImageFolder()
    {
        ::chmod(dir_.path().c_str(), 0755);
        ::mkdir(Shared.c_str(), 01777);
        ::chmod(Shared.c_str(), 01777);
        testsupport::WriteFileBytes(Own, std::string(256, '\xA5'));
        const timespec longAgo[2] = {{1000000000, 0}, {1000000000, 0}};
        ::utimensat(AT_FDCWD, Own.c_str(), longAgo, 0);
        ::stat(Own.c_str(), &ownBefore_);
        Ready = testsupport::LinkAsAnotherUser(Own, Planted) &&
                testsupport::AsUnprivilegedUser([this] {
                    testsupport::WriteFileBytes(Image, std::string(256, '\x3C'));
                    return std::string("made");
                }) == "made";
    }

    // The user's file holds what it held, and was not written.
    void ExpectOwnUnchanged() const
    {
        struct stat now {};
        ASSERT_EQ(::stat(Own.c_str(), &now), 0);
        EXPECT_EQ(testsupport::ReadFileBytes(Own), std::string(256, '\xA5')) << "the user's file was written";
        EXPECT_EQ(now.st_mtim.tv_sec, ownBefore_.st_mtim.tv_sec) << "the user's file was written";
        EXPECT_EQ(now.st_mtim.tv_nsec, ownBefore_.st_mtim.tv_nsec) << "the user's file was written";
    }

private:
    testsupport::TempDir dir_;
    struct stat ownBefore_ {};

public:
    const std::string Shared = dir_.file("shared");
    const std::string Image = Shared + "/chip.bin";
    const std::string Planted = Shared + "/planted";
    const std::string Own = dir_.file("own.bin");
    // The other user's files could be made (the tests run as root).
    bool Ready = false;
};

struct TSwapCase {
    const char* Name;
    // Whether the other user's image is there when the name is looked at
    // (else the image is made, when it is taken or changed).
    bool ImageThere;
    // Whether the programmer claims the image (else it changes it unclaimed).
    bool Claim;
};

const TSwapCase SwapCases[] = {
    {"claim", true, true},
    {"claim_of_an_image_made", false, true},
    {"change_unclaimed", true, false},
    {"change_of_an_image_made", false, false},
};

void PrintTo(const TSwapCase& c, std::ostream* os) { *os << c.Name; }

std::string swapFrom, swapTo;

class ImageNameSwapped : public ::testing::TestWithParam<TSwapCase> {
protected:
    void TearDown() override { ImageOpenForTest = nullptr; }
};

// The other user moves his link over the name after the programmer looked
// at it and before it opens the image: the open judges the link, refuses it
// naming it and where it leads, and the user's file is neither written nor
// locked.
TEST_P(ImageNameSwapped, ALinkSwappedInBeforeTheOpenIsJudged)
{
    const TSwapCase& c = GetParam();
    TSharedImageFolder f;
    if (!f.Ready)
        GTEST_SKIP() << "another user's files are made only when the tests run as root";
    if (!c.ImageThere) {
        ASSERT_EQ(::unlink(f.Image.c_str()), 0);
    }
    TChipImage image(256, 0xFF, f.Image);
    swapFrom = f.Planted;
    swapTo = f.Image;
    ImageOpenForTest = [] { ::rename(swapFrom.c_str(), swapTo.c_str()); };
    const uint8_t change = 0x11;
    const bool done = c.Claim ? image.Claim() : image.Change(0, &change, 1);
    ImageOpenForTest = nullptr;
    EXPECT_FALSE(done);
    EXPECT_NE(image.Failure().find("The chip image " + f.Image), std::string::npos) << image.Failure();
    EXPECT_NE(image.Failure().find("\"" + f.Image + "\" is a link to \"" + f.Own + "\""), std::string::npos)
        << image.Failure();
    EXPECT_FALSE(image.Change(0x10, &change, 1));
    f.ExpectOwnUnchanged();
    TChipImage user(256, 0xFF, f.Own);
    EXPECT_TRUE(user.Claim()) << "the user's file was left locked: " << user.Failure();
}

INSTANTIATE_TEST_SUITE_P(Cases, ImageNameSwapped, ::testing::ValuesIn(SwapCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// At the very moment the programmer opens the other user's image, he moves
// it away and puts at its name a link to it: the name no longer holds the
// image, wherever the link leads, so it is not claimed.
TEST(ImageNameSwapped, ALinkPutAtTheNameAsTheImageIsOpenedIsNoImage)
{
    TSharedImageFolder f;
    if (!f.Ready)
        GTEST_SKIP() << "another user's files are made only when the tests run as root";
    const std::string moved = f.Shared + "/moved.bin", toMoved = f.Shared + "/to-moved";
    ASSERT_TRUE(testsupport::LinkAsAnotherUser(moved, toMoved));
    // Made, and read, before the watch: the claim's open is the one held.
    TChipImage image(256, 0xFF, f.Image);
    const std::string before = testsupport::ReadFileBytes(f.Image);
    testsupport::TAtOpen atOpen(f.Image, [&] {
        ::rename(f.Image.c_str(), moved.c_str());
        ::rename(toMoved.c_str(), f.Image.c_str());
    });
    if (!atOpen.Armed())
        GTEST_SKIP() << "the kernel holds opens for a test only when the tests run as root";
    EXPECT_FALSE(image.Claim());
    ASSERT_TRUE(atOpen.Acted());
    EXPECT_NE(image.Failure().find("The chip image " + f.Image + " cannot be used: it was replaced while in use"),
              std::string::npos)
        << image.Failure();
    const uint8_t change = 0x11;
    EXPECT_FALSE(image.Change(0, &change, 1));
    EXPECT_EQ(testsupport::ReadFileBytes(moved), before);
}

struct TLinkedCase {
    const char* Name;
    // Puts at the image's name a link that leads to the image held.
    void (*Put)(const std::string& image, const std::string& folder);
};

const TLinkedCase LinkedCases[] = {
    {"moved_away",
     [](const std::string& image, const std::string& folder) {
         ASSERT_EQ(::rename(image.c_str(), (folder + "/moved.bin").c_str()), 0);
         ASSERT_EQ(::symlink("moved.bin", image.c_str()), 0);
     }},
    {"deleted_with_a_second_name_left",
     [](const std::string& image, const std::string& folder) {
         ASSERT_EQ(::link(image.c_str(), (folder + "/second.bin").c_str()), 0);
         ASSERT_EQ(::unlink(image.c_str()), 0);
         ASSERT_EQ(::symlink("second.bin", image.c_str()), 0);
     }},
};

void PrintTo(const TLinkedCase& c, std::ostream* os) { *os << c.Name; }

class ImageLinkedAtItsName : public ::testing::TestWithParam<TLinkedCase> {};

// While the image is held, its name is given to a link that leads to the
// file held: whether the image is still in place is asked of the name, not
// of what a link there leads to, so the image counts as replaced and no
// change goes to the file.
TEST_P(ImageLinkedAtItsName, IsReplaced)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("24C02.bin");
    testsupport::WriteFileBytes(path, std::string(256, '\x5A'));
    TChipImage image(256, 0xFF, path);
    ASSERT_TRUE(image.Claim()) << image.Failure();
    GetParam().Put(path, dir.path());
    const uint8_t change = 0x11;
    EXPECT_FALSE(image.Change(0x10, &change, 1));
    EXPECT_NE(image.Failure().find("The chip image " + path + " did not take the change: it was replaced while in use"),
              std::string::npos)
        << image.Failure();
    EXPECT_NE(image.Lost().find("replaced while in use"), std::string::npos) << image.Lost();
    EXPECT_EQ(testsupport::ReadFileBytes(path), std::string(256, '\x5A')) << "the file held took the change";
}

INSTANTIATE_TEST_SUITE_P(Cases, ImageLinkedAtItsName, ::testing::ValuesIn(LinkedCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// An image made that does not take its erased contents (here a file size
// limit below the chip's size) is refused, naming why, and the file made
// is taken away again: nothing is left beside it.
TEST(ImageClaim, AnImageMadeThatTakesNoContentsIsNotLeft)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("24C02.bin");
    const std::string said = testsupport::InChildProcess([&] {
        const rlimit small{100, 100};
        ::signal(SIGXFSZ, SIG_IGN);
        if (::setrlimit(RLIMIT_FSIZE, &small) != 0)
            return std::string("no limit");
        TChipImage image(256, 0xFF, path);
        return image.Claim() ? std::string("claimed") : image.Failure();
    });
    EXPECT_EQ(said, "The chip image " + path + " cannot be used: " + std::strerror(EFBIG) + ".");
    EXPECT_EQ(Listing(dir.path()), std::vector<std::string>{});
}

struct TMadeMeanwhileCase {
    const char* Name;
    // Whether the programmer claims the image (else it changes it unclaimed).
    bool Claim;
};

const TMadeMeanwhileCase MadeMeanwhileCases[] = {{"claim", true}, {"change_unclaimed", false}};

void PrintTo(const TMadeMeanwhileCase& c, std::ostream* os) { *os << c.Name; }

std::string meanwhilePath, meanwhileBytes;

class ImageMadeMeanwhile : public ::testing::TestWithParam<TMadeMeanwhileCase> {
protected:
    void TearDown() override { ImageOpenForTest = nullptr; }
};

// No image is there when the programmer looks, and the user puts his own
// there before it is opened: that one is opened, never made over, so his
// bytes are the chip's (and, unclaimed, take the change in place).
TEST_P(ImageMadeMeanwhile, IsOpenedNotMadeOver)
{
    testsupport::TempDir dir;
    meanwhilePath = dir.file("24C02.bin");
    meanwhileBytes = testsupport::RandomBytes(256, 3);
    TChipImage image(256, 0xFF, meanwhilePath);
    ImageOpenForTest = [] { testsupport::WriteFileBytes(meanwhilePath, meanwhileBytes); };
    const uint8_t change = 0x11;
    const bool done = GetParam().Claim ? image.Claim() : image.Change(0x10, &change, 1);
    ImageOpenForTest = nullptr;
    ASSERT_TRUE(done) << image.Failure();
    std::string expected = meanwhileBytes;
    if (!GetParam().Claim)
        expected[0x10] = char(change);
    EXPECT_EQ(testsupport::ReadFileBytes(meanwhilePath), expected) << "the user's image was made over";
    if (GetParam().Claim) {
        EXPECT_EQ(std::string(image.Data().begin(), image.Data().end()), expected) << "the chip holds another image";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ImageMadeMeanwhile, ::testing::ValuesIn(MadeMeanwhileCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// An image made that takes no contents (a file size limit below the chip's
// size), whose name is given to the user's own file as it is opened: the
// file made is removed only while its name holds it, so the user's file
// stays.
TEST(ImageClaim, AnImageMadeThatTakesNoContentsIsRemovedOnlyWhileItsNameHoldsIt)
{
    testsupport::TempDir dir, elsewhere;
    const std::string path = dir.file("24C02.bin"), made = dir.file("made.bin"), users = elsewhere.file("users.bin");
    const std::string bytes = testsupport::RandomBytes(256, 4);
    testsupport::WriteFileBytes(users, bytes);
    testsupport::TAtOpen atOpen(
        dir.path(),
        [&] {
            ::rename(path.c_str(), made.c_str());
            ::rename(users.c_str(), path.c_str());
        },
        true);
    if (!atOpen.Armed())
        GTEST_SKIP() << "the kernel holds opens for a test only when the tests run as root";
    const std::string said = testsupport::InChildProcess([&] {
        const rlimit small{100, 100};
        ::signal(SIGXFSZ, SIG_IGN);
        if (::setrlimit(RLIMIT_FSIZE, &small) != 0)
            return std::string("no limit");
        TChipImage image(256, 0xFF, path);
        return image.Claim() ? std::string("claimed") : image.Failure();
    });
    ASSERT_TRUE(atOpen.Acted());
    EXPECT_EQ(said, "The chip image " + path + " cannot be used: " + std::strerror(EFBIG) + ".");
    EXPECT_EQ(testsupport::ReadFileBytes(path), bytes) << "the user's file at the name was removed or written";
}

struct THisLinkCase {
    const char* Name;
    // Whether his link leads to a file of the user's (else to a name
    // missing in a folder only the user may write).
    bool ToAFile;
    // Whether he moves it to the image's name only after the programmer
    // looked at it and before it opens the image.
    bool Swapped;
    // Whether an image of his own is at the name when it is looked at (else
    // nothing is).
    bool HisImageLookedAt;
};

const THisLinkCase HisLinkCases[] = {
    {"to_a_file_of_the_user", true, false, false},
    {"to_a_missing_name", false, false, false},
    {"to_a_file_of_the_user_swapped_in_for_his_image", true, true, true},
    {"to_a_file_of_the_user_swapped_in_where_there_was_none", true, true, false},
};

std::string hisLink, hisImage;

void PrintTo(const THisLinkCase& c, std::ostream* os) { *os << c.Name; }

class ImageInAnotherUsersFolder : public ::testing::TestWithParam<THisLinkCase> {
protected:
    void TearDown() override { ImageOpenForTest = nullptr; }
};

// Another user's link at the image's name in a folder of his own, which
// only he may write: not followed, wherever it leads, so a programmer run
// as root neither writes nor locks the file it leads to, nor makes one
// where it leads. The refusal names the link, where it leads and whose it
// is.
TEST_P(ImageInAnotherUsersFolder, IsNotReachedThroughHisLink)
{
    testsupport::TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    const std::string his = dir.file("his"), image = his + "/24C02.bin";
    const std::string own = GetParam().ToAFile ? dir.file("own.bin") : dir.file("private/made.bin");
    ASSERT_EQ(::mkdir(dir.file("private").c_str(), 0700), 0);
    const std::string bytes = testsupport::RandomBytes(256, 5);
    if (GetParam().ToAFile)
        testsupport::WriteFileBytes(own, bytes);
    hisLink = his + "/planted";
    hisImage = image;
    if (!testsupport::FolderOfAnotherUser(his) ||
        !testsupport::LinkAsAnotherUser(own, GetParam().Swapped ? hisLink : image))
        GTEST_SKIP() << "another user's folders are made only when the tests run as root";
    TChipImage chip(256, 0xFF, image);
    const uint8_t change = 0x11;
    for (const bool claim : {true, false}) {
        if (GetParam().HisImageLookedAt) {
            ASSERT_EQ(testsupport::AsUnprivilegedUser([&] {
                          testsupport::WriteFileBytes(image, std::string(256, '\x3C'));
                          return std::string("made");
                      }),
                      "made");
        }
        if (GetParam().Swapped)
            ImageOpenForTest = [] { ::rename(hisLink.c_str(), hisImage.c_str()); };
        EXPECT_FALSE(claim ? chip.Claim() : chip.Change(0, &change, 1));
        ImageOpenForTest = nullptr;
        // Back where he made it, for the next look.
        if (GetParam().Swapped)
            ::rename(hisImage.c_str(), hisLink.c_str());
        EXPECT_NE(chip.Failure().find("The chip image " + image), std::string::npos) << chip.Failure();
        EXPECT_NE(chip.Failure().find("\"" + image + "\" is a link to \"" + own + "\" that " +
                                      UserText(testsupport::AnotherUser) + " made"),
                  std::string::npos)
            << chip.Failure();
    }
    if (!GetParam().ToAFile) {
        EXPECT_FALSE(NameTaken(own)) << "a file was made through his link";
        return;
    }
    EXPECT_EQ(testsupport::ReadFileBytes(own), bytes);
    TChipImage user(256, 0xFF, own);
    EXPECT_TRUE(user.Claim()) << "the user's file was left locked: " << user.Failure();
}

INSTANTIATE_TEST_SUITE_P(Cases, ImageInAnotherUsersFolder, ::testing::ValuesIn(HisLinkCases),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
