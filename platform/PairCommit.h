#pragma once
// Files that belong together (a dump and its marker file), committed as
// one save, and read as one.
//
// A commit takes the lock of every folder involved (FolderLock.h), keeps a
// second name of each file it replaces, and writes a journal into each of
// those folders (".<unique>.tarku~pair": every target, the temporary that
// replaces it and the second name of its old file) before it renames the
// first temporary. The renames go in order; once all are done the journal
// goes, then the second names. A journal found later (the committing
// program was killed, or a file could not be put back) is a commit cut
// short: while any of its temporaries is still there, the targets already
// replaced get their old files back; when none is, the new files all stand
// and only the second names go. Either way the user is told. Until then no
// clean-up removes a file a journal names.
#include <set>
#include <span>
#include <string>
#include <vector>

class TSafeFileWriter;

// Each written: committed as one. True only when every target holds what
// was written. False with the index of the file that failed; every target
// then holds its old file, and `note` is empty, or where one could not be
// put back, `note` says where its old file is kept (found by the next read,
// listing or save of the folder and put back then). A wait for another
// program that the user gave up fails on the first file, with a note.
bool CommitTogether(std::span<TSafeFileWriter* const> writers, size_t* failed = nullptr,
                    std::string* note = nullptr);

// Finishes or undoes the commits cut short in the folder, with their
// folders' locks, and tells the user of each.
void RecoverUnfinishedCommits(const std::string& folder);

// The same in the folder and every folder below it (not through links):
// for the program's own folders at start-up.
void RecoverUnfinishedCommitsBelow(const std::string& folder);

// The file names (in `folder`) an unfinished commit's journal there needs,
// the journals looked for among `listing`, the names of the folder's files.
std::set<std::string> JournaledNames(const std::string& folder, const std::vector<std::string>& listing);

// Whether a file name is a commit's journal.
bool IsJournalName(const std::string& name);

// Files read together, while it lives: no commit of them is under way or
// cut short. It finishes or undoes one cut short and holds the folders'
// locks shared.
class TPairReading {
public:
    explicit TPairReading(std::span<const std::string> nativePaths);
    ~TPairReading();
    TPairReading(const TPairReading&) = delete;
    TPairReading& operator=(const TPairReading&) = delete;

    // The user gave up waiting for a program saving there: nothing read
    // now is sure to be one save.
    bool Cancelled() const { return cancelled_; }

private:
    struct TLocks;
    TLocks* locks_ = nullptr;
    bool cancelled_ = false;
};
