#pragma once
// Files that belong together (a dump and its marker file), committed as
// one save, and read as one.
//
// A commit takes the lock of every folder involved (FolderLock.h), keeps a
// second name of each file it replaces, and writes a journal into each of
// those folders (PairJournal.h: every target, the temporary that replaces
// it and the second name of its old file) before it renames the first
// temporary. The renames go in order; once all are done the journal goes,
// then the second names. A journal found later (the committing program was
// killed, or a file could not be put back) is a commit cut short, judged by
// what its targets hold: when some hold the new files and the others the
// old ones, the new are put back; once all hold the old files, or all the
// new, what is left of the other save goes. Where a target holds what
// cannot be told (changed, replaced or removed since, or the folder copied
// or mounted elsewhere), or an old file cannot be put back (a folder the
// user may not write), everything is left as it is, the pair is neither
// read nor saved over, and no clean-up removes a file the journal names.
// The user is told of each, once, with every file the save left.
#include <set>
#include <span>
#include <string>
#include <vector>

#include "platform/PairJournal.h"

class TSafeFileWriter;

// Each written: committed as one. True when every target holds what was
// written; a folder that could not be flushed to the disk then is told in a
// message box (the save may not survive a power loss), as by the single
// file's Commit. False with the index of the file that failed; every
// target then holds its old file, and `note` is empty, or where one could
// not be put back, `note` says where its old file is kept (found by the
// next read, listing or save of the folder and put back then). A wait for
// another program that the user gave up fails on the first file, with a
// note; so does a commit of files that one cut short and not put right
// names, the note saying why.
bool CommitTogether(std::span<TSafeFileWriter* const> writers, size_t* failed = nullptr, std::string* note = nullptr);

// Finishes or undoes the commits cut short in the folder, with their
// folders' locks, and tells the user of each (once in the program's life,
// for one left as it was). Where the folder is held at `folderFd`, its
// journals are found and acted on there, whatever its path leads to.
void RecoverUnfinishedCommits(const std::string& folder, int folderFd = -1);

// The same in the folder and every folder below it (not through links):
// for the program's own folders at start-up.
void RecoverUnfinishedCommitsBelow(const std::string& folder);

// The file names (in `folder`) an unfinished commit's journal there needs,
// the journals looked for among `listing`, the names of the folder's files.
// Each file a journal names is kept by its name, whatever path the journal
// gives it (one out of place names another folder). Read in the folder held
// at `folderFd` where one is given.
std::set<std::string> JournaledNames(const std::string& folder, const std::vector<std::string>& listing,
                                     int folderFd = -1);

// Called by a reading between the walks of its files' names, so that a
// test can exchange a folder there.
extern void (*BetweenPairWalksForTest)();

// Files read together, while it lives: no commit of them is under way or
// cut short (where a folder is not locked, ReadAsOne tells whether one came
// between the reads). Each folder the paths name is walked once, by the
// rule for links (LinkRule.h), and the files are opened there: what is read
// of them comes from the folders held, whatever their paths lead to
// meanwhile. It finishes or undoes a commit cut short and holds the
// folders' locks shared; what it has to tell is told once they are let go.
// A folder reached through a link that the rule refuses for a write
// (another user's, in a folder all users share) is read as one this user
// may not write: nothing is made or removed there, no lock and no recovery.
class TPairReading {
public:
    explicit TPairReading(std::span<const std::string> nativePaths);
    ~TPairReading();
    TPairReading(const TPairReading&) = delete;
    TPairReading& operator=(const TPairReading&) = delete;

    // The user gave up waiting for a program saving there: nothing read
    // now is sure to be one save.
    bool Cancelled() const { return cancelled_; }
    // Not empty when a commit of these files was cut short and could not
    // be put right: why, and where the old files are. Nothing read now is
    // sure to be one save.
    const std::string& Unsettled() const { return unsettled_; }
    // The file `k` of those given, open for reading in the folder held
    // (not through a link put in its name's place after the walk), where
    // its name holds a regular file: the pair is read from these. -1 where
    // it holds none, or the reading was cancelled or refused.
    int File(size_t k) const;
    // Whether the name of file `k` holds a regular file that could not be
    // opened (this user may not read it).
    bool Unreadable(size_t k) const;
    // Whether what was read while it lives is one save's, to be asked after
    // the reads. Always where every folder is locked; in a folder not locked
    // (this user may not write it, or another user's link leads there), a
    // save may have come between the openings of the files: then false, and
    // the files are to be read again.
    bool ReadAsOne() const;

private:
    struct TLocks;
    TLocks* locks_ = nullptr;
    bool cancelled_ = false;
    std::string unsettled_;
    std::vector<std::string> targets_;
};
