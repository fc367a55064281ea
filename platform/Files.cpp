#include "platform/Files.h"

#include "platform/Cp1251.h"
#include "platform/FileTemporaries.h"
#include "platform/LinkRule.h"
#include "platform/MessageBox.h"
#include "platform/PairCommit.h"
#include "platform/PairRecovery.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <functional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The looks by path below (FileExists, DirectoryExists, FileSize, FileAge,
// FileWritable, and NameTaken without a folder) only answer a question
// asked before a save or a read, or choose the files a save writes: a save
// decides nothing else on them, since the safe writer walks the name itself
// and judges what its walk holds (refusalOf below), so a name swapped
// after such a look is judged there.
bool FileExists(const std::string& nativePath)
{
    struct stat st {};
    return !nativePath.empty() && stat(nativePath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool NameTaken(const std::string& nativePath, int folderFd)
{
    struct stat st {};
    return !nativePath.empty() && ::fstatat(folderFd, nativePath.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

bool DirectoryExists(const std::string& nativePath)
{
    struct stat st {};
    return !nativePath.empty() && stat(nativePath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Each missing folder is made in the folder the walk holds open, and the
// name is walked again: a link put in its place meanwhile is judged as any
// other, never followed unseen. What is made, and what is found there at
// the end, is what the last walk reached, never the path looked at again.
bool ForceDirectories(const std::string& nativePath)
{
    std::string path = nativePath;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    // Each refusal is told by the error the system gives a folder it cannot
    // make.
    const auto refuse = [](int why) {
        errno = why;
        return false;
    };
    if (path.empty())
        return refuse(ENOENT);
    for (int tries = 0; tries < 40; ++tries) {
        const TWritePlace place(path);
        if (!place.Refused().empty())
            return refuse(place.Errno());
        if (place.AtFolder())
            return true;
        if (place.FolderFd() < 0) {
            // A folder missing on the way is made first, by a walk of its own.
            const std::string parent = NativeFolderOf(path);
            if (place.Errno() != ENOENT || parent.empty() || parent == path)
                return refuse(place.Errno());
            if (!ForceDirectories(parent))
                return false;
            continue;
        }
        if (place.Exists())
            return S_ISDIR(place.Seen().st_mode) || refuse(EEXIST);
        if (place.DanglingLink())
            return refuse(EEXIST);
        BeforeFileCall();
        if (::mkdirat(place.FolderFd(), place.Name().c_str(), 0777) != 0 && errno != EEXIST)
            return false;
    }
    return false;
}

std::string FileKindText(unsigned mode)
{
    switch (mode & S_IFMT) {
    case S_IFREG:
        return "a regular file";
    case S_IFDIR:
        return "a folder";
    case S_IFIFO:
        return "a FIFO";
    case S_IFLNK:
        return "a link";
    case S_IFSOCK:
        return "a socket";
    case S_IFCHR:
        return "a character device";
    case S_IFBLK:
        return "a block device";
    }
    return "a file of an unknown kind";
}

int64_t FileSize(const std::string& nativePath)
{
    struct stat st {};
    if (nativePath.empty() || stat(nativePath.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return -1;
    return static_cast<int64_t>(st.st_size);
}

size_t ReadFileStart(const std::string& nativePath, uint8_t* dest, size_t n)
{
    if (n == 0)
        return 0;
    FILE* f = OpenRegularFileForReading(nativePath);
    if (!f)
        return 0;
    const size_t got = std::fread(dest, 1, n, f);
    std::fclose(f);
    return got;
}

int64_t OpenFileSize(int fd)
{
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return -1;
    return static_cast<int64_t>(st.st_size);
}

size_t ReadOpenFileStart(int fd, uint8_t* dest, size_t n)
{
    if (OpenFileSize(fd) < 0)
        return 0;
    size_t got = 0;
    while (got < n) {
        const ssize_t r = ::pread(fd, dest + got, n - got, off_t(got));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            break;
        got += size_t(r);
    }
    return got;
}

TReadOutcome ReadOpenFile(int fd, std::string& bytes, uint64_t maxBytes, struct stat* seen)
{
    TReadOutcome outcome;
    const auto fail = [&](TReadFault fault, int err) {
        outcome.Fault = fault;
        outcome.Errno = err;
        return outcome;
    };
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return fail(TReadFault::Unreadable, errno);
    if (seen)
        *seen = st;
    if (!S_ISREG(st.st_mode))
        return fail(TReadFault::NotRegular, 0);
    if (uint64_t(st.st_size) > maxBytes)
        return fail(TReadFault::TooLarge, 0);
    // The file may have grown since it was looked at: one byte more than the
    // bound tells it, and nothing past that is read.
    std::string out;
    out.reserve(size_t(st.st_size));
    char buf[65536];
    ssize_t got = 0;
    while ((got = ::read(fd, buf, sizeof buf)) > 0) {
        if (out.size() + size_t(got) > maxBytes)
            return fail(TReadFault::TooLarge, 0);
        out.append(buf, size_t(got));
    }
    if (got < 0)
        return fail(TReadFault::Unreadable, errno);
    bytes = std::move(out);
    return outcome;
}

TReadOutcome LookBeforeReading(const std::string& nativePath)
{
    TReadOutcome outcome;
    struct stat st {};
    if (nativePath.empty() || ::stat(nativePath.c_str(), &st) != 0) {
        outcome.Fault = errno == ENOENT || nativePath.empty() ? TReadFault::Missing : TReadFault::Unreadable;
        outcome.Errno = nativePath.empty() ? ENOENT : errno;
    } else if (!S_ISREG(st.st_mode)) {
        outcome.Fault = TReadFault::NotRegular;
    }
    return outcome;
}

// A read by path writes nothing: what it opened is checked again for its
// kind, and a reader that writes back what it read (a module's defaults, a
// calculator's description) opens it through the walk instead (LinkWalk.h).
TReadOutcome ReadWholeFile(const std::string& nativePath, std::string& bytes, uint64_t maxBytes)
{
    // Looked at before it is opened: a FIFO or device is never opened at all.
    TReadOutcome outcome = LookBeforeReading(nativePath);
    if (!outcome)
        return outcome;
    // Without waiting: the name may have been given to a FIFO since.
    const int fd = ::open(nativePath.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        outcome.Fault = errno == ENOENT ? TReadFault::Missing : TReadFault::Unreadable;
        outcome.Errno = errno;
        return outcome;
    }
    outcome = ReadOpenFile(fd, bytes, maxBytes);
    ::close(fd);
    return outcome;
}

std::string TReadOutcome::Why(uint64_t maxBytes) const
{
    switch (Fault) {
    case TReadFault::None:
        return std::string();
    case TReadFault::Missing:
        return "does not exist";
    case TReadFault::NotRegular:
        return "is not a regular file, and was not read";
    case TReadFault::TooLarge:
        return "is larger than " + std::to_string(maxBytes) + " bytes, and was not read";
    case TReadFault::Unreadable:
        break;
    }
    return "cannot be read: " + std::string(std::strerror(Errno));
}

std::string UnreadFileText(const std::string& nativePath, const TReadOutcome& outcome, uint64_t maxBytes)
{
    if (outcome || outcome.Fault == TReadFault::Missing)
        return std::string();
    return "The file \"" + NativeNameToCp1251(nativePath) + "\" " + outcome.Why(maxBytes) + ".";
}

std::FILE* OpenRegularFileForReading(const std::string& nativePath)
{
    struct stat st {};
    if (nativePath.empty() || ::stat(nativePath.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return nullptr;
    // Without waiting, and checked again on what was opened: the name may
    // have been given to a FIFO since it was looked at.
    const int fd = ::open(nativePath.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::fcntl(fd, F_SETFL, 0) != 0) {
        ::close(fd);
        return nullptr;
    }
    std::FILE* f = ::fdopen(fd, "rb");
    if (!f)
        ::close(fd);
    return f;
}

namespace {

bool writableMode(const struct stat& st)
{
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}

// Why a save may not put a file at the place walked to, as the system's
// error; 0 where it may. Not over a folder (EISDIR, as the rename over it
// would say) or anything else but a regular file (EACCES, as the system
// says of running one) bar the link that leads nowhere it replaces, not
// over a read-only file, not into a read-only folder. The mode bits are asked as well as access(), so that a user whom
// permissions do not bind still leaves read-only files alone: refused by
// that rule, such a file or folder is told as access() tells it to anyone
// they bind (EACCES); where access() itself refuses, its reason is told (a
// read-only file system).
int refusalOf(const TWritePlace& place)
{
    const int folder = place.FolderFd();
    if (place.Exists()) {
        const struct stat& st = place.Seen();
        if (S_ISDIR(st.st_mode))
            return EISDIR;
        if (!S_ISREG(st.st_mode))
            return EACCES;
        if (::faccessat(folder, NativeNameOf(place.Path()).c_str(), W_OK, AT_SYMLINK_NOFOLLOW) != 0)
            return errno == EACCES ? ReadOnlyFileError : errno;
        if (!writableMode(st))
            return ReadOnlyFileError;
    }
    struct stat dir {};
    if (::fstat(folder, &dir) != 0)
        return errno;
    if (!S_ISDIR(dir.st_mode))
        return ENOTDIR;
    if (::faccessat(folder, ".", W_OK | X_OK, 0) != 0)
        return errno;
    return writableMode(dir) ? 0 : EACCES;
}

// ListFolder of the folder held at `folderFd`, whose path `nativePath` is
// passed on to the recovery of commits cut short there.
std::vector<std::string> listHeldFolder(int folderFd, const std::string& nativePath, bool folders, bool files)
{
    std::vector<std::string> names = ListFolderAsIsAt(folderFd, folders, files);
    if (!files || std::none_of(names.begin(), names.end(), IsJournalName))
        return names;
    RecoverUnfinishedCommits(nativePath, folderFd);
    return ListFolderAsIsAt(folderFd, folders, files);
}

} // namespace

// The file a save replaces is found by one walk that also judges the links
// on the way: the name itself, or for a link the file it leads to, so that
// the link stays. A link that leads nowhere has nothing to write through to
// and is replaced by the file (the rename does that, once the file is
// whole). One that cannot be followed (a folder on the way the user may not
// enter, a loop) or that the rule refuses gives no place: the save is
// refused. Every later step (the listing, the clean-up, the temporary, the
// rename, its removal and the flush) is made in the folder held open, so
// that a link put in the name's place, or in a folder's on the way, after
// the walk is replaced or passed by, never followed.
TSafeFileWriter::TSafeFileWriter(const std::string& nativePath)
{
    TWritePlace place(nativePath);
    Open(place);
}

TSafeFileWriter::TSafeFileWriter(int folderFd, const std::string& folderPath, const std::string& name)
{
    TWritePlace place(folderFd, folderPath, name);
    Open(place);
}

void TSafeFileWriter::Open(TWritePlace& place)
{
    // Refused before any temporary: the reason is the walk's (a folder
    // missing on the way, one the user may not enter), or the place's.
    if (place.FolderFd() < 0) {
        errno_ = place.AtFolder() ? EISDIR : place.Errno();
        return;
    }
    if (const int refused = refusalOf(place); refused != 0) {
        errno_ = refused;
        return;
    }
    target_ = place.Path();
    ledOut_ = place.LeadsOutOfItsFolder();
    folderFd_ = place.TakeFolderFd();
    const std::string folder = NativeFolderOf(target_);
    // One listing serves the recovery of commits cut short (only when it
    // shows a journal) and the clean-up of dead temporaries.
    const std::vector<std::string> names = listHeldFolder(folderFd_, folder, false, true);
    RemoveStaleTemporaries(folderFd_, names, JournaledNames(folder, names, folderFd_));
    fd_ = MakeTemporary(folder, temp_, folderFd_);
    if (fd_ >= 0)
        lockFd_ = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
    ok_ = fd_ >= 0;
    if (!ok_)
        errno_ = errno;
    // The new file keeps the owner, group and permissions of the one it
    // replaces. Only a user who may give a file away keeps a foreign owner;
    // anyone else saves under his own, as any new file of his.
    if (ok_ && place.Exists()) {
        const struct stat& old = place.Seen();
        if (::fchown(fd_, old.st_uid, old.st_gid) != 0)
            (void)!::fchown(fd_, uid_t(-1), old.st_gid);
        ::fchmod(fd_, old.st_mode & 07777);
    }
}

TSafeFileWriter::~TSafeFileWriter()
{
    if (fd_ >= 0)
        ::close(fd_);
    // Removed before its lock goes, so that nobody takes it for dead.
    if (!temp_.empty() && !committed_) {
        RemoveSaveFileAt(folderFd_, NativeNameOf(temp_));
    }
    if (lockFd_ >= 0)
        ::close(lockFd_);
    if (folderFd_ >= 0)
        ::close(folderFd_);
}

bool TSafeFileWriter::Write(const void* data, size_t n)
{
    const char* p = static_cast<const char*>(data);
    while (ok_ && n > 0) {
        BeforeFileCall();
        const ssize_t done = ::write(fd_, p, n);
        if (done <= 0) {
            // A write that takes nothing of what it is given on a regular
            // file has met the end of the space.
            Fail(done < 0 ? errno : ENOSPC);
            break;
        }
        p += done;
        n -= static_cast<size_t>(done);
    }
    return ok_;
}

bool TSafeFileWriter::Finish()
{
    if (fd_ < 0)
        return ok_;
    BeforeFileCall();
    if (ok_ && FailWritesForTest && FailWritesForTest())
        Fail(ENOSPC);
    else if (ok_ && ::fsync(fd_) != 0)
        Fail(errno);
    BeforeFileCall();
    if (::close(fd_) != 0)
        Fail(errno);
    fd_ = -1;
    return ok_;
}

void TSafeFileWriter::Fail(int error)
{
    if (ok_)
        errno_ = error;
    ok_ = false;
}

void TSafeFileWriter::TempGone()
{
    committed_ = true;
    ok_ = false;
    if (lockFd_ >= 0)
        ::close(lockFd_);
    lockFd_ = -1;
}

bool TSafeFileWriter::Commit()
{
    if (committed_ || !Finish())
        return false;
    if (!RenameInto(temp_, target_, folderFd_)) {
        Fail(errno);
        return false;
    }
    TempGone();
    // The file is in place and says so; only that its new name survives a
    // power loss may not be sure, which the user is told, as for a pair.
    if (const std::string unflushed = FlushFolderOfSave({target_}, NativeFolderOf(target_), folderFd_);
        !unflushed.empty())
        ShowMessageBox(unflushed, "Tarku", MB_OK | MB_ICONWARNING);
    return true;
}

bool TSafeFileWriter::Replaces(const struct stat& st) const
{
    return folderFd_ >= 0 && StillNamesAt(folderFd_, NativeNameOf(target_), st);
}

bool TSafeFileWriter::InFolderOf(const TSafeFileWriter& other) const
{
    return folderFd_ >= 0 && other.folderFd_ >= 0 && SameFolder(folderFd_, other.folderFd_);
}

bool WriteWholeFileSafely(const std::string& nativePath, const std::string& bytes, int* error)
{
    TSafeFileWriter writer(nativePath);
    writer.Write(bytes.data(), bytes.size());
    const bool written = writer.Commit();
    if (error)
        *error = writer.Errno();
    return written;
}

std::string SystemReasonLine(int error)
{
    if (error == ReadOnlyFileError)
        return "\r\n" + std::string(std::strerror(EACCES)) + ": the file is read-only.";
    return error == 0 ? std::string() : "\r\n" + std::string(std::strerror(error)) + ".";
}

int64_t FileAge(const std::string& nativePath)
{
    struct stat st {};
    if (stat(nativePath.c_str(), &st) != 0)
        return -1;
    return static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

namespace {

// For a caller that holds no folder: its path is looked up once, and the
// listing made in the folder that held, whatever the path leads to later.
std::vector<std::string> listByPath(const std::string& nativePath,
                                    const std::function<std::vector<std::string>(int folderFd)>& list)
{
    const int fd = ::open(nativePath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return {};
    std::vector<std::string> names = list(fd);
    ::close(fd);
    return names;
}

} // namespace

std::vector<std::string> ListFolder(const std::string& nativePath, bool folders, bool files)
{
    return listByPath(nativePath, [&](int fd) { return listHeldFolder(fd, nativePath, folders, files); });
}

std::vector<std::string> ListFolderAsIs(const std::string& nativePath, bool folders, bool files)
{
    return listByPath(nativePath, [&](int fd) { return ListFolderAsIsAt(fd, folders, files); });
}

// A link counts as what it leads to, one that leads nowhere as a file.
std::vector<std::string> ListFolderAsIsAt(int folderFd, bool folders, bool files)
{
    std::vector<std::string> names;
    const int fd = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* const dir = fd < 0 ? nullptr : ::fdopendir(fd);
    if (!dir) {
        if (fd >= 0)
            ::close(fd);
        return names;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat st {};
        const bool isDir = entry->d_type == DT_DIR ||
                           ((entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) &&
                            ::fstatat(fd, entry->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode));
        if ((isDir && folders) || (!isDir && files))
            names.push_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

bool FileWritable(const std::string& nativePath)
{
    struct stat st {};
    if (::stat(nativePath.c_str(), &st) != 0)
        return true;
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 && ::access(nativePath.c_str(), W_OK) == 0;
}

TFileReader::TFileReader(const std::string& nativePath) : file_(OpenRegularFileForReading(nativePath)) {}

TFileReader::TFileReader(int fd)
{
    if (OpenFileSize(fd) < 0)
        return;
    const int own = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (own < 0)
        return;
    if (::lseek(own, 0, SEEK_SET) != 0) {
        ::close(own);
        return;
    }
    file_ = ::fdopen(own, "rb");
    if (!file_)
        ::close(own);
}

TFileReader::~TFileReader()
{
    if (file_)
        std::fclose(file_);
}

int64_t TFileReader::Read(void* out, size_t n)
{
    if (!file_)
        return -1;
    const size_t got = std::fread(out, 1, n, file_);
    if (got < n && std::ferror(file_))
        return -1;
    return int64_t(got);
}

bool TFileReader::Rewind()
{
    return file_ && std::fseek(file_, 0, SEEK_SET) == 0;
}

int64_t TFileReader::Size() const
{
    struct stat st {};
    return file_ && ::fstat(::fileno(file_), &st) == 0 ? int64_t(st.st_size) : -1;
}

bool (*FailWritesForTest)() = nullptr;
bool (*FailFolderSyncForTest)() = nullptr;
void (*FolderFlushedForTest)(const struct stat& folder) = nullptr;
bool (*FailCommitForTest)(const std::string& target) = nullptr;
void (*FileCallForTest)() = nullptr;
long (*ProcessIdForTest)() = nullptr;
bool (*LocksFailForTest)() = nullptr;
bool (*RenameFlagsFailForTest)() = nullptr;
bool (*LinksFailForTest)() = nullptr;

bool CreateNewFile(const std::string& nativePath, int folderFd)
{
    BeforeFileCall();
    const int fd = ::openat(folderFd, nativePath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}
