#pragma once
// A file opened by one walk of its name, for files that a setting or a user
// names in folders other users may write (modules, pipe files, lock files).
// Each link on the way is judged by the rule for links in shared folders
// (LinkRule.h) when it is met and followed from the folder held open where
// it was met; the last name is opened without following a link. So what
// was judged is what is opened: a link put in a name's place after it was
// looked at is judged in its turn, never followed unseen.
#include "platform/LinkRule.h"

#include <string>
#include <sys/types.h>

struct stat;

class TWalkedFile {
public:
    TWalkedFile() = default;
    ~TWalkedFile();
    TWalkedFile(TWalkedFile&& other) noexcept;
    TWalkedFile& operator=(TWalkedFile&& other) noexcept;
    TWalkedFile(const TWalkedFile&) = delete;
    TWalkedFile& operator=(const TWalkedFile&) = delete;

    // The file opened; -1 when it was not.
    int Fd = -1;
    // The folder that holds it, held (O_PATH) from the walk; -1 when the
    // walk did not reach it.
    int FolderFd = -1;
    // Where the walk led: the real folders and the name in the last one,
    // with no link left in it.
    std::string Path;
    std::string Name;
    // Why the file was not opened: errno, and for a link the rule refuses,
    // the refusal naming the link and where it leads (LinkRefusal).
    int Errno = 0;
    std::string Refused;
};

// Walks `nativePath` and opens what it leads to with `flags` (as for
// open(2); O_NOFOLLOW and O_CLOEXEC are added). With O_CREAT a missing file
// is made, in the folder the walk reached, with `mode`. `followed` says
// whose links the walk follows.
TWalkedFile OpenByOneWalk(const std::string& nativePath, int flags, mode_t mode = 0,
                          TLinksFollowed followed = TLinksFollowed::NotPlanted);
// The same walk of `name` begun in the folder held at `folderFd`, whose
// real path is `folderPath` (as TWritePlace's).
TWalkedFile OpenByOneWalk(int folderFd, const std::string& folderPath, const std::string& name, int flags,
                          mode_t mode, TLinksFollowed followed);

// `nativePath` as a walk to the folder it names takes it: without the
// slashes at its end, and, when it ends in "." or "..", which name no entry
// of a folder to walk to, as written from the current folder's own path
// (which follows no link).
std::string FolderWalkPath(std::string nativePath);

// Whether the walked file's folder still holds, under its name and not as
// a link, the file `st` was taken of.
bool StillHolds(const TWalkedFile& walked, const struct stat& st);
