#include "platform/PairCommit.h"

#include "platform/Cp1251.h"
#include "platform/FileTemporaries.h"
#include "platform/Files.h"
#include "platform/FolderLock.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* JournalSuffix = ".tarku~pair";
constexpr const char* JournalHead = "tarku~pair 1\n";

struct TJournalFile {
    std::string Target;
    std::string Temp;   // the new file, until renamed into Target
    std::string Backup; // second name of the old file; empty: there was none
    dev_t Dev = 0;      // the new file's identity, to know it in Target
    ino_t Ino = 0;
};

struct TJournal {
    std::vector<TJournalFile> Files;
    std::vector<std::string> Copies; // the journal in each folder involved
};

std::string absolute(const std::string& path)
{
    if (!path.empty() && path[0] == '/')
        return path;
    char* cwd = ::getcwd(nullptr, 0);
    const std::string whole = cwd ? std::string(cwd) + "/" + path : path;
    std::free(cwd);
    return whole;
}

std::string baseName(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string quoted(const std::string& nativePath)
{
    return "\"" + NativeNameToCp1251(nativePath) + "\"";
}

// Paths hold any byte but NUL: fields end in one.
std::string encode(const TJournal& j)
{
    std::string text = JournalHead;
    const auto field = [&](const std::string& s) { text += s, text += '\0'; };
    field(std::to_string(j.Files.size()));
    for (const TJournalFile& f : j.Files) {
        field(f.Target), field(f.Temp), field(f.Backup);
        field(std::to_string(f.Dev)), field(std::to_string(f.Ino));
    }
    field(std::to_string(j.Copies.size()));
    for (const std::string& c : j.Copies)
        field(c);
    field("end");
    return text;
}

bool decode(const std::string& text, TJournal& j)
{
    if (text.compare(0, std::char_traits<char>::length(JournalHead), JournalHead) != 0)
        return false;
    size_t at = std::char_traits<char>::length(JournalHead);
    bool ok = true;
    const auto field = [&]() {
        const size_t end = text.find('\0', at);
        if (end == std::string::npos) {
            ok = false;
            return std::string();
        }
        std::string s = text.substr(at, end - at);
        at = end + 1;
        return s;
    };
    const auto number = [&]() { return std::strtoull(field().c_str(), nullptr, 10); };
    const size_t files = number();
    for (size_t k = 0; ok && k < files && k < 16; ++k) {
        TJournalFile f;
        f.Target = field(), f.Temp = field(), f.Backup = field();
        f.Dev = dev_t(number()), f.Ino = ino_t(number());
        j.Files.push_back(f);
    }
    const size_t copies = number();
    for (size_t k = 0; ok && k < copies && k < 16; ++k)
        j.Copies.push_back(field());
    return ok && field() == "end" && j.Files.size() == files && j.Copies.size() == copies;
}

std::vector<std::string> journalsAmong(const std::string& folder, const std::vector<std::string>& names)
{
    std::vector<std::string> found;
    for (const std::string& name : names)
        if (IsJournalName(name))
            found.push_back(folder + "/" + name);
    return found;
}

std::vector<std::string> journalsIn(const std::string& folder)
{
    return journalsAmong(folder, ListFolderAsIs(folder, false, true));
}

bool readJournal(const std::string& path, TJournal& j)
{
    std::string text;
    return ReadWholeFile(path, text) && decode(text, j);
}

std::vector<std::string> foldersOf(const TJournal& j)
{
    std::vector<std::string> folders;
    for (const std::string& c : j.Copies)
        folders.push_back(NativeFolderOf(c));
    std::sort(folders.begin(), folders.end());
    folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
    return folders;
}

bool exists(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

std::string pairText(const TJournal& j)
{
    std::string names;
    for (const TJournalFile& f : j.Files)
        names += (names.empty() ? "" : " with ") + quoted(f.Target);
    return names;
}

// The old file back in place of a new one (none, when there was none):
// false when it cannot be, the second name then kept.
bool putBack(const TJournalFile& f)
{
    if (f.Backup.empty()) {
        BeforeFileCall();
        return ::unlink(f.Target.c_str()) == 0 || errno == ENOENT;
    }
    return RenameInto(f.Backup, f.Target);
}

// With the locks of the journal's folders held: the commit finished or
// undone, and the journal gone once it is whole. What the user is to be
// told goes to `notes`.
void recover(const TJournal& j, std::vector<std::string>& notes)
{
    const bool cutBeforeTheLast = std::any_of(j.Files.begin(), j.Files.end(),
                                              [](const TJournalFile& f) { return exists(f.Temp); });
    std::string kept;
    if (!cutBeforeTheLast) {
        for (const TJournalFile& f : j.Files)
            RemoveSaveFile(f.Backup);
    } else {
        for (size_t k = j.Files.size(); k-- > 0;) {
            const TJournalFile& f = j.Files[k];
            if (exists(f.Temp))
                continue;
            struct stat st {};
            const bool missing = ::lstat(f.Target.c_str(), &st) != 0;
            // A target replaced since by a save of its own keeps that.
            if (!missing && (st.st_dev != f.Dev || st.st_ino != f.Ino)) {
                RemoveSaveFile(f.Backup);
                continue;
            }
            if (!putBack(f))
                kept += "\r\nThe old " + quoted(f.Target) + " could not be put back; it is kept as " +
                        quoted(f.Backup) + ".";
        }
        if (kept.empty())
            for (const TJournalFile& f : j.Files)
                if (exists(f.Temp)) {
                    RemoveSaveFile(f.Temp);
                    RemoveSaveFile(f.Backup);
                }
    }
    if (kept.empty())
        for (const std::string& c : j.Copies)
            RemoveSaveFile(c);
    for (const std::string& folder : foldersOf(j))
        SyncFolder(folder);
    notes.push_back("A save of " + pairText(j) + " was cut short" +
                    (cutBeforeTheLast ? kept.empty() ? "; the files from before it were put back." : "." + kept
                                      : " after all its files were written; it was finished."));
}

void tell(const std::vector<std::string>& notes)
{
    for (const std::string& note : notes)
        ShowMessageBox(note, "Tarku", MB_OK | MB_ICONINFORMATION);
}

// The journals in the held folders whose folders are all held.
void recoverHeld(const std::vector<std::string>& held, std::vector<std::string>& notes)
{
    for (const std::string& folder : held)
        for (const std::string& path : journalsIn(folder)) {
            TJournal j;
            if (!readJournal(path, j))
                continue;
            const std::vector<std::string> need = foldersOf(j);
            if (std::includes(held.begin(), held.end(), need.begin(), need.end()))
                recover(j, notes);
        }
}

using TLockList = std::vector<std::unique_ptr<TFolderLock>>;

// Every folder's lock, in one order, so that two programs never wait for
// each other; false when the user gave up one.
bool lockAll(const std::vector<std::string>& folders, TFolderLockMode mode, TLockList& locks)
{
    for (const std::string& folder : folders) {
        locks.push_back(std::make_unique<TFolderLock>(folder, mode));
        if (locks.back()->Cancelled()) {
            locks.clear();
            return false;
        }
    }
    return true;
}

// A second name for the file a commit replaces, so that it can be put back:
// a hard link, or where the file system has none, a copy. The file is
// opened without waiting and only when it is the regular file looked at,
// so that a FIFO put in its place never blocks the commit.
class TKeptFile {
public:
    explicit TKeptFile(const std::string& target)
    {
        struct stat st {};
        existed_ = ::lstat(target.c_str(), &st) == 0;
        if (!existed_)
            return;
        const std::string folder = NativeFolderOf(target);
        if (S_ISREG(st.st_mode)) {
            BeforeFileCall();
            struct stat opened {};
            fd_ = OpenRegularNoFollow(target, opened);
            if (fd_ < 0 || opened.st_dev != st.st_dev || opened.st_ino != st.st_ino)
                return;
            // Locked while it is kept, so that no clean-up takes its second
            // name for a dead temporary before the journal names it.
            (void)LockFile(fd_, LOCK_EX | LOCK_NB);
        }
        for (int attempt = 0; attempt < 100 && backup_.empty(); ++attempt) {
            const std::string name = NewTemporaryStem(folder) + TempSuffix;
            BeforeFileCall();
            if (LinkName(target, name))
                backup_ = name;
            else if (errno != EEXIST)
                break;
        }
        if (backup_.empty() && fd_ >= 0)
            copy(folder);
    }
    ~TKeptFile()
    {
        if (!keep_)
            RemoveSaveFile(backup_);
        if (copyFd_ >= 0)
            ::close(copyFd_);
        if (fd_ >= 0)
            ::close(fd_);
    }
    TKeptFile(const TKeptFile&) = delete;
    TKeptFile& operator=(const TKeptFile&) = delete;

    bool Kept() const { return !existed_ || !backup_.empty(); }
    const std::string& Backup() const { return backup_; }
    // Put back, or left for a journal to name.
    void Release() { keep_ = true; }

private:
    void copy(const std::string& folder)
    {
        std::string name;
        copyFd_ = MakeTemporary(folder, name);
        if (copyFd_ < 0)
            return;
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
            RemoveSaveFile(name);
    }

    std::string backup_;
    bool existed_ = false;
    bool keep_ = false;
    int fd_ = -1;
    int copyFd_ = -1;
};

// The journal under one name in each folder, each written whole under a
// temporary's name first: false with the folder where it could not be.
bool writeJournal(TJournal& j, const std::vector<std::string>& folders, std::string& failedFolder)
{
    const std::string unique = baseName(NewTemporaryStem(".")) + JournalSuffix;
    for (const std::string& folder : folders)
        j.Copies.push_back(absolute(folder + "/" + unique));
    const std::string text = encode(j);
    for (const std::string& copy : j.Copies) {
        std::string temp;
        failedFolder = NativeFolderOf(copy);
        const int fd = MakeTemporary(failedFolder, temp);
        if (fd < 0)
            return false;
        // Renamed while its lock still keeps clean-ups off it.
        BeforeFileCall();
        bool ok = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
        BeforeFileCall();
        ok = ok && ::fsync(fd) == 0;
        BeforeFileCall();
        ok = ok && RenameNoReplace(temp, copy);
        if (!ok)
            RemoveSaveFile(temp);
        BeforeFileCall();
        ::close(fd);
        if (!ok)
            return false;
    }
    for (const std::string& folder : folders)
        SyncFolder(folder);
    return true;
}

void removeJournal(const TJournal& j)
{
    for (const std::string& copy : j.Copies)
        RemoveSaveFile(copy);
}

} // namespace

bool IsJournalName(const std::string& name)
{
    return name.size() > std::char_traits<char>::length(JournalSuffix) && name[0] == '.' &&
           name.ends_with(JournalSuffix);
}

std::set<std::string> JournaledNames(const std::string& folder, const std::vector<std::string>& listing)
{
    std::set<std::string> names;
    const auto add = [&](const std::string& path) {
        if (!path.empty() && NativeFolderOf(path) == absolute(folder))
            names.insert(baseName(path));
    };
    for (const std::string& path : journalsAmong(folder, listing)) {
        TJournal j;
        if (!readJournal(path, j))
            continue;
        for (const TJournalFile& f : j.Files)
            add(f.Temp), add(f.Backup);
    }
    return names;
}

void RecoverUnfinishedCommits(const std::string& folder)
{
    std::vector<std::string> notes;
    for (const std::string& path : journalsIn(folder)) {
        TJournal j;
        if (!readJournal(path, j))
            continue;
        TLockList locks;
        // Another program may have finished it meanwhile.
        if (lockAll(foldersOf(j), TFolderLockMode::Exclusive, locks) && exists(path))
            recover(j, notes);
    }
    tell(notes);
}

void RecoverUnfinishedCommitsBelow(const std::string& folder)
{
    RecoverUnfinishedCommits(folder);
    for (const std::string& name : ListFolderAsIs(folder, true, false)) {
        const std::string sub = folder + "/" + name;
        struct stat st {};
        if (::lstat(sub.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            RecoverUnfinishedCommitsBelow(sub);
    }
}

bool CommitTogether(std::span<TSafeFileWriter* const> writers, size_t* failed, std::string* note)
{
    size_t failedAt = 0;
    const auto fail = [&](size_t k) {
        if (failed)
            *failed = k;
        return false;
    };
    for (TSafeFileWriter* w : writers) {
        if (w->committed_ || !w->Finish())
            return fail(failedAt);
        ++failedAt;
    }
    std::vector<std::string> folders;
    for (TSafeFileWriter* w : writers)
        folders.push_back(absolute(NativeFolderOf(w->target_)));
    std::sort(folders.begin(), folders.end());
    folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
    for (const std::string& folder : folders)
        RecoverUnfinishedCommits(folder);

    std::vector<std::string> notes;
    TLockList locks;
    if (!lockAll(folders, TFolderLockMode::Exclusive, locks)) {
        if (note)
            *note = "The save was cancelled while another program held the folder; the files there are as they were.";
        return fail(0);
    }
    recoverHeld(folders, notes);

    TJournal journal;
    std::vector<std::unique_ptr<TKeptFile>> kept;
    for (size_t k = 0; k < writers.size(); ++k) {
        TSafeFileWriter& w = *writers[k];
        kept.push_back(std::make_unique<TKeptFile>(w.target_));
        struct stat st {};
        if (!kept.back()->Kept() || ::fstat(w.lockFd_, &st) != 0) {
            locks.clear();
            tell(notes);
            return fail(k);
        }
        journal.Files.push_back({absolute(w.target_), absolute(w.temp_), kept.back()->Backup().empty()
                                                                             ? std::string()
                                                                             : absolute(kept.back()->Backup()),
                                 st.st_dev, st.st_ino});
    }
    if (std::string folder; !writeJournal(journal, folders, folder)) {
        removeJournal(journal);
        locks.clear();
        tell(notes);
        size_t k = 0;
        while (k + 1 < writers.size() && absolute(NativeFolderOf(writers[k]->target_)) != folder)
            ++k;
        return fail(k);
    }

    size_t renamed = 0;
    while (renamed < writers.size() && RenameInto(writers[renamed]->temp_, writers[renamed]->target_))
        ++renamed;
    const bool whole = renamed == writers.size();
    std::string keptNote;
    for (size_t j = whole ? 0 : renamed; j-- > 0;) {
        if (putBack(journal.Files[j]))
            kept[j]->Release(); // its second name went with that
        else
            keptNote += "The old " + quoted(journal.Files[j].Target) + " could not be put back; it is kept as " +
                        quoted(journal.Files[j].Backup) + " until the folder is next read or saved.";
    }
    for (const std::string& folder : folders)
        SyncFolder(folder);
    if (keptNote.empty()) {
        removeJournal(journal);
        for (size_t j = 0; j < (whole ? writers.size() : renamed); ++j)
            writers[j]->TempGone();
    } else {
        // The journal stays, naming the old files, and so do the
        // temporaries not renamed, which tell that they are to go back.
        for (auto& k : kept)
            k->Release();
        for (TSafeFileWriter* w : writers)
            w->TempGone();
    }
    kept.clear();
    if (whole)
        for (const std::string& folder : folders)
            SyncFolder(folder);
    locks.clear();
    tell(notes);
    if (whole)
        return true;
    if (note)
        *note = keptNote;
    return fail(renamed);
}

struct TPairReading::TLocks {
    TLockList Held;
};

TPairReading::TPairReading(std::span<const std::string> nativePaths)
{
    // The folders a commit of these files locks: those of the files links
    // lead to.
    std::vector<std::string> folders;
    for (const std::string& path : nativePaths) {
        char* resolved = ::realpath(path.c_str(), nullptr);
        folders.push_back(absolute(NativeFolderOf(resolved ? std::string(resolved) : path)));
        std::free(resolved);
    }
    std::sort(folders.begin(), folders.end());
    folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
    // Journals are looked for under the lock, and only where one is found
    // is it let go for the recovery, which locks the folders exclusively;
    // a commit that cannot be finished (a folder the user may not write)
    // is read as it is after a few tries.
    for (int recoveries = 0;; ++recoveries) {
        auto locks = std::make_unique<TLocks>();
        if (!lockAll(folders, TFolderLockMode::Shared, locks->Held)) {
            cancelled_ = true;
            return;
        }
        const bool clear = std::none_of(folders.begin(), folders.end(),
                                        [](const std::string& f) { return !journalsIn(f).empty(); });
        if (clear || recoveries == 3) {
            locks_ = locks.release();
            return;
        }
        locks.reset();
        for (const std::string& folder : folders)
            RecoverUnfinishedCommits(folder);
    }
}

TPairReading::~TPairReading()
{
    delete locks_;
}
