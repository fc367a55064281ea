#pragma once
// Tests of what permissions refuse, which run as root in CI.
#include <cstdint>
#include <functional>
#include <string>
#include <sys/types.h>

namespace testsupport {

// The user whom AsUnprivilegedUser takes on when the tests run as root:
// `nobody`.
constexpr uid_t AnotherUser = 65534;

// Runs `work` in a child process as a user whom permissions bind: `nobody`
// when the tests run as root (who enters and writes any folder), this user
// otherwise. Gives back the text `work` returned; a child that could not take
// the user on or did not end normally fails the calling test. Folders the
// child works in must be open to that user.
std::string AsUnprivilegedUser(const std::function<std::string()>& work);
// The same as the user running, for work that may abort the process.
std::string InChildProcess(const std::function<std::string()>& work);

// AsUnprivilegedUser's child, working alongside the caller: it starts at
// once, and Join (or the destructor) waits for it to end. The caller tells
// it when to stop, through memory shared before it starts.
class TUserAlongside {
public:
    explicit TUserAlongside(const std::function<std::string()>& work);
    ~TUserAlongside();
    TUserAlongside(const TUserAlongside&) = delete;
    TUserAlongside& operator=(const TUserAlongside&) = delete;
    std::string Join();

private:
    int pid_ = -1;
    int channel_ = -1;
};

// What work may take before it counts as running away (a hang, or a copy of
// terabytes onto the disk): each a ceiling far above what the work needs,
// 0 for none.
struct TWorkCeiling {
    unsigned Seconds = 60;
    // The largest file the work may write.
    uint64_t FileBytes = uint64_t(16) << 20;
    // Memory beyond what the child has when it starts; 0 where the work
    // starts other programs (one built with the address sanitizer reserves
    // more address space than any such bound).
    uint64_t MemoryBytes = uint64_t(1) << 30;
};
// InChildProcess within the ceiling: a child that passes it is stopped, and
// the calling test fails naming what it passed, instead of hanging or
// filling the disk.
std::string WithinCeiling(const TWorkCeiling& ceiling, const std::function<std::string()>& work);

// Makes `path` a folder of another user's (AsUnprivilegedUser's), which he
// alone may write (mode 0755), as one he made for himself; false, with
// nothing made, where the tests do not run as root. Its parent must be open
// to that user for him to put anything in it.
bool FolderOfAnotherUser(const std::string& path);

// Makes `link` a link to `target` as another user (AsUnprivilegedUser's),
// as one planted in a shared folder; false, with nothing made, where the
// tests do not run as root and no other user can be taken on. The link's
// folder must be open to that user.
bool LinkAsAnotherUser(const std::string& target, const std::string& link);

} // namespace testsupport
