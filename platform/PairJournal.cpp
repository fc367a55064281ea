#include "platform/PairJournal.h"

#include "platform/FileTemporaries.h"
#include "platform/Files.h"
#include "platform/PairRecovery.h"
#include "platform/Users.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* JournalSuffix = ".tarku~pair";
// Version 1 named absolute paths; version 2 names them relative to the
// journal's folder and keeps the old file's and the folders' identities;
// version 3 also the new and old files' stamps (TFileStamp).
constexpr const char* HeadV1 = "tarku~pair 1\n";
constexpr const char* HeadV2 = "tarku~pair 2\n";
constexpr const char* HeadV3 = "tarku~pair 3\n";
// No commit has more files than this; a journal claiming more is not ours.
constexpr size_t MostFiles = 16;
// Nor is one larger than this (each of its names, up from its folder and
// down again, at most three paths long): a larger file is not read.
constexpr uint64_t MostJournalBytes = (MostFiles * 4 + 1) * 3 * 4096;

size_t length(const char* s)
{
    return std::char_traits<char>::length(s);
}

// Fields end in NUL: paths hold any byte but that.
class TFields {
public:
    explicit TFields(const std::string& text, size_t at) : text_(text), at_(at) {}
    std::string Next()
    {
        const size_t end = text_.find('\0', at_);
        if (end == std::string::npos) {
            ok_ = false;
            return {};
        }
        std::string s = text_.substr(at_, end - at_);
        at_ = end + 1;
        return s;
    }
    // Digits only: a damaged number is no number.
    unsigned long long Number()
    {
        const std::string s = Next();
        if (s.empty() || s.size() > 20 || s.find_first_not_of("0123456789") != std::string::npos)
            ok_ = false;
        return std::strtoull(s.c_str(), nullptr, 10);
    }
    TFileStamp Stamp()
    {
        TFileStamp stamp;
        stamp.Known = true;
        stamp.Size = (long long)Number();
        stamp.Sec = (long long)Number();
        stamp.Nsec = (long long)Number();
        return stamp;
    }
    TFileIdentity Identity()
    {
        TFileIdentity id;
        id.Dev = dev_t(Number());
        id.Ino = ino_t(Number());
        return id;
    }
    bool Ok() const { return ok_; }

private:
    const std::string& text_;
    size_t at_;
    bool ok_ = true;
};

// The version of a journal's text, 0 for none of ours.
int versionOf(const std::string& text)
{
    return text.starts_with(HeadV3) ? 3 : text.starts_with(HeadV2) ? 2 : text.starts_with(HeadV1) ? 1 : 0;
}

// The fields as written: paths relative to the journal's folder (version
// 2 on) or absolute (version 1, which knows only the new files' identities).
bool decodeFields(const std::string& text, int version, TJournal& j)
{
    TFields in(text, length(HeadV2));
    const size_t files = in.Number();
    for (size_t k = 0; in.Ok() && k < files && k < MostFiles; ++k) {
        TJournalFile f;
        f.Target = in.Next(), f.Temp = in.Next(), f.Backup = in.Next();
        f.New = in.Identity();
        if (version >= 2)
            f.Old = in.Identity(), f.Folder = in.Identity();
        if (version >= 3)
            f.NewStamp = in.Stamp(), f.OldStamp = in.Stamp();
        j.Files.push_back(f);
    }
    const size_t copies = in.Number();
    for (size_t k = 0; in.Ok() && k < copies && k < MostFiles; ++k)
        j.Copies.push_back(in.Next());
    return in.Ok() && in.Next() == "end" && j.Files.size() == files && j.Copies.size() == copies;
}

// ---- Reaching the files a journal names, from its folder's descriptor.

bool plainName(const std::string& name)
{
    return !name.empty() && name != "." && name != "..";
}

TFileIdentity identityOfFd(int fd)
{
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? TFileIdentity{st.st_dev, st.st_ino} : TFileIdentity{};
}

std::string throughFd(int fd)
{
    return "/proc/self/fd/" + std::to_string(fd);
}

// Never through a link, never waiting (a FIFO), never larger than a
// journal can be.
TReadOutcome readAt(int folderFd, const std::string& name, std::string& text, struct stat& st)
{
    const int fd = ::openat(folderFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        TReadOutcome outcome;
        outcome.Fault = errno == ENOENT  ? TReadFault::Missing
                        : errno == ELOOP ? TReadFault::NotRegular
                                         : TReadFault::Unreadable;
        outcome.Errno = errno;
        return outcome;
    }
    const TReadOutcome outcome = ReadOpenFile(fd, text, MostJournalBytes, &st);
    ::close(fd);
    return outcome;
}

// The journal's folder (at `folderFd` where it is held, else at the path
// the user named, through his links, looked up once here: everything after
// is reached through the descriptor), kept open with the journal; -1 where
// it cannot be opened, or cannot be reached through its descriptor (no
// /proc), since nothing is then done in it.
int openFolder(int folderFd, const std::string& folder, TJournal& j)
{
    const int fd = folderFd >= 0 ? ::fcntl(folderFd, F_DUPFD_CLOEXEC, 0)
                                 : ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    j.OpenFolder = std::shared_ptr<const int>(new int(fd), [](const int* p) {
        ::close(*p);
        delete p;
    });
    const TFileIdentity id = identityOfFd(fd);
    if (!id.Known() || FolderIdentity(throughFd(fd)) != id) {
        errno = ENOENT;
        return -1;
    }
    return fd;
}

// Version 1 named absolute paths: taken as written only where the journal
// lies in the folder it names, its names in that folder then taken from
// it; out of place otherwise, its files of that folder looked for by name
// here, only to be kept and judged. A name in any other folder stays as
// written, so that the journal is no journal of plain names (plainNames).
void placeV1(TJournal& j, const std::string& path, int journalFd)
{
    std::string named;
    for (const std::string& c : j.Copies)
        if (BaseName(c) == BaseName(path))
            named = NativeFolderOf(c);
    const TFileIdentity own = identityOfFd(journalFd);
    const bool inPlace = !named.empty() && own.Known() && FolderIdentity(named) == own;
    if (!inPlace)
        j.OutOfPlaceFrom = named.empty() ? std::string("?") : named;
    const auto here = [&](std::string& p) {
        if (!p.empty() && NativeFolderOf(p) == named)
            p = BaseName(p);
    };
    for (TJournalFile& f : j.Files) {
        if (inPlace)
            f.Folder = own;
        if (NativeFolderOf(f.Target) == named)
            here(f.Target), here(f.Temp), here(f.Backup);
    }
    std::vector<std::string> placed;
    for (std::string c : j.Copies)
        if (inPlace || NativeFolderOf(c) == named)
            here(c), placed.push_back(c);
    j.Copies = placed;
}

// The journal names itself, under its own name, among its copies (all in
// its own folder, plainNames): that one is removed with it.
TJournalRead findSelf(const TJournal& j, const std::string& name)
{
    TJournalRead read;
    for (const std::string& c : j.Copies)
        if (c != name) {
            read.Fault = TJournalFault::Untrusted;
            read.Why = "names a copy of itself under another name, " + QuotedName(c);
            return read;
        }
    if (j.Copies.empty()) {
        read.Fault = TJournalFault::NotASave;
        read.Why = "does not name itself, so it is no save of this program";
    }
    return read;
}

// Each file reached through the journal's folder. A save's temporary and
// the second name of an old file are names only a save makes: never the
// folder's lock, a journal, or a file of the pair.
TJournalRead reachFiles(TJournal& j, int journalFd)
{
    TJournalRead read;
    for (TJournalFile& f : j.Files) {
        for (const std::string* p : {&f.Temp, &f.Backup})
            if ((p == &f.Temp || !p->empty()) && !IsTemporaryName(*p) && read) {
                read.Fault = TJournalFault::NotASave;
                read.Why = "names " + QuotedName(*p) + " as a temporary or as the second name of an old file, " +
                           "a name no save of this program gives";
            }
        f.Through = throughFd(journalFd);
    }
    return read;
}

// A journal names only plain names in its own folder, as a save writes
// them: one naming anything else (up, down or out of its folder, or no
// name at all) is read no further, and nothing it names is looked at.
TJournalRead plainNames(TJournal& j)
{
    TJournalRead read;
    const auto check = [&](const std::string& name) {
        if (read && (!plainName(name) || name.find('/') != std::string::npos)) {
            read.Fault = TJournalFault::Untrusted;
            read.Why = "names " + QuotedName(name) + ", which is no name of a file in its own folder";
        }
    };
    for (const TJournalFile& f : j.Files)
        for (const std::string* p : {&f.Target, &f.Temp, &f.Backup})
            if (p != &f.Backup || !p->empty())
                check(*p);
    for (const std::string& c : j.Copies)
        check(c);
    if (!read)
        for (TJournalFile& f : j.Files)
            f.Placed = false;
    return read;
}

// Trusted: the user's own, or one whose owner owns every file it would
// remove or rename.
TJournalRead trust(const TJournal& j)
{
    TJournalRead read;
    if (j.Owner == ::geteuid())
        return read;
    for (const TJournalFile& f : j.Files)
        for (const std::string* p : {&f.Target, &f.Temp, &f.Backup}) {
            struct stat st {};
            if (!p->empty() && ::lstat(f.At(*p).c_str(), &st) == 0 && st.st_uid != j.Owner) {
                read.Fault = TJournalFault::Untrusted;
                read.Why = "would change " + QuotedName(CanonicalPath(f.At(*p))) + ", a file of " + UserText(st.st_uid);
                return read;
            }
        }
    return read;
}

// What each temporary and second name holds (TJournalFile::TempFound): a
// journal naming anything but a regular file there is no save's.
TJournalRead findFiles(TJournal& j)
{
    TJournalRead read;
    for (TJournalFile& f : j.Files) {
        if (!f.Placed || f.Through.empty())
            continue;
        // Identities count only in the folder the commit saw.
        const bool counts = f.Folder.Known() && FolderIdentity(f.Through) == f.Folder;
        for (const std::string* p : {&f.Temp, &f.Backup}) {
            struct stat st {};
            if (p->empty() || ::lstat(f.At(*p).c_str(), &st) != 0)
                continue;
            if (!S_ISREG(st.st_mode)) {
                read.Fault = TJournalFault::NotASave;
                read.Why = "names " + QuotedName(*p) + ", " + FileKindText(st.st_mode) +
                           ", as a temporary or as the second name of an old file";
                return read;
            }
            const TFileIdentity id{st.st_dev, st.st_ino};
            if (p == &f.Temp && counts && id == f.New && st.st_uid == j.Owner && f.Unchanged(f.NewStamp, st))
                f.TempFound = id;
            // Journals of earlier builds hold no identity of the old file.
            if (p == &f.Backup && (f.Old.Known() ? counts && id == f.Old : true) && f.Unchanged(f.OldStamp, st))
                f.BackupFound = id;
        }
    }
    return read;
}

} // namespace

TFileIdentity IdentityOf(const std::string& path)
{
    struct stat st {};
    if (path.empty() || ::lstat(path.c_str(), &st) != 0)
        return {};
    return {st.st_dev, st.st_ino};
}

TFileIdentity FolderIdentity(const std::string& path)
{
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return {};
    return {st.st_dev, st.st_ino};
}

bool IsJournalName(const std::string& name)
{
    return name.size() > length(JournalSuffix) && name[0] == '.' && name.ends_with(JournalSuffix);
}

std::vector<std::string> JournalsAmong(const std::string& folder, const std::vector<std::string>& names)
{
    std::vector<std::string> found;
    for (const std::string& name : names)
        if (IsJournalName(name))
            found.push_back(folder + "/" + name);
    return found;
}

std::string NewJournalName()
{
    return BaseName(NewTemporaryStem(".")) + JournalSuffix;
}

std::string EncodeJournal(const TJournal& j)
{
    std::string text = HeadV3;
    const auto field = [&](const std::string& s) { text += s, text += '\0'; };
    const auto identity = [&](const TFileIdentity& id) {
        field(std::to_string(id.Dev)), field(std::to_string(id.Ino));
    };
    const auto stamp = [&](const TFileStamp& st) {
        for (const long long n : {st.Size, st.Sec, st.Nsec})
            field(std::to_string((unsigned long long)n));
    };
    field(std::to_string(j.Files.size()));
    for (const TJournalFile& f : j.Files) {
        field(BaseName(f.Target)), field(BaseName(f.Temp)), field(BaseName(f.Backup));
        identity(f.New), identity(f.Old), identity(f.Folder);
        stamp(f.NewStamp), stamp(f.OldStamp);
    }
    field(std::to_string(j.Copies.size()));
    for (const std::string& c : j.Copies)
        field(BaseName(c));
    field("end");
    return text;
}

TJournalRead ReadJournal(const std::string& path, TJournal& j, int folderFd)
{
    j = TJournal();
    TJournalRead read;
    const auto fault = [&](TJournalFault f, const std::string& why) {
        read.Fault = f, read.Why = why;
        return read;
    };
    const std::string folder = NativeFolderOf(path), name = BaseName(path);
    const int journalFd = openFolder(folderFd, folder, j);
    if (journalFd < 0)
        return fault(TJournalFault::NotWhole, std::string("cannot be reached: ") + std::strerror(errno));
    std::string text;
    struct stat st {};
    const TReadOutcome outcome = readAt(journalFd, name, text, st);
    if (outcome.Fault == TReadFault::Missing)
        return fault(TJournalFault::Gone, {});
    if (!outcome)
        return fault(TJournalFault::NotWhole, outcome.Fault == TReadFault::NotRegular
                                                  ? "is not a regular file (a link, a FIFO), and was not read"
                                                  : outcome.Why(MostJournalBytes));
    j.Owner = st.st_uid;
    const int version = versionOf(text);
    if (version == 0 || !decodeFields(text, version, j)) {
        j = TJournal();
        return fault(TJournalFault::NotWhole, "cannot be read whole as the journal of a save");
    }
    if (version == 1)
        placeV1(j, path, journalFd);
    if (version < 3)
        for (TJournalFile& f : j.Files)
            f.Journaled = StampOf(st);
    const TJournalRead plain = plainNames(j);
    if (plain)
        read = findSelf(j, name);
    const TJournalRead reached = plain ? reachFiles(j, journalFd) : plain;
    // The paths as the user knows them, from the journal's folder.
    for (TJournalFile& f : j.Files)
        for (std::string* p : {&f.Target, &f.Temp, &f.Backup})
            if (!p->empty() && !p->starts_with("/"))
                *p = folder + "/" + *p;
    for (std::string& c : j.Copies)
        if (!c.starts_with("/"))
            c = folder + "/" + c;
    if (j.Files.empty())
        return fault(TJournalFault::NotASave, "names no file, so it is no save of this program");
    if (!read)
        return read;
    if (!reached)
        return reached;
    const TJournalRead trusted = trust(j);
    return trusted ? findFiles(j) : trusted;
}

TFileStamp StampOf(const struct stat& st)
{
    return {true, (long long)st.st_size, (long long)st.st_mtim.tv_sec, (long long)st.st_mtim.tv_nsec};
}

bool TJournalFile::Unchanged(const TFileStamp& recorded, const struct stat& st) const
{
    if (recorded.Known)
        return StampOf(st) == recorded;
    // A copy restored with its times (cp -p, touch -r, tar) has a
    // modification time from before the journal; its change time, which no
    // user sets, is of the restore.
    const long long sec = st.st_ctim.tv_sec, nsec = st.st_ctim.tv_nsec;
    return Journaled.Known && (sec < Journaled.Sec || (sec == Journaled.Sec && nsec <= Journaled.Nsec));
}

std::string TJournalFile::At(const std::string& path) const
{
    return Through.empty() || path.empty() ? path : Through + "/" + BaseName(path);
}

std::string CanonicalPath(const std::string& path)
{
    const std::string resolved = CanonicalFolder(NativeFolderOf(path));
    return (resolved == "/" ? resolved : resolved + "/") + BaseName(path);
}

std::string CanonicalFolder(const std::string& folder)
{
    char* resolved = ::realpath(folder.c_str(), nullptr);
    if (!resolved)
        return folder;
    std::string whole = resolved;
    std::free(resolved);
    return whole;
}

std::string BaseName(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
