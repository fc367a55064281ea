#pragma once
// The lock by which programs that commit or read files that belong together
// (a dump and its marker file) in one folder take turns: ".tarku~lock"
// there, flock'ed, removed by the last holder so that none is left among
// the user's files. Where the file system has no locks (flock fails with
// ENOLCK), ".tarku~owner" is created exclusively instead, holding a record
// of its program (readers then take turns with each other too); a program
// that finds one takes it over only when that program is certainly gone
// (same machine: restarted since, or no process of that id and start time).
#include <string>

enum class TFolderLockMode { Shared, Exclusive };

// Holds a folder's lock while it lives. A wait for another program that
// holds it asks the user, after two seconds, whether to wait on (the
// question comes back after each such time) or to give up.
class TFolderLock {
public:
    TFolderLock(const std::string& folder, TFolderLockMode mode);
    ~TFolderLock();
    TFolderLock(const TFolderLock&) = delete;
    TFolderLock& operator=(const TFolderLock&) = delete;

    // The user gave up waiting: nothing may be read or committed. A folder
    // where no lock can be made at all (read-only) is not cancelled.
    bool Cancelled() const { return cancelled_; }

private:
    bool lockless();
    bool askToWaitOn();

    std::string folder_;
    std::string path_;
    int fd_ = -1;
    std::string owner_; // the record of ours in ".tarku~owner", when held so
    bool cancelled_ = false;
    long waitedMs_ = 0;
};

// The question the user is asked while another program holds `folder` (a
// native path), answered MB_RETRYCANCEL-wise.
std::string FolderHeldQuestion(const std::string& folder);
