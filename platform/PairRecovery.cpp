#include "platform/PairRecovery.h"

#include "platform/Cp1251.h"
#include "platform/FileTemporaries.h"
#include "platform/Files.h"
#include "platform/LinkWalk.h"
#include "platform/MessageBox.h"
#include "platform/PairCommit.h"
#include "platform/Users.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

std::string QuotedName(const std::string& nativePath)
{
    return "\"" + NativeNameToCp1251(nativePath) + "\"";
}

std::vector<std::string> SortedUnique(std::vector<std::string> folders)
{
    std::sort(folders.begin(), folders.end());
    folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
    return folders;
}

namespace {

// The folder a journal read (naming at least one file) lies in, as it is
// now: the one its recovery locks.
std::string folderOf(const TJournal& j)
{
    return CanonicalFolder(j.Files.front().Through);
}

std::string pairText(const TJournal& j)
{
    std::string names;
    for (const TJournalFile& f : j.Files)
        names += (names.empty() ? "" : " with ") + QuotedName(f.Target);
    return names;
}

// Whether two regular files hold the same bytes.
bool sameBytes(const std::string& a, const std::string& b)
{
    struct stat sa {
    }, sb{};
    const int fa = OpenRegularNoFollow(a, sa);
    const int fb = fa < 0 ? -1 : OpenRegularNoFollow(b, sb);
    bool same = fa >= 0 && fb >= 0 && sa.st_size == sb.st_size;
    std::vector<char> bufA(same ? 65536 : 0), bufB(bufA.size());
    while (same) {
        const ssize_t na = ::read(fa, bufA.data(), bufA.size());
        ssize_t nb = 0;
        while (na > 0 && nb < na) {
            const ssize_t n = ::read(fb, bufB.data() + nb, size_t(na - nb));
            if (n <= 0)
                break;
            nb += n;
        }
        same = na >= 0 && nb == na && std::memcmp(bufA.data(), bufB.data(), size_t(na)) == 0;
        if (na <= 0)
            break;
    }
    if (fa >= 0)
        ::close(fa);
    if (fb >= 0)
        ::close(fb);
    return same;
}

// ---- What a commit cut short left: judged by what the targets hold.

enum class TStands { New, Old, Unknown };

// A target holds the file the commit wrote, the one from before it, or
// what cannot be told: the identities count only in the folder the commit
// saw (not in a copy, or one mounted elsewhere), and a file that is
// neither by them is the old one only when it holds the old one's bytes.
TStands standing(const TJournalFile& f)
{
    if (!f.Placed)
        return TStands::Unknown;
    struct stat st {};
    if (::lstat(f.At(f.Target).c_str(), &st) != 0)
        return f.Backup.empty() ? TStands::Old : TStands::Unknown;
    // Where the file the save wrote is still under its temporary's name,
    // the target holds the old file, or nothing where there was none;
    // anything else is the user's.
    if (f.TempFound.Known() && f.Backup.empty())
        return TStands::Unknown;
    // Each file counts only while it is as the save left it: one the user
    // wrote since, in place or anew at a reused inode, is neither.
    const TFileIdentity now{st.st_dev, st.st_ino};
    if (f.Folder.Known() && FolderIdentity(NativeFolderOf(f.At(f.Target))) == f.Folder) {
        if (now == f.New && !f.TempFound.Known() && f.Unchanged(f.NewStamp, st))
            return TStands::New;
        if (((f.Old.Known() && now == f.Old) || now == IdentityOf(f.At(f.Backup))) && f.Unchanged(f.OldStamp, st))
            return TStands::Old;
    }
    // A second name of the very file tells nothing by its bytes.
    if (!f.Backup.empty() && now != IdentityOf(f.At(f.Backup)) && sameBytes(f.At(f.Target), f.At(f.Backup)))
        return TStands::Old;
    return TStands::Unknown;
}

// Whether `path` still names the file found there when the journal was
// read: a file put under the name since is none of the journal's.
bool stillFound(const std::string& path, const TFileIdentity& found)
{
    return found.Known() && IdentityOf(path) == found;
}

// The file found under a name the journal gives removed, nothing else.
void removeFound(const std::string& path, const TFileIdentity& found)
{
    if (stillFound(path, found))
        RemoveSaveFile(path);
}

} // namespace

bool PutBack(const TJournalFile& f)
{
    if (f.Backup.empty()) {
        BeforeFileCall();
        return ::unlink(f.At(f.Target).c_str()) == 0 || errno == ENOENT;
    }
    return RenameInto(f.At(f.Backup), f.At(f.Target));
}

std::vector<std::string> TargetsOf(const TJournal& j)
{
    std::vector<std::string> targets;
    for (const TJournalFile& f : j.Files)
        targets.push_back(CanonicalPath(f.Target));
    return targets;
}

bool NamesAny(const std::vector<std::string>& named, const std::vector<std::string>& targets)
{
    return std::any_of(targets.begin(), targets.end(),
                       [&](const std::string& t) { return std::find(named.begin(), named.end(), t) != named.end(); });
}

std::vector<TFileIdentity> IdentitiesOf(const TJournal& j)
{
    std::vector<TFileIdentity> held;
    for (const TJournalFile& f : j.Files)
        if (f.Placed && f.Old.Known() && !f.Backup.empty() && IdentityOf(f.At(f.Backup)) == f.Old)
            held.push_back(f.Old);
    return held;
}

bool HoldsAny(const std::vector<TFileIdentity>& held, const std::vector<TFileIdentity>& files)
{
    return std::any_of(held.begin(), held.end(), [&](const TFileIdentity& id) {
        return std::find(files.begin(), files.end(), id) != files.end();
    });
}

namespace {

// What a target that holds neither file of the save holds instead. The
// names are looked at through the journal's folder as it is held
// (TJournalFile::At: a path through its descriptor), which no rename or
// link put there since can lead elsewhere.
std::string foundInstead(const TJournalFile& f)
{
    struct stat st {};
    if (f.Placed && ::lstat(f.At(f.Target).c_str(), &st) != 0)
        return "it was removed since";
    if (!f.Placed || !f.Folder.Known() || FolderIdentity(NativeFolderOf(f.At(f.Target))) != f.Folder)
        return "it was replaced, or the folder copied or mounted elsewhere, since";
    if (f.Backup.empty() && stillFound(f.At(f.Temp), f.TempFound))
        return "it was made since, where that save had made none yet";
    const TFileIdentity now{st.st_dev, st.st_ino};
    if (now != f.New && (!f.Old.Known() || now != f.Old) && now != IdentityOf(f.At(f.Backup)))
        return "it was replaced since";
    return f.NewStamp.Known ? "it was changed in place since"
                            : "it may have been changed in place since, which its journal, written by an earlier "
                              "version, cannot tell";
}

// A file the save left under the name `name` (reached at `at`), found when
// the journal was read, or still the one it recorded (`recorded`) but
// changed since: told, so that the user can take it before he gives the
// save up.
std::string kept(const std::string& at, const std::string& name, const TFileIdentity& found,
                 const TFileIdentity& recorded, const std::string& what)
{
    if (stillFound(at, found))
        return " " + what + " is kept as " + QuotedName(name) + ".";
    if (recorded.Known() && IdentityOf(at) == recorded)
        return " " + what + " is kept as " + QuotedName(name) + ", though it may have been changed since.";
    return {};
}

std::string unsettledNote(const std::string& path, const TJournal& j, const std::vector<TStands>& stands,
                          const std::string& failures)
{
    std::string text = "A save of " + pairText(j) + " was cut short";
    text += j.OutOfPlaceFrom.empty() ? " and could not be put right."
                                     : " in the folder " + QuotedName(j.OutOfPlaceFrom) +
                                           ", of which this one is a move or a copy; nothing was changed here.";
    text += failures;
    for (size_t k = 0; k < j.Files.size(); ++k) {
        const TJournalFile& f = j.Files[k];
        text += "\r\n" + QuotedName(f.Target);
        if (stands[k] == TStands::New)
            text += " holds what that save wrote.";
        else if (stands[k] == TStands::Old)
            text += " holds the file from before it.";
        else
            text += " cannot be told to hold either what that save wrote or the file from before it (" +
                    foundInstead(f) + ").";
        if (stands[k] != TStands::Old)
            text += kept(f.At(f.Backup), f.Backup, f.BackupFound, f.Old, "The file from before it");
        if (stands[k] != TStands::New)
            text += kept(f.At(f.Temp), f.Temp, f.TempFound, f.New, "What that save wrote for it");
    }
    return text +
           "\r\nThe pair is neither read nor saved until this is put right; to give it up as it stands, "
           "take what you need and remove " +
           QuotedName(path) + ".";
}

// The journal's leftovers gone once its targets hold one save: the old
// files' second names, the new files not renamed when the old stand, and
// the journal, in the folder it was read in.
void cleanUp(const std::string& path, const TJournal& j, bool finished)
{
    for (const TJournalFile& f : j.Files) {
        if (!finished)
            removeFound(f.At(f.Temp), f.TempFound);
        removeFound(f.At(f.Backup), f.BackupFound);
    }
    RemoveSaveFileAt(*j.OpenFolder, BaseName(path));
    SyncFolderAt(*j.OpenFolder);
}

} // namespace

TRecovered RecoverJournal(const std::string& path, const TJournal& j, bool act)
{
    TRecovered r;
    r.Journal = BaseName(path);
    r.Targets = TargetsOf(j);
    act = act && j.OutOfPlaceFrom.empty();
    std::vector<TStands> stands;
    for (const TJournalFile& f : j.Files)
        stands.push_back(standing(f));
    const auto all = [&](TStands s) {
        return std::all_of(stands.begin(), stands.end(), [s](TStands t) { return t == s; });
    };
    const auto any = [&](TStands s) { return std::find(stands.begin(), stands.end(), s) != stands.end(); };

    std::string failures;
    size_t putBackNow = 0;
    if (act && !any(TStands::Unknown) && any(TStands::New) && any(TStands::Old))
        for (size_t k = j.Files.size(); k-- > 0;) {
            if (stands[k] != TStands::New)
                continue;
            if (!j.Files[k].Backup.empty() && !stillFound(j.Files[k].At(j.Files[k].Backup), j.Files[k].BackupFound)) {
                failures += " The old " + QuotedName(j.Files[k].Target) + " is not under the name " +
                            QuotedName(j.Files[k].Backup) + " the journal gives it, and was not put back.";
            } else if (PutBack(j.Files[k])) {
                stands[k] = TStands::Old;
                ++putBackNow;
            } else {
                failures += " The old " + QuotedName(j.Files[k].Target) + " could not be put back (" +
                            std::strerror(errno) + ").";
            }
        }
    r.Settled = all(TStands::New) || all(TStands::Old);
    if (!r.Settled) {
        r.Note = unsettledNote(path, j, stands, failures);
        return r;
    }
    if (act)
        cleanUp(path, j, all(TStands::New));
    r.Note = "A save of " + pairText(j) + " was cut short";
    if (!j.OutOfPlaceFrom.empty())
        r.Note += " in the folder " + QuotedName(j.OutOfPlaceFrom) + ", of which this one is a move or a copy";
    r.Note += all(TStands::New) ? " after all its files were written; it was finished."
              : putBackNow > 0  ? "; the files from before it were put back."
                                : "; the files from before it stand.";
    return r;
}

void TellRecovered(const std::vector<TRecovered>& recovered, const std::vector<std::string>& quiet)
{
    static std::set<std::string> told;
    for (const TRecovered& r : recovered) {
        if (!r.Settled && NamesAny(r.Targets, quiet))
            continue;
        if (told.insert(r.Journal + "\n" + r.Note).second)
            ShowMessageBox(r.Note, "Tarku", MB_OK | MB_ICONINFORMATION);
    }
}

std::string LeftAloneNote(const std::vector<TLeftAlone>& alone)
{
    std::string text = "These files are named as the journals of saves cut short, and were left alone, "
                       "nothing they name changed:";
    for (const TLeftAlone& a : alone)
        text += "\r\n" + QuotedName(a.Path) + a.Owner + " " + a.Why + ".";
    return text;
}

TJournalRead ReadJournalHere(const std::string& path, TJournal& j, std::vector<TLeftAlone>& alone, int folderFd)
{
    const TJournalRead read = ReadJournal(path, j, folderFd);
    struct stat st {};
    if (!read && read.Fault != TJournalFault::Gone)
        alone.push_back({path, ::lstat(path.c_str(), &st) == 0 ? ", of " + UserText(st.st_uid) + "," : "", read.Why,
                         read.Fault == TJournalFault::NotWhole, TargetsOf(j), IdentitiesOf(j)});
    return read;
}

std::vector<TRecovered> RecoverIn(const std::string& folder, int folderFd)
{
    if (folderFd < 0) {
        // A folder no walk holds yet is walked to once, its links judged as
        // a write's are: what is listed, locked, read and acted on is the
        // folder reached, whatever its path leads to meanwhile, and none
        // that only another user's link leads to.
        const TWalkedFile held = OpenByOneWalk(FolderWalkPath(folder), O_PATH | O_DIRECTORY);
        return held.Fd < 0 ? std::vector<TRecovered>{} : RecoverIn(folder, held.Fd);
    }
    std::vector<TRecovered> recovered;
    std::vector<TLeftAlone> alone;
    for (const std::string& path : JournalsAmong(folder, ListFolderAsIsAt(folderFd, false, true))) {
        TJournal j;
        if (!ReadJournalHere(path, j, alone, folderFd))
            continue;
        // A journal names files of its own folder only: the held one's lock.
        const TFolderLock lock(folderFd, folder, TFolderLockMode::Exclusive);
        if (lock.Cancelled())
            continue;
        // Judged again over the files as they are now that no save of this
        // program changes them: another program may have finished it, and
        // any user may have changed what its names hold, while this one
        // waited.
        TJournal held;
        if (ReadJournalHere(path, held, alone, folderFd) && folderOf(held) == folderOf(j))
            recovered.push_back(RecoverJournal(path, held, true));
    }
    if (!alone.empty()) {
        // One note for them all, refusing the pairs they name.
        TRecovered r;
        r.Journal = CanonicalFolder(folder);
        r.Note = LeftAloneNote(alone);
        r.LeftAlone = true;
        bool notWhole = false;
        for (const TLeftAlone& a : alone) {
            r.Targets.insert(r.Targets.end(), a.Targets.begin(), a.Targets.end());
            notWhole = notWhole || a.NotWhole;
        }
        if (!r.Targets.empty())
            r.Note += "\r\nThe files they name are neither read nor saved until they are removed.";
        if (notWhole)
            r.Note += "\r\nNo pair in the folder is read while one that cannot be read whole stands.";
        recovered.push_back(r);
    }
    return recovered;
}

std::vector<TRecovered> RecoverHeld(const std::string& folder, int folderFd)
{
    std::vector<TRecovered> recovered;
    for (const std::string& path : JournalsAmong(folder, ListFolderAsIsAt(folderFd, false, true))) {
        TJournal j;
        // One left alone was told of before the folder was held.
        if (ReadJournal(path, j, folderFd))
            recovered.push_back(RecoverJournal(path, j, true));
    }
    return recovered;
}

namespace {

// Each folder below is opened from the one above it as it is held, never
// through a link: the tree recovered is the one the walk to its top held.
void recoverBelow(int folderFd, const std::string& folder, std::vector<TRecovered>& recovered)
{
    const std::vector<TRecovered> here = RecoverIn(folder, folderFd);
    recovered.insert(recovered.end(), here.begin(), here.end());
    for (const std::string& name : ListFolderAsIsAt(folderFd, true, false)) {
        const int sub = ::openat(folderFd, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (sub < 0)
            continue;
        recoverBelow(sub, folder + "/" + name, recovered);
        ::close(sub);
    }
}

} // namespace

std::set<std::string> JournaledNames(const std::string& folder, const std::vector<std::string>& listing,
                                     int folderFd)
{
    // By name, whatever folder a journal names it in: a journal out of
    // place, or one whose paths read otherwise, still keeps its files.
    std::set<std::string> names;
    for (const std::string& path : JournalsAmong(folder, listing)) {
        TJournal j;
        const TJournalRead read = ReadJournal(path, j, folderFd);
        // One that cannot be read whole may name any of them.
        if (read.Fault == TJournalFault::NotWhole)
            return std::set<std::string>(listing.begin(), listing.end());
        for (const TJournalFile& f : j.Files)
            for (const std::string* p : {&f.Temp, &f.Backup})
                if (!p->empty())
                    names.insert(BaseName(*p));
    }
    return names;
}

void RecoverUnfinishedCommits(const std::string& folder, int folderFd)
{
    TellRecovered(RecoverIn(folder, folderFd));
}

void RecoverUnfinishedCommitsBelow(const std::string& folder)
{
    const TWalkedFile top = OpenByOneWalk(FolderWalkPath(folder), O_PATH | O_DIRECTORY);
    if (top.Fd < 0)
        return;
    std::vector<TRecovered> recovered;
    recoverBelow(top.Fd, folder, recovered);
    TellRecovered(recovered);
}
