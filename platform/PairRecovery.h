#pragma once
// The recovery of commits cut short (PairCommit.h), shared by the commit,
// the reading of a pair and the look at a folder: each journal is judged
// by what its targets hold, and what became of it is told once.
#include "platform/FolderLock.h"
#include "platform/PairJournal.h"

#include <memory>
#include <string>
#include <vector>

// What became of one journal's commit.
struct TRecovered {
    std::string Journal;              // its name
    std::string Note;                 // what the user is told
    bool Settled = false;             // the targets hold one save, whole
    std::vector<std::string> Targets; // canonical
    // The journals of a folder that were left alone, in one note: the
    // targets those name are refused.
    bool LeftAlone = false;
};

// A journal left alone (TJournalRead), and why.
struct TLeftAlone {
    std::string Path;
    std::string Owner; // whose it is, as the note names him
    std::string Why;
    bool NotWhole = false; // it may name any file of its folder
    std::vector<std::string> Targets;
    std::vector<TFileIdentity> Identities; // IdentitiesOf
};
// The journal at `path`; one left alone but not gone is added to `alone`.
TJournalRead ReadJournalHere(const std::string& path, TJournal& j, std::vector<TLeftAlone>& alone, int folderFd = -1);
// What the user is told of the journals left alone, each by name and why.
std::string LeftAloneNote(const std::vector<TLeftAlone>& alone);

using TLockList = std::vector<std::unique_ptr<TFolderLock>>;

// With the lock of the journal's folder held: the commit finished or
// undone (when `act`, and the journal lies where it was written), and the
// journal gone once the targets hold one save. Where that cannot be, all
// is left as it is.
TRecovered RecoverJournal(const std::string& path, const TJournal& j, bool act);
// The journals in the folder, each with its folder's lock. Where the
// folder is held open at `folderFd` (a save's walk holds it), its journals
// are looked for, read, locked and acted on there, never by the path again.
std::vector<TRecovered> RecoverIn(const std::string& folder, int folderFd = -1);
// The journals in the folder held at `folderFd`, whose lock is held.
std::vector<TRecovered> RecoverHeld(const std::string& folder, int folderFd);
// The files a journal's commit replaces, canonical.
std::vector<std::string> TargetsOf(const TJournal& j);
// Whether any of the (canonical) targets is among those named.
bool NamesAny(const std::vector<std::string>& named, const std::vector<std::string>& targets);
// The old files a journal's commit replaced that it still keeps under
// their second names, by the identities it holds: a name in it damaged, or
// a file renamed since, it still concerns a file that is one of them. (The
// new files' identities tell nothing once those are gone: their inodes
// may have been given to any file since.)
std::vector<TFileIdentity> IdentitiesOf(const TJournal& j);
// Whether any of the identities a journal holds is among those of files.
bool HoldsAny(const std::vector<TFileIdentity>& held, const std::vector<TFileIdentity>& files);
// The notes not told yet in this program, but those of commits left cut
// short that name one of `quiet` (told by whoever refuses those files): a
// commit that is left as it was (a folder the user may not write) is told
// of once, not at every look.
void TellRecovered(const std::vector<TRecovered>& recovered, const std::vector<std::string>& quiet = {});

// The old file back in place of a new one (none, when there was none).
bool PutBack(const TJournalFile& f);

std::vector<std::string> SortedUnique(std::vector<std::string> folders);
// A native path as a message shows it, in double quotes.
std::string QuotedName(const std::string& nativePath);
