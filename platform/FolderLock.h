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
// question comes back after each such time) or to give up; where files
// cannot be locked, also whether to take the folder over from the program
// its owner file names, which may have been killed out of this program's
// sight (in another container).
class TFolderLock {
public:
    TFolderLock(const std::string& folder, TFolderLockMode mode);
    // The lock of the folder held open at `folderFd` (`folder` names it in
    // questions): its lock file is opened, made and removed there, whatever
    // the folder's path leads to by now.
    TFolderLock(int folderFd, const std::string& folder, TFolderLockMode mode);
    ~TFolderLock();
    TFolderLock(const TFolderLock&) = delete;
    TFolderLock& operator=(const TFolderLock&) = delete;

    // The user gave up waiting: nothing may be read or committed. A folder
    // where no lock can be made at all (read-only) is not cancelled.
    bool Cancelled() const { return cancelled_; }
    // Whether the folder is held: not where no lock can be made at all.
    bool Held() const { return fd_ >= 0 || !owner_.empty(); }

private:
    void lock(TFolderLockMode mode);
    int openLockFile(bool& held);
    bool readOwner(const std::string& name, std::string& record) const;
    bool lockless();
    void takeOver(const std::string& held);
    // Waits a moment: true once two seconds have passed since the last
    // question, when the user is to be asked again.
    bool waitAMoment();
    // Asks whether to wait on (MB_RETRYCANCEL-wise).
    bool waitOn(const std::string& question);

    std::string folder_;
    int folderFd_ = -1; // the folder, held open while the lock lives
    int fd_ = -1;
    std::string owner_; // the record of ours in ".tarku~owner", when held so
    bool cancelled_ = false;
    long waitedMs_ = 0;
};

// The questions the user is asked while another program holds `folder` (a
// native path): its lock (answered MB_RETRYCANCEL-wise), a lock file this
// user cannot open (the same), and where files cannot be locked, the owner
// file holding `record` (answered MB_ABORTRETRYIGNORE-wise: Ignore takes
// the folder over).
std::string FolderHeldQuestion(const std::string& folder);
std::string LockFileHeldQuestion(const std::string& folder);
std::string FolderOwnedQuestion(const std::string& folder, const std::string& record);
