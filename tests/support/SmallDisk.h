#pragma once
// A real full disk for tests: a small file system of its own (tmpfs) at a
// folder of the test's. Only root may mount one; a test that finds none
// mounted skips, and an injected failure (FailWritesForTest) stands for it
// in the tests beside it.
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/mount.h>
#include <unistd.h>

namespace testsupport {

class TSmallDisk {
public:
    // Mounts at `folder` (made where missing) with the tmpfs `options`
    // ("size=64k", "nr_inodes=8").
    TSmallDisk(const std::string& folder, const std::string& options) : folder_(folder)
    {
        std::filesystem::create_directories(folder);
        mounted_ = ::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~TSmallDisk()
    {
        if (mounted_)
            ::umount2(folder_.c_str(), MNT_DETACH);
    }
    TSmallDisk(const TSmallDisk&) = delete;
    TSmallDisk& operator=(const TSmallDisk&) = delete;

    bool Mounted() const { return mounted_; }
    // Mounts it again read-only, what is there kept.
    bool MakeReadOnly() const
    {
        return mounted_ && ::mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }
    const std::string& Folder() const { return folder_; }

    // Takes every free file entry (inode) of a disk mounted with few with
    // empty files "filler<n>": the next file made there fails with ENOSPC.
    // The number made; -1 when that is not what stopped them.
    int TakeEveryEntry() const
    {
        for (int n = 0; n < 10000; ++n) {
            const std::string name = folder_ + "/filler" + std::to_string(n);
            const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (fd < 0)
                return errno == ENOSPC ? n : -1;
            ::close(fd);
        }
        return -1;
    }

private:
    std::string folder_;
    bool mounted_ = false;
};

} // namespace testsupport
