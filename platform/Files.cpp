#include "platform/Files.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <ctime>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

bool FileExists(const std::string& nativePath)
{
    struct stat st {};
    return !nativePath.empty() && stat(nativePath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool NameTaken(const std::string& nativePath)
{
    struct stat st {};
    return !nativePath.empty() && ::lstat(nativePath.c_str(), &st) == 0;
}

bool DirectoryExists(const std::string& nativePath)
{
    struct stat st {};
    return !nativePath.empty() && stat(nativePath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool ForceDirectories(const std::string& nativePath)
{
    std::error_code ec;
    fs::create_directories(nativePath, ec);
    return DirectoryExists(nativePath);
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

bool ReadWholeFile(const std::string& nativePath, std::string& bytes)
{
    FILE* f = OpenRegularFileForReading(nativePath);
    if (!f)
        return false;
    // One allocation of the file's size (dumps of large chips run to tens
    // of megabytes); whatever the file gained since is read on after it.
    struct stat st {};
    const size_t size = ::fstat(::fileno(f), &st) == 0 ? static_cast<size_t>(st.st_size) : 0;
    std::string out(size, '\0');
    size_t got = out.empty() ? 0 : std::fread(out.data(), 1, out.size(), f);
    out.resize(got);
    if (got == size) {
        char buf[65536];
        while ((got = std::fread(buf, 1, sizeof buf, f)) > 0)
            out.append(buf, got);
    }
    const bool ok = !std::ferror(f);
    std::fclose(f);
    if (ok)
        bytes = std::move(out);
    return ok;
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

// Temporaries are hidden files of a pattern no user file is likely to
// have: ".<pid>.<n>.tarku~", in the target's own folder so that the rename
// stays on one file system. The name is short whatever the target's, so that
// a target of a name as long as the system allows can still be saved.
// While its program lives, a temporary is locked (flock) by it: that, not
// its process id, which another PID namespace (a container) writing to the
// same folder does not share, tells a temporary in use from one left by a
// killed program. A temporary is made under a name of its own,
// ".<pid>.<n>.tarku~new", and takes the usual one once it is locked.
constexpr const char* TempSuffix = ".tarku~";
constexpr const char* FreshSuffix = ".tarku~new";
// Unlocked, a fresh temporary is still taken as in use for this long: its
// program may be between making and locking it.
constexpr int64_t FreshSeconds = 60;
// The lock by which the programs that commit files together in a folder
// take turns; an empty file there while one holds it.
constexpr const char* CommitLockName = ".tarku~lock";

std::string folderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
}

bool allDigits(const std::string& s)
{
    return !s.empty() && s.size() < 10 && s.find_first_not_of("0123456789") == std::string::npos;
}

bool endsWith(const std::string& s, const std::string& end)
{
    return s.size() > end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

enum class TTempKind { None, Fresh, Made };

// Whether a name is one of our temporaries: ".<pid>.<n>" and a suffix.
// Names ".<target>.<pid>.<n>.tarku~" of earlier saves are ours too.
TTempKind temporaryKind(const std::string& name)
{
    const bool fresh = endsWith(name, FreshSuffix);
    if (name.empty() || name[0] != '.' || (!fresh && !endsWith(name, TempSuffix)))
        return TTempKind::None;
    const std::string head = name.substr(0, name.size() - std::char_traits<char>::length(fresh ? FreshSuffix : TempSuffix));
    const auto countDot = head.rfind('.');
    const auto pidDot = countDot == 0 || countDot == std::string::npos ? std::string::npos : head.rfind('.', countDot - 1);
    if (pidDot == std::string::npos || !allDigits(head.substr(countDot + 1)) ||
        !allDigits(head.substr(pidDot + 1, countDot - pidDot - 1)))
        return TTempKind::None;
    return fresh ? TTempKind::Fresh : TTempKind::Made;
}

// Temporaries in the folder left by a program that was killed while it
// saved: nobody holds their lock, nobody will rename them any more.
void removeStaleTemporaries(const std::string& folder)
{
    for (const std::string& name : ListFolder(folder, false, true)) {
        const TTempKind kind = temporaryKind(name);
        if (kind == TTempKind::None)
            continue;
        const std::string path = folder + "/" + name;
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st {}, now {};
        const bool dead = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                          (kind == TTempKind::Made || st.st_mtime < ::time(nullptr) - FreshSeconds) &&
                          ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        // Removed while locked, and only the file that was looked at.
        if (dead && ::lstat(path.c_str(), &now) == 0 && now.st_ino == st.st_ino && now.st_dev == st.st_dev)
            ::unlink(path.c_str());
        ::close(fd);
    }
}

bool writableMode(const struct stat& st)
{
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}

// Whether a save may put a file at `target`: not over a folder or anything
// but a regular file (or the dangling link it is told of), not over a
// read-only file, not into a read-only folder. The mode bits are asked as
// well as access(), so that a user whom permissions do not bind still
// leaves read-only files alone.
bool replaceable(const std::string& target, bool danglingLink)
{
    struct stat st {};
    if (!danglingLink && ::lstat(target.c_str(), &st) == 0 && (!S_ISREG(st.st_mode) || !FileWritable(target)))
        return false;
    const std::string folder = folderOf(target);
    struct stat dir {};
    return ::stat(folder.c_str(), &dir) == 0 && S_ISDIR(dir.st_mode) && writableMode(dir) &&
           ::access(folder.c_str(), W_OK | X_OK) == 0;
}

// The file a save of `path` replaces: the path itself, or for a link the
// file it leads to, so that the link stays. A link whose target is missing
// has nothing to write through to and is replaced by the file (the rename
// does that, once the file is whole). A link that cannot be followed (a
// folder on the way the user may not enter, a loop) gives an empty name:
// the save is refused, since what it would replace is unknown.
std::string saveTarget(const std::string& path, bool& danglingLink)
{
    danglingLink = false;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return path;
    if (char* resolved = ::realpath(path.c_str(), nullptr)) {
        std::string target = resolved;
        std::free(resolved);
        return target;
    }
    danglingLink = errno == ENOENT;
    return danglingLink ? path : std::string();
}

// Flushes the folder's entries, so that the rename itself survives a crash.
void syncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

namespace {

// A new temporary of ours in the folder, open for writing and locked; -1
// when none can be made.
// The name of a temporary without its suffix; each call another.
std::string temporaryStem(const std::string& folder)
{
    static unsigned counter = 0;
    return folder + "/." + std::to_string(::getpid()) + "." + std::to_string(++counter);
}

int makeTemporary(const std::string& folder, std::string& name)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string stem = temporaryStem(folder);
        const std::string fresh = stem + FreshSuffix;
        const int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return -1;
        name = stem + TempSuffix;
        // A file system without locks still saves, though another program's
        // clean-up may then take the temporary for one left behind.
        (void)::flock(fd, LOCK_EX);
        if (::rename(fresh.c_str(), name.c_str()) == 0)
            return fd;
        ::unlink(fresh.c_str());
        ::close(fd);
        return -1;
    }
    return -1;
}

// Every rename a commit makes; a test may fail the one into a given target.
bool renameInto(const std::string& from, const std::string& target)
{
    if (FailCommitForTest && FailCommitForTest(target)) {
        errno = EIO;
        return false;
    }
    return std::rename(from.c_str(), target.c_str()) == 0;
}

} // namespace

TSafeFileWriter::TSafeFileWriter(const std::string& nativePath)
{
    bool danglingLink = false;
    target_ = saveTarget(nativePath, danglingLink);
    if (target_.empty() || !replaceable(target_, danglingLink))
        return;
    const std::string folder = folderOf(target_);
    removeStaleTemporaries(folder);
    fd_ = makeTemporary(folder, temp_);
    if (fd_ >= 0)
        lockFd_ = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
    ok_ = fd_ >= 0;
    // The new file keeps the owner, group and permissions of the one it
    // replaces. Only a user who may give a file away keeps a foreign owner;
    // anyone else saves under his own, as any new file of his.
    struct stat old {};
    if (ok_ && !danglingLink && ::stat(target_.c_str(), &old) == 0) {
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
    if (!temp_.empty() && !committed_)
        ::unlink(temp_.c_str());
    if (lockFd_ >= 0)
        ::close(lockFd_);
}

bool TSafeFileWriter::Write(const void* data, size_t n)
{
    const char* p = static_cast<const char*>(data);
    while (ok_ && n > 0) {
        const ssize_t done = ::write(fd_, p, n);
        if (done <= 0) {
            ok_ = false;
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
    bool ok = ok_ && (!FailWritesForTest || !FailWritesForTest()) && ::fsync(fd_) == 0;
    ok = ::close(fd_) == 0 && ok;
    fd_ = -1;
    ok_ = ok;
    return ok_;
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
    if (!renameInto(temp_, target_)) {
        ok_ = false;
        return false;
    }
    TempGone();
    syncFolder(folderOf(target_));
    return true;
}

namespace {

// Holds the commit lock of a folder while it lives; waits for it. The lock
// file goes with the lock, so that none is left among the user's files: a
// program that waited on a lock file since removed tries again with the
// file now there.
class TCommitLock {
public:
    explicit TCommitLock(const std::string& folder) : path_(folder + "/" + CommitLockName)
    {
        for (int attempt = 0; attempt < 1000; ++attempt) {
            fd_ = ::open(path_.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
            if (fd_ < 0)
                return;
            int locked = 0;
            while ((locked = ::flock(fd_, LOCK_EX)) != 0 && errno == EINTR) {
            }
            struct stat held {}, now {};
            const bool current = locked == 0 && ::fstat(fd_, &held) == 0 && ::lstat(path_.c_str(), &now) == 0 &&
                                 held.st_ino == now.st_ino && held.st_dev == now.st_dev;
            if (current)
                return;
            ::close(fd_);
            fd_ = -1;
            // A file system without locks commits as before.
            if (locked != 0)
                return;
        }
    }
    ~TCommitLock()
    {
        if (fd_ < 0)
            return;
        ::unlink(path_.c_str());
        ::close(fd_);
    }
    TCommitLock(const TCommitLock&) = delete;
    TCommitLock& operator=(const TCommitLock&) = delete;

private:
    std::string path_;
    int fd_ = -1;
};

// A second name for the file a commit replaces, so that it can be put back:
// a hard link, or where the file system has none, a copy. Locked while it
// is kept, so that no clean-up takes it for a dead temporary.
class TKeptFile {
public:
    // Empty Backup() with Existed(): the old file could not be kept.
    explicit TKeptFile(const std::string& target) : target_(target)
    {
        struct stat st {};
        existed_ = ::lstat(target.c_str(), &st) == 0;
        if (!existed_)
            return;
        const std::string folder = folderOf(target);
        if (S_ISREG(st.st_mode)) {
            fd_ = ::open(target.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
            if (fd_ >= 0)
                (void)::flock(fd_, LOCK_EX | LOCK_NB);
        }
        for (int attempt = 0; attempt < 100 && backup_.empty(); ++attempt) {
            const std::string name = temporaryStem(folder) + TempSuffix;
            if (::link(target.c_str(), name.c_str()) == 0)
                backup_ = name;
            else if (errno != EEXIST)
                break;
        }
        if (backup_.empty() && fd_ >= 0)
            copy(folder);
    }
    ~TKeptFile()
    {
        if (!backup_.empty())
            ::unlink(backup_.c_str());
        if (copyFd_ >= 0)
            ::close(copyFd_);
        if (fd_ >= 0)
            ::close(fd_);
    }
    TKeptFile(const TKeptFile&) = delete;
    TKeptFile& operator=(const TKeptFile&) = delete;

    bool Kept() const { return !existed_ || !backup_.empty(); }
    // The old file back in its place (none, when there was none).
    void PutBack()
    {
        if (!existed_)
            ::unlink(target_.c_str());
        else if (::rename(backup_.c_str(), target_.c_str()) == 0)
            backup_.clear();
    }

private:
    void copy(const std::string& folder)
    {
        std::string name;
        copyFd_ = makeTemporary(folder, name);
        if (copyFd_ < 0)
            return;
        char buf[65536];
        ssize_t got = 0;
        bool ok = true;
        while (ok && (got = ::read(fd_, buf, sizeof buf)) > 0)
            ok = ::write(copyFd_, buf, size_t(got)) == got;
        struct stat st {};
        if (ok && got == 0 && ::fstat(fd_, &st) == 0 && ::fchmod(copyFd_, st.st_mode & 07777) == 0 &&
            ::fsync(copyFd_) == 0)
            backup_ = name;
        else
            ::unlink(name.c_str());
    }

    std::string target_;
    std::string backup_;
    bool existed_ = false;
    int fd_ = -1;
    int copyFd_ = -1;
};

} // namespace

bool CommitTogether(std::span<TSafeFileWriter* const> writers, size_t* failed)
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
    // Every folder's lock, in one order, so that two programs never wait for
    // each other.
    std::vector<std::string> folders;
    for (TSafeFileWriter* w : writers)
        folders.push_back(folderOf(w->target_));
    std::sort(folders.begin(), folders.end());
    folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
    std::vector<std::unique_ptr<TCommitLock>> locks;
    for (const std::string& folder : folders)
        locks.push_back(std::make_unique<TCommitLock>(folder));

    std::vector<std::unique_ptr<TKeptFile>> kept;
    for (size_t k = 0; k < writers.size(); ++k) {
        TSafeFileWriter& w = *writers[k];
        kept.push_back(std::make_unique<TKeptFile>(w.target_));
        if (!kept.back()->Kept() || !renameInto(w.temp_, w.target_)) {
            kept.pop_back();
            for (size_t j = kept.size(); j-- > 0;)
                kept[j]->PutBack();
            for (size_t j = 0; j < kept.size(); ++j)
                writers[j]->TempGone();
            for (const std::string& folder : folders)
                syncFolder(folder);
            return fail(k);
        }
    }
    for (TSafeFileWriter* w : writers)
        w->TempGone();
    for (const std::string& folder : folders)
        syncFolder(folder);
    return true;
}

bool WriteWholeFileSafely(const std::string& nativePath, const std::string& bytes)
{
    TSafeFileWriter writer(nativePath);
    writer.Write(bytes.data(), bytes.size());
    return writer.Commit();
}

int64_t FileAge(const std::string& nativePath)
{
    struct stat st {};
    if (stat(nativePath.c_str(), &st) != 0)
        return -1;
    return static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

std::vector<std::string> ListFolder(const std::string& nativePath, bool folders, bool files)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(nativePath, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeEc;
        const bool isDir = it->is_directory(typeEc);
        if ((isDir && folders) || (!isDir && files))
            names.push_back(it->path().filename().string());
    }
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

bool (*FailWritesForTest)() = nullptr;
bool (*FailCommitForTest)(const std::string& target) = nullptr;

bool CreateNewFile(const std::string& nativePath)
{
    const int fd = ::open(nativePath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}
