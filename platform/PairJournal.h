#pragma once
// The journal a commit of files that belong together leaves for its
// recovery (PairCommit.h), in the one folder that holds the commit's files
// (".<unique>.tarku~pair"): every target, the temporary that replaces it,
// the second name of its old file, and the identities to know them by.
//
// A journal names its files relative to its own folder, so that a folder
// moved keeps it whole; the identities (device and inode) count only while
// the folder is the one the commit saw, so that in a copy, or a folder
// mounted elsewhere, nothing is taken for what it only resembles. Journals
// of earlier builds named absolute paths: one that lies in the folder it
// names is read as it was written; one that does not (its folder moved or
// copied since) is marked out of place and nothing is done after it.
//
// A journal found is input like any other file of a folder others may
// write: it is never read through a link or when larger than a journal can
// be, it names only plain names in its own folder, and its files are
// reached from that folder's descriptor (ReadJournal).
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

struct TFileIdentity {
    dev_t Dev = 0;
    ino_t Ino = 0;
    bool Known() const { return Dev != 0 || Ino != 0; }
    bool operator==(const TFileIdentity&) const = default;
};

// What `path` itself is (not through a link); unknown when nothing is there.
TFileIdentity IdentityOf(const std::string& path);
// What the folder at `path` is (through links); unknown when it is none.
TFileIdentity FolderIdentity(const std::string& path);

// What a rename leaves alone and a write changes: a file's size and its
// modification time to the nanosecond. Known in journals of version 3 on.
struct TFileStamp {
    bool Known = false;
    long long Size = 0, Sec = 0, Nsec = 0;
    bool operator==(const TFileStamp&) const = default;
};
TFileStamp StampOf(const struct stat& st);

struct TJournalFile {
    // Paths as the recovery takes them: the journal's folder and the name.
    std::string Target;
    std::string Temp;   // the new file, until renamed into Target
    std::string Backup; // second name of the old file; empty: there was none
    TFileIdentity New;  // the new file
    TFileIdentity Old;  // the old file's second name (unknown in old journals)
    // Of each, what a write would have changed, as the save left it.
    TFileStamp NewStamp, OldStamp;
    // Of a journal that records no stamps (written by earlier builds), when
    // it was written: only a file whose change time is not later is proven
    // as the save left it (a modification time can be set back).
    TFileStamp Journaled;
    // The target's folder when committed; identities count only while it
    // is still that folder.
    TFileIdentity Folder;
    // False where the journal names anything but plain names in its own
    // folder (plainNames): nothing is looked for under its names.
    bool Placed = true;
    // The folder the three files are reached through, as a path through its
    // descriptor ("/proc/self/fd/N"), so that no link or folder renamed since
    // leads elsewhere: the folder a journal read lies in, or the one a
    // commit's walk holds.
    std::string Through;
    // Of a journal read, what its temporary and second name were when it
    // was read: the file the save wrote (its identity, a regular file of
    // the journal's owner) and the old file (its identity, where the
    // journal holds it); unknown where the name held something else or
    // nothing, so that a file put there since never counts as the save's.
    TFileIdentity TempFound, BackupFound;
    // One of the three paths as it is reached.
    std::string At(const std::string& path) const;
    // Whether the file looked at (`st`) is as the save left the one it
    // recorded with `recorded` (NewStamp or OldStamp): a file the user
    // wrote since, in place or anew at a reused inode, is the user's. In a
    // journal without stamps, one that cannot be proven unchanged (renamed
    // or written since the journal) counts as the user's.
    bool Unchanged(const TFileStamp& recorded, const struct stat& st) const;
};

struct TJournal {
    std::vector<TJournalFile> Files;
    std::vector<std::string> Copies; // the journal itself, by its name
    // An old journal found outside the folder it names: nothing is done
    // after it, and this is that folder.
    std::string OutOfPlaceFrom;
    // Of a journal read: its owner, and the folder it lies in (its files
    // are reached through), open while it lives.
    uid_t Owner = 0;
    std::shared_ptr<const int> OpenFolder;
};

// Why a journal read is left alone: it is gone (another program finished
// it meanwhile), it cannot be read whole (a file that may name any file of
// its folder), it is no save of this program (it names no file, or not
// itself, or as a temporary or second name a file no save makes: not of a
// temporary's name, or no regular file), or it may not be acted on (its
// owner is neither the user running nor the owner of the files it would
// change, or it names anything but a file of its own folder). What it
// finds of the files counts only while nothing else can change them: a
// journal is read again under its folder's lock before it is acted on.
enum class TJournalFault { None, Gone, NotWhole, NotASave, Untrusted };
struct TJournalRead {
    TJournalFault Fault = TJournalFault::None;
    std::string Why; // follows the journal's name in a message
    explicit operator bool() const { return Fault == TJournalFault::None; }
};

// Whether a file name is a commit's journal.
bool IsJournalName(const std::string& name);
// The journals among a folder's file names, as paths in it.
std::vector<std::string> JournalsAmong(const std::string& folder, const std::vector<std::string>& names);
// A new journal's name, unique to this program and moment.
std::string NewJournalName();

// The journal's text: the files and itself by their names in the one
// folder that holds them all.
std::string EncodeJournal(const TJournal& j);
// The journal at `path`, its paths placed from where it lies. A journal
// that names no file or is left alone for another reason is read as far as
// it can be (its targets, to refuse the pair), and nothing is to be done
// after it.
// Where the journal's folder is held open at `folderFd`, it is read there,
// whatever the path leads to by now.
TJournalRead ReadJournal(const std::string& path, TJournal& j, int folderFd = -1);

// The path with its folder's links and dots resolved (the folder must
// exist; the path as it is otherwise).
std::string CanonicalPath(const std::string& path);
// The folder's own path with links and dots resolved (as it is when it
// cannot be).
std::string CanonicalFolder(const std::string& folder);
// The last component of a path.
std::string BaseName(const std::string& path);
