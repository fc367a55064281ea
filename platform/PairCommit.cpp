#include "platform/PairCommit.h"

#include "platform/FileTemporaries.h"
#include "platform/Files.h"
#include "platform/LinkRule.h"
#include "platform/MessageBox.h"
#include "platform/PairRecovery.h"

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// A second name for the file a commit replaces, so that it can be put back:
// a hard link, or where the file system has none, a copy, made beside it in
// the folder the save's walk holds. The file is opened without waiting and
// only when it is the regular file looked at, so that a FIFO put in its
// place never blocks the commit.
class TKeptFile {
public:
    TKeptFile(int folderFd, const std::string& folder, const std::string& name) : folderFd_(folderFd)
    {
        struct stat st {};
        existed_ = ::fstatat(folderFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
        if (!existed_)
            return;
        if (S_ISREG(st.st_mode)) {
            BeforeFileCall();
            struct stat opened {};
            fd_ = OpenRegularNoFollowAt(folderFd, name, opened);
            if (fd_ < 0 || opened.st_dev != st.st_dev || opened.st_ino != st.st_ino)
                return;
            // Locked while it is kept, so that no clean-up takes its second
            // name for a dead temporary before the journal names it.
            (void)LockFile(fd_, LOCK_EX | LOCK_NB);
        }
        for (int attempt = 0; attempt < 100 && backup_.empty(); ++attempt) {
            const std::string second = NativeNameOf(NewTemporaryStem(folder)) + TempSuffix;
            BeforeFileCall();
            if (LinkName(name, second, folderFd))
                backup_ = second;
            else if (errno != EEXIST)
                break;
        }
        if (backup_.empty() && fd_ >= 0)
            copy(folder);
    }
    ~TKeptFile()
    {
        if (!keep_)
            RemoveSaveFileAt(folderFd_, backup_);
        if (copyFd_ >= 0)
            ::close(copyFd_);
        if (fd_ >= 0)
            ::close(fd_);
    }
    TKeptFile(const TKeptFile&) = delete;
    TKeptFile& operator=(const TKeptFile&) = delete;

    bool Kept() const { return !existed_ || !backup_.empty(); }
    // The second name, in the held folder.
    const std::string& Backup() const { return backup_; }
    // Put back, or left for a journal to name.
    void Release() { keep_ = true; }

private:
    void copy(const std::string& folder)
    {
        std::string name;
        copyFd_ = MakeTemporary(folder, name, folderFd_);
        if (copyFd_ < 0)
            return;
        name = NativeNameOf(name);
        char buf[65536];
        ssize_t got = 0;
        bool ok = true;
        while (ok && (got = ::read(fd_, buf, sizeof buf)) > 0) {
            BeforeFileCall();
            ok = ::write(copyFd_, buf, size_t(got)) == got;
        }
        struct stat st {};
        BeforeFileCall();
        if (ok && got == 0 && ::fstat(fd_, &st) == 0 && ::fchmod(copyFd_, st.st_mode & 07777) == 0 &&
            ::fsync(copyFd_) == 0)
            backup_ = name;
        else
            RemoveSaveFileAt(folderFd_, name);
    }

    int folderFd_;
    std::string backup_;
    bool existed_ = false;
    bool keep_ = false;
    int fd_ = -1;
    int copyFd_ = -1;
};

using TKeptFiles = std::vector<std::unique_ptr<TKeptFile>>;

// ---- A commit, step by step.

// One file of a commit: its target, the temporary that replaces it, and
// the descriptor that holds the temporary's lock.
struct TPart {
    const std::string& Target;
    const std::string& Temp;
    int LockFd;
    int FolderFd; // the target's folder held open, where the temporary is renamed
};

// The one folder of a commit, held by its writers' walks: its path only
// names it, in messages and in what the recoveries tell.
struct TFolder {
    int Fd;
    std::string Path;
};

// The folders' locks, held while the commit lives; what the recoveries
// before it found, and a folder of the save that could not be flushed, is
// told once they are let go, so that a box left open holds up no other
// program. A commit cut short that could not be put right is told as the
// reason of a refusal when it names the targets.
struct TCommitLocks {
    TLockList Held;
    std::vector<TRecovered> Recovered;
    std::vector<std::string> Targets;
    std::string Unflushed;
    ~TCommitLocks()
    {
        Held.clear();
        TellRecovered(Recovered, Targets);
        if (!Unflushed.empty())
            ShowMessageBox(Unflushed, "Tarku", MB_OK | MB_ICONWARNING);
    }
};

// Step 1: commits cut short in the folder finished or undone, and the
// folder locked. False with the file to fail at and why: the user gave up
// waiting for another program, or a commit cut short there that could not
// be put right names a target (what it left is not to be saved over).
bool lockFolder(const std::vector<TPart>& parts, const TFolder& folder, TCommitLocks& locks, size_t& failedAt,
                std::string& why)
{
    for (const TPart& p : parts)
        locks.Targets.push_back(CanonicalPath(p.Target));
    const auto recovered = [&](const std::vector<TRecovered>& r) {
        locks.Recovered.insert(locks.Recovered.end(), r.begin(), r.end());
    };
    recovered(RecoverIn(folder.Path, folder.Fd));
    locks.Held.push_back(std::make_unique<TFolderLock>(folder.Fd, folder.Path, TFolderLockMode::Exclusive));
    if (locks.Held.back()->Cancelled()) {
        locks.Held.clear();
        failedAt = 0;
        why = "The save was cancelled while it waited for the folder; the files there are as they were.";
        return false;
    }
    // Those cut short meanwhile.
    recovered(RecoverHeld(folder.Path, folder.Fd));
    for (const TRecovered& rec : locks.Recovered) {
        if (rec.Settled || !NamesAny(rec.Targets, locks.Targets))
            continue;
        failedAt = 0;
        while (failedAt + 1 < locks.Targets.size() &&
               std::find(rec.Targets.begin(), rec.Targets.end(), locks.Targets[failedAt]) == rec.Targets.end())
            ++failedAt;
        why = rec.Note;
        return false;
    }
    return true;
}

// Step 2: a second name of each old file, and the journal's record of
// each file, reached through the held folder. False with the file whose
// old one could not be kept.
bool keepOldFiles(const std::vector<TPart>& parts, const TFolder& folder, TKeptFiles& kept, TJournal& journal,
                  size_t& failedAt)
{
    struct stat held {};
    for (size_t k = 0; k < parts.size(); ++k) {
        const TPart& p = parts[k];
        kept.push_back(std::make_unique<TKeptFile>(folder.Fd, folder.Path, NativeNameOf(p.Target)));
        struct stat st {};
        if (!kept.back()->Kept() || ::fstat(p.LockFd, &st) != 0 || ::fstat(folder.Fd, &held) != 0) {
            failedAt = k;
            return false;
        }
        const std::string& backup = kept.back()->Backup();
        TJournalFile f;
        f.Target = p.Target, f.Temp = p.Temp, f.Backup = backup.empty() ? "" : folder.Path + "/" + backup;
        f.New = {st.st_dev, st.st_ino};
        f.NewStamp = StampOf(st);
        struct stat old {};
        if (!backup.empty() && ::fstatat(folder.Fd, backup.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0)
            f.Old = {old.st_dev, old.st_ino}, f.OldStamp = StampOf(old);
        f.Folder = {held.st_dev, held.st_ino};
        f.Through = "/proc/self/fd/" + std::to_string(folder.Fd);
        journal.Files.push_back(f);
    }
    return true;
}

void removeJournal(const TJournal& j, const TFolder& folder)
{
    for (const std::string& copy : j.Copies)
        RemoveSaveFileAt(folder.Fd, BaseName(copy));
}

// Step 3: the journal, written whole under a temporary's name first and
// readable by every user who may read the folder (a reader must know the
// files it names), whatever the umask. A folder that cannot be flushed
// does not stop the save: the user is told once the files are in place
// (FlushFolderOfSave), as for a single file.
bool writeJournal(TJournal& j, const TFolder& folder)
{
    const std::string name = NewJournalName();
    j.Copies.push_back(folder.Path + "/" + name);
    const std::string text = EncodeJournal(j);
    std::string temp;
    const int fd = MakeTemporary(folder.Path, temp, folder.Fd);
    temp = NativeNameOf(temp);
    bool ok = fd >= 0;
    // Renamed while its lock still keeps clean-ups off it.
    BeforeFileCall();
    ok = ok && ::fchmod(fd, SharedFileMode) == 0;
    BeforeFileCall();
    ok = ok && ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    BeforeFileCall();
    ok = ok && ::fsync(fd) == 0;
    BeforeFileCall();
    ok = ok && RenameNoReplace(temp, name, TNewName::Unique, folder.Fd);
    if (fd >= 0 && !ok)
        RemoveSaveFileAt(folder.Fd, temp);
    if (fd >= 0)
        ::close(fd);
    if (!ok)
        return false;
    // The journal reaches the disk before anything it undoes is done.
    (void)SyncFolderAt(folder.Fd);
    return true;
}

// Step 4: the renames, in order: how many were made.
size_t renameAll(const std::vector<TPart>& parts)
{
    size_t renamed = 0;
    while (renamed < parts.size() && RenameInto(parts[renamed].Temp, parts[renamed].Target, parts[renamed].FolderFd))
        ++renamed;
    return renamed;
}

// Step 5, after a rename that failed: the old files back in place of the
// new ones renamed, last first. Empty, or what could not be put back and
// where it is kept.
std::string putBackRenamed(const TJournal& j, TKeptFiles& kept, size_t renamed)
{
    std::string keptNote;
    for (size_t k = renamed; k-- > 0;) {
        if (PutBack(j.Files[k]))
            kept[k]->Release(); // its second name went with that
        else
            keptNote += "The old " + QuotedName(j.Files[k].Target) + " could not be put back; it is kept as " +
                        QuotedName(j.Files[k].Backup) + " until the folder is next read or saved.";
    }
    return keptNote;
}

} // namespace

bool CommitTogether(std::span<TSafeFileWriter* const> writers, size_t* failed, std::string* note)
{
    const auto fail = [&](size_t k, const std::string& why) {
        if (failed)
            *failed = k;
        if (note)
            *note = why;
        return false;
    };
    for (size_t k = 0; k < writers.size(); ++k)
        if (writers[k]->committed_ || !writers[k]->Finish())
            return fail(k, {});
    std::vector<TPart> parts;
    for (TSafeFileWriter* w : writers)
        parts.push_back({w->target_, w->temp_, w->lockFd_, w->folderFd_});
    for (size_t k = 1; k < writers.size(); ++k)
        if (!writers[k]->InFolderOf(*writers[0]))
            return fail(k, QuotedName(parts[k].Target) + " is not in the folder of " + QuotedName(parts[0].Target) +
                           " (a link leads there, or a folder was moved or exchanged while they were saved): files "
                           "that belong together are saved into one folder only, and nothing was saved.");
    // Every later step is made in the folder the writers' walks hold.
    const TFolder folder{parts[0].FolderFd, NativeFolderOf(parts[0].Target)};

    TCommitLocks locks;
    size_t failedAt = 0;
    std::string why;
    if (!lockFolder(parts, folder, locks, failedAt, why))
        return fail(failedAt, why);
    TJournal journal;
    TKeptFiles kept;
    if (!keepOldFiles(parts, folder, kept, journal, failedAt))
        return fail(failedAt, {});
    if (!writeJournal(journal, folder))
        return fail(0, {});

    const size_t renamed = renameAll(parts);
    const bool whole = renamed == parts.size();
    if (!whole)
        writers[renamed]->Fail(errno); // the rename's own, before the put-back
    const std::string keptNote = whole ? std::string() : putBackRenamed(journal, kept, renamed);
    // The renames reach the disk before the journal that could undo them
    // goes.
    (void)SyncFolderAt(folder.Fd);
    if (keptNote.empty()) {
        // Step 6: the journal gone, then the old files' second names (with
        // `kept`), or the temporaries not renamed (with their writers).
        removeJournal(journal, folder);
        for (size_t k = 0; k < renamed; ++k)
            writers[k]->TempGone();
    } else {
        // The journal stays, naming the old files, and so do the
        // temporaries not renamed, which tell that they are to go back.
        for (auto& k : kept)
            k->Release();
        for (TSafeFileWriter* w : writers)
            w->TempGone();
    }
    kept.clear();
    if (!whole)
        return fail(renamed, keptNote);
    // Every file is in place: the save is done, as for a single file.
    std::vector<std::string> targets;
    for (const TPart& p : parts)
        targets.push_back(p.Target);
    locks.Unflushed = FlushFolderOfSave(targets, folder.Path, folder.Fd);
    return true;
}

namespace {

// The journals in the folder held at `folderFd`, as paths in `folder`.
std::vector<std::string> journalsAt(const std::string& folder, int folderFd)
{
    return JournalsAmong(folder, ListFolderAsIsAt(folderFd, false, true));
}

// A folder of a reading, held from the walks that reached it.
struct THeldFolder {
    std::string Path; // its real path, which names it in questions and notes
    int Fd = -1;
    // Reached through a link the rule for links refuses for a write
    // (another user's, in a folder all users share): nothing is made or
    // removed there, no lock, no recovery, as in a folder this user may
    // not write.
    bool Foreign = false;
    struct stat Seen {};
};

// A file of a reading: its name in a held folder, and, once the folders
// are settled, the file there opened.
struct TReadFile {
    static constexpr size_t NoFolder = size_t(-1);
    size_t Folder = NoFolder; // none where the walk reached no folder
    std::string Name;
    std::string Target; // its canonical path, as journals name it
    bool There = false; // the name held something, not a link
    bool Unreadable = false;
    int Fd = -1;
    struct stat Seen {};
};

// The journals in the folders that name any of the targets, trusted or
// not, or may name them (they cannot be read whole).
std::set<std::string> journalsConcerning(const std::vector<THeldFolder>& folders,
                                         const std::vector<std::string>& targets)
{
    std::set<std::string> found;
    for (const THeldFolder& folder : folders)
        for (const std::string& path : journalsAt(folder.Path, folder.Fd)) {
            TJournal j;
            const TJournalRead read = ReadJournal(path, j, folder.Fd);
            if (read.Fault == TJournalFault::NotWhole ||
                (read.Fault != TJournalFault::Gone && NamesAny(TargetsOf(j), targets)))
                found.insert(path);
        }
    return found;
}

// The file is opened where it is a regular file (nothing else is read),
// not through a link and without waiting; anything else is known by its
// identity, a missing file by its absence.
void openFile(const THeldFolder& folder, TReadFile& file)
{
    file.There = ::fstatat(folder.Fd, file.Name.c_str(), &file.Seen, AT_SYMLINK_NOFOLLOW) == 0;
    if (!file.There || !S_ISREG(file.Seen.st_mode))
        return;
    struct stat opened {};
    file.Fd = OpenRegularNoFollowAt(folder.Fd, file.Name, opened);
    // Replaced between the look and the opening: what was opened is read.
    if (file.Fd >= 0)
        file.Seen = opened;
    file.Unreadable = file.Fd < 0;
}

// Where a folder is not locked: what a look at the name in the held folder
// now finds is what was opened, unchanged: the same file, its change time
// too (which a file given a second name, moved away or put back has moved
// on), or still nothing.
bool stillOpened(const THeldFolder& folder, const TReadFile& file)
{
    struct stat now {};
    if (::fstatat(folder.Fd, file.Name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0)
        return !file.There && errno == ENOENT;
    if (!file.There || now.st_dev != file.Seen.st_dev || now.st_ino != file.Seen.st_ino)
        return false;
    struct stat held {};
    return file.Fd < 0 || (::fstat(file.Fd, &held) == 0 && held.st_ctim.tv_sec == file.Seen.st_ctim.tv_sec &&
                           held.st_ctim.tv_nsec == file.Seen.st_ctim.tv_nsec);
}

} // namespace

void (*BetweenPairWalksForTest)() = nullptr;

struct TPairReading::TLocks {
    TLockList Held;
    std::vector<TRecovered> Recovered;
    // The folders of the files, sorted, each held once, and the files.
    std::vector<THeldFolder> Folders;
    std::vector<TReadFile> Files;
    // Where a folder is not locked: the journals naming the files when
    // they were opened (settled, or the reading would have been refused).
    bool Unlocked = false;
    std::set<std::string> Journals;
    ~TLocks()
    {
        for (const TReadFile& file : Files)
            if (file.Fd >= 0)
                ::close(file.Fd);
        for (const THeldFolder& folder : Folders)
            ::close(folder.Fd);
    }
    // Each folder a path names is walked once, by the rule for links, and
    // the names in it are walked from there: files named in one folder are
    // taken from that one whatever it is exchanged for meanwhile. A name
    // that is a link is walked on from there, into the folder it leads to.
    void Walk(std::span<const std::string> paths)
    {
        struct TNamed {
            std::string Text;
            int Fd;
            std::string Path;
            bool Foreign;
        };
        std::vector<TNamed> named;
        for (const std::string& path : paths) {
            if (!Files.empty() && BetweenPairWalksForTest)
                BetweenPairWalksForTest();
            const std::string text = NativeFolderOf(path);
            auto at = std::find_if(named.begin(), named.end(), [&](const TNamed& n) { return n.Text == text; });
            if (at == named.end()) {
                TWritePlace place(text + "/.", TLinksFollowed::NotPlanted, TLinkUse::Read);
                std::string reached;
                const int fd = place.TakeReachedFolder(reached);
                at = named.insert(named.end(), TNamed{text, fd, reached, !place.Refused().empty()});
            }
            TReadFile file;
            file.Target = CanonicalPath(path);
            if (at->Fd >= 0) {
                TWritePlace place(at->Fd, at->Path, BaseName(path), TLinksFollowed::NotPlanted, TLinkUse::Read);
                if (place.FolderFd() >= 0) {
                    file.Name = place.Name();
                    file.Target = CanonicalPath(place.Path());
                    file.Folder = hold(place.TakeFolderFd(), NativeFolderOf(place.Path()),
                                       at->Foreign || !place.Refused().empty());
                }
            }
            Files.push_back(file);
        }
        for (const TNamed& n : named)
            if (n.Fd >= 0)
                ::close(n.Fd);
        // One order for the locks of every reading and commit.
        std::vector<size_t> order(Folders.size());
        for (size_t k = 0; k < order.size(); ++k)
            order[k] = k;
        std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return Folders[a].Path < Folders[b].Path; });
        std::vector<THeldFolder> sorted;
        std::vector<size_t> place(Folders.size());
        for (size_t k = 0; k < order.size(); ++k) {
            place[order[k]] = k;
            sorted.push_back(Folders[order[k]]);
        }
        Folders = std::move(sorted);
        for (TReadFile& file : Files)
            if (file.Folder != TReadFile::NoFolder)
                file.Folder = place[file.Folder];
    }
    // The folder held at `fd` (taken over): its index, one for each folder
    // however many walks reached it.
    size_t hold(int fd, const std::string& path, bool foreign)
    {
        THeldFolder folder{path, fd, foreign, {}};
        (void)::fstat(fd, &folder.Seen);
        for (size_t k = 0; k < Folders.size(); ++k)
            if (Folders[k].Seen.st_dev == folder.Seen.st_dev && Folders[k].Seen.st_ino == folder.Seen.st_ino) {
                ::close(fd);
                Folders[k].Foreign = Folders[k].Foreign || foreign;
                return k;
            }
        Folders.push_back(folder);
        return Folders.size() - 1;
    }
    std::vector<std::string> Targets() const
    {
        std::vector<std::string> targets;
        for (const TReadFile& file : Files)
            targets.push_back(file.Target);
        return targets;
    }
    // Every folder's lock but those of the folders reached through a link
    // refused, in one order; false when the user gave up one.
    bool Lock()
    {
        for (const THeldFolder& folder : Folders) {
            if (folder.Foreign)
                continue;
            Held.push_back(std::make_unique<TFolderLock>(folder.Fd, folder.Path, TFolderLockMode::Shared));
            if (Held.back()->Cancelled()) {
                Held.clear();
                return false;
            }
        }
        return true;
    }
    bool AllLocked() const
    {
        return Held.size() == Folders.size() &&
               std::all_of(Held.begin(), Held.end(), [](const auto& lock) { return lock->Held(); });
    }
    // The journals in the folders, looked for under their locks; where one
    // is found, the locks are let go for the recovery, which locks the
    // folders exclusively (not those reached through a link refused), and
    // they are looked for once more. False when the user gave up waiting.
    bool LookForJournals(std::vector<TFileIdentity>& identities, std::vector<std::string>& journals)
    {
        for (int look = 0;; ++look) {
            if (!Lock())
                return false;
            journals.clear();
            identities.clear();
            for (const TReadFile& file : Files) {
                struct stat st {};
                identities.push_back(file.Folder != TReadFile::NoFolder &&
                                             ::fstatat(Folders[file.Folder].Fd, file.Name.c_str(), &st,
                                                       AT_SYMLINK_NOFOLLOW) == 0
                                         ? TFileIdentity{st.st_dev, st.st_ino}
                                         : TFileIdentity{});
            }
            for (const THeldFolder& folder : Folders)
                for (const std::string& path : journalsAt(folder.Path, folder.Fd))
                    journals.push_back(path);
            if (look == 1 || journals.empty())
                return true;
            Held.clear();
            for (const THeldFolder& folder : Folders)
                if (!folder.Foreign) {
                    const std::vector<TRecovered> r = RecoverIn(folder.Path, folder.Fd);
                    Recovered.insert(Recovered.end(), r.begin(), r.end());
                }
        }
    }
    // The folder of a journal found, held.
    int FdOf(const std::string& journal) const
    {
        for (const THeldFolder& folder : Folders)
            if (folder.Path == NativeFolderOf(journal))
                return folder.Fd;
        return -1;
    }
};

TPairReading::TPairReading(std::span<const std::string> nativePaths)
{
    locks_ = new TLocks;
    // The folders are looked up once, here: their locks, journals and
    // recoveries are taken, and the files opened, in the folders found,
    // whatever the paths lead to meanwhile.
    locks_->Walk(nativePaths);
    const std::vector<std::string> targets = locks_->Targets();
    // What the files are, taken under the folders' locks: a journal holding
    // one of them concerns it whatever name it gives. After one recovery, a
    // commit of these files that is still cut short (a folder the user may
    // not write, files that cannot be told) makes the reading refused, with
    // why.
    std::vector<TFileIdentity> identities;
    std::vector<std::string> journals;
    if (!locks_->LookForJournals(identities, journals)) {
        cancelled_ = true;
        return;
    }
    std::vector<TLeftAlone> alone;
    for (const std::string& path : journals) {
        TJournal j;
        if (!ReadJournalHere(path, j, alone, locks_->FdOf(path)))
            continue;
        const bool named = NamesAny(TargetsOf(j), targets);
        if (!named && !HoldsAny(IdentitiesOf(j), identities))
            continue;
        TRecovered now = RecoverJournal(path, j, false);
        if (now.Settled)
            continue;
        // Told as the recovery found it, which says why.
        for (const TRecovered& r : locks_->Recovered)
            if (r.Journal == now.Journal && !r.Settled)
                now.Note = r.Note;
        unsettled_ = now.Note;
        if (!named)
            unsettled_ = "The journal " + QuotedName(path) +
                         " holds these files by what they are, though it names them otherwise (damaged, or the "
                         "files renamed since):\r\n" + unsettled_;
        if (targets_.empty())
            targets_ = targets;
        targets_.insert(targets_.end(), now.Targets.begin(), now.Targets.end());
    }
    // A journal left alone that may name these files: what they hold cannot
    // be shown to be one save. Told here, not apart.
    const bool concerned = std::any_of(alone.begin(), alone.end(), [&](const TLeftAlone& a) {
        return a.NotWhole || NamesAny(a.Targets, targets) || HoldsAny(a.Identities, identities);
    });
    if (concerned && unsettled_.empty()) {
        unsettled_ = LeftAloneNote(alone) +
                     "\r\nThe files are not read while a journal that may name them stands; "
                     "take what you need and remove it.";
        targets_ = targets;
        std::erase_if(locks_->Recovered, [](const TRecovered& r) { return r.LeftAlone; });
    }
    if (!unsettled_.empty())
        return;
    for (TReadFile& file : locks_->Files)
        if (file.Folder != TReadFile::NoFolder)
            openFile(locks_->Folders[file.Folder], file);
    if (locks_->AllLocked())
        return;
    // A folder not locked (this user may not write it, or another user's
    // link leads there): the files stay open, so that whether a save came
    // between is told afterwards.
    locks_->Unlocked = true;
    locks_->Journals = journalsConcerning(locks_->Folders, targets);
}

int TPairReading::File(size_t k) const
{
    return k < locks_->Files.size() ? locks_->Files[k].Fd : -1;
}

bool TPairReading::Unreadable(size_t k) const
{
    return k < locks_->Files.size() && locks_->Files[k].Unreadable;
}

bool TPairReading::ReadAsOne() const
{
    if (!locks_->Unlocked)
        return true;
    // A commit of the files under way or cut short meanwhile has a journal
    // of its own from before its first rename to after its last; one that
    // came and went changed a file (given a new one, or put the old one
    // back, which counts as changed).
    for (const std::string& journal : journalsConcerning(locks_->Folders, locks_->Targets()))
        if (!locks_->Journals.contains(journal))
            return false;
    for (const TReadFile& file : locks_->Files)
        if (file.Folder != TReadFile::NoFolder && !stillOpened(locks_->Folders[file.Folder], file))
            return false;
    return true;
}

TPairReading::~TPairReading()
{
    locks_->Held.clear();
    TellRecovered(locks_->Recovered, targets_);
    delete locks_;
}
