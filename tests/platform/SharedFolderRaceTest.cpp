// Saves to new names in a folder all users share, while another user flips
// each next name between nothing and a link to a file of the saving user's
// outside the folder: no save ever writes that file, and none reports
// success unless its own name holds what it wrote.
#include "platform/Files.h"
#include "platform/PairCommit.h"

#include "TestSupport.h"
#include "UnprivilegedUser.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

// Which save the saving user is at, shared with the other user's child:
// -1 once every save is done.
struct TShared {
    std::atomic<int> Current{0};
};

// The names save `k` writes, below the shared folder.
using TNames = std::function<std::vector<std::string>(int k)>;
// Save `k`'s bytes to its names: whether it reports success.
using TSave = std::function<bool(const std::vector<std::string>& paths, const std::string& bytes)>;

struct TRaceCase {
    const char* What;
    int Saves;
    TNames Names;
    TSave Save;
};

bool regularFileHolding(const std::string& path, const std::string& bytes)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ReadFileBytes(path) == bytes;
}

} // namespace

TEST(SharedFolderRace, ALinkSwappedInForANewNameIsNeverWrittenThrough)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "another user's links are planted only when the tests run as root";
    const TRaceCase cases[] = {
        {"a note or settings file", 1500, [](int k) { return std::vector<std::string>{"n" + std::to_string(k)}; },
         [](const std::vector<std::string>& paths, const std::string& bytes) {
             return WriteWholeFileSafely(paths[0], bytes);
         }},
        {"a dump and its markers", 400,
         [](int k) {
             const std::string dump = "d" + std::to_string(k) + ".bin";
             return std::vector<std::string>{dump, dump + ".mrk"};
         },
         [](const std::vector<std::string>& paths, const std::string& bytes) {
             TSafeFileWriter dump(paths[0]), markers(paths[1]);
             if (!dump.Write(bytes.data(), bytes.size()) || !markers.Write(bytes.data(), bytes.size()))
                 return false;
             TSafeFileWriter* const pair[] = {&dump, &markers};
             return CommitTogether(pair);
         }},
    };
    for (const TRaceCase& c : cases) {
        SCOPED_TRACE(c.What);
        TempDir dir;
        ::chmod(dir.path().c_str(), 0755);
        // On a file system in memory where one can be mounted, so that the
        // many flushes to the disk cost nothing.
        const std::string top = dir.file("fs");
        ASSERT_EQ(::mkdir(top.c_str(), 0755), 0);
        const bool mounted = ::mount("tmpfs", top.c_str(), "tmpfs", 0, "size=64m,mode=0755") == 0;
        const std::unique_ptr<const std::string, void (*)(const std::string*)> unmount(
            mounted ? &top : nullptr, [](const std::string* at) { ::umount(at->c_str()); });
        const std::string outside = top + "/outside";
        WriteFileBytes(outside, "the user's own file");

        void* memory = ::mmap(nullptr, sizeof(TShared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(memory, MAP_FAILED);
        auto* state = new (memory) TShared;
        // The other user flips the names of the save under way until the
        // saving user is done with them all.
        std::vector<std::vector<std::string>> names;
        // A shared folder for each hundred saves, so that no save lists a
        // folder of thousands.
        for (int k = 0; k < c.Saves; ++k) {
            const std::string shared = top + "/shared" + std::to_string(k / 100);
            if (k % 100 == 0) {
                ASSERT_EQ(::mkdir(shared.c_str(), 0755), 0);
                ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
            }
            names.emplace_back();
            for (const std::string& name : c.Names(k))
                names.back().push_back(shared + "/" + name);
        }
        std::vector<bool> saved(size_t(c.Saves), false);
        {
            testsupport::TUserAlongside other([&] {
                for (int k; (k = state->Current.load()) >= 0;) {
                    for (const std::string& name : names[size_t(k)])
                        (void)!::symlink(outside.c_str(), name.c_str());
                    for (const std::string& name : names[size_t(k)])
                        ::unlink(name.c_str());
                }
                return std::string();
            });
            for (int k = 0; k < c.Saves; ++k) {
                state->Current.store(k);
                saved[size_t(k)] = c.Save(names[size_t(k)], "save " + std::to_string(k));
            }
            state->Current.store(-1);
        }
        ::munmap(memory, sizeof(TShared));

        EXPECT_EQ(ReadFileBytes(outside), "the user's own file");
        int savedCount = 0, wrong = 0;
        for (int k = 0; k < c.Saves; ++k) {
            if (!saved[size_t(k)])
                continue;
            ++savedCount;
            for (const std::string& path : names[size_t(k)])
                if (!regularFileHolding(path, "save " + std::to_string(k)))
                    ++wrong;
        }
        EXPECT_EQ(wrong, 0) << "of " << savedCount << " saves that reported success";
    }
}
