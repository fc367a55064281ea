#pragma once
// File access on native (UTF-8) paths. Program code names files with
// Windows-style paths; NativePath (Paths.h) turns those into these.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <span>
#include <string>
#include <vector>

struct stat;
class TWritePlace;

bool FileExists(const std::string& nativePath);
// Whether anything has the name: a file, a folder, a link, also one that
// leads nowhere. Where a folder is held open at `folderFd`, the name is
// looked up there.
bool NameTaken(const std::string& nativePath, int folderFd = AT_FDCWD);
bool DirectoryExists(const std::string& nativePath);
// Creates the folder with every missing parent; true when it exists
// afterwards, else false with errno telling why, as mkdir(2) tells it.
// Never through a link that a write does not follow (LinkRule.h).
bool ForceDirectories(const std::string& nativePath);

// What kind of file a mode is, to follow "is" in a message: "a regular
// file", "a folder", "a FIFO", "a link", ...
std::string FileKindText(unsigned mode);

// Size of a regular file, -1 when there is none.
int64_t FileSize(const std::string& nativePath);
// Reads at most n bytes from the start of a file into dest; the number read
// (0 when the file is missing, unreadable or no regular file). Like
// ReadWholeFile and TFileReader, it reads only a file that
// OpenRegularFileForReading opens.
size_t ReadFileStart(const std::string& nativePath, uint8_t* dest, size_t n);
// The same two for a regular file open at `fd` (as a reading of files that
// belong together opens them in the folder it holds): read from its start
// whatever its offset, which is left as it was.
int64_t OpenFileSize(int fd);
size_t ReadOpenFileStart(int fd, uint8_t* dest, size_t n);

// What a bounded read of a whole file found.
enum class TReadFault { None, Missing, NotRegular, TooLarge, Unreadable };
struct TReadOutcome {
    TReadFault Fault = TReadFault::None;
    int Errno = 0; // for Unreadable and Missing
    explicit operator bool() const { return Fault == TReadFault::None; }
    // Why the file was not read, to follow its name in a message ("is larger
    // than 4194304 bytes, and was not read"); empty when it was.
    std::string Why(uint64_t maxBytes) const;
};
// What a read of the file would meet, looked at without opening it: None
// for a regular file (a link counts as what it leads to), else Missing,
// NotRegular or Unreadable. ReadWholeFile looks so first.
TReadOutcome LookBeforeReading(const std::string& nativePath);
// Reads a whole regular file of at most maxBytes bytes into bytes. A larger
// file is never read or allocated (a sparse file of terabytes costs nothing),
// nor is a FIFO, device or folder (a link counts as what it leads to); bytes
// is left as it was unless the read succeeds.
TReadOutcome ReadWholeFile(const std::string& nativePath, std::string& bytes, uint64_t maxBytes);
// The same for a file open at `fd` (opened without waiting), read from
// where it stands; `seen`, when given, gets what fstat found.
TReadOutcome ReadOpenFile(int fd, std::string& bytes, uint64_t maxBytes, struct stat* seen = nullptr);
// The bound for the text files the program reads (settings, catalogue,
// modules, languages, layouts, indexes, notes, calculator sources): far
// above any a person writes, far below what would strain memory.
constexpr uint64_t MaxTextFileSize = uint64_t(4) << 20;
// What to tell the user of a file that is there but was not read: "The file
// "<name>" <why>.", the name in quotes so that one with spaces or dots
// reads whole; empty when it was read or is not there.
std::string UnreadFileText(const std::string& nativePath, const TReadOutcome& outcome, uint64_t maxBytes);

// Opens a file for reading only when it is a regular file: nullptr for a
// FIFO, socket or device file (whose open or read may wait for ever or
// have effects of its own), a folder, or a file that cannot be opened. A
// link counts as what it leads to. The caller closes the file.
std::FILE* OpenRegularFileForReading(const std::string& nativePath);
// Writes to a temporary file beside the target and renames it over the
// target, so that a failure never leaves a truncated file behind. The new
// file keeps the old one's owner (where the user may), group and mode; a
// save through a link replaces the file it leads to, and a link whose
// target is missing is replaced by the file. A link that a write does not
// follow (another user's in a shared folder: LinkRule.h) refuses the save.
// `error`, when given, gets the system's reason for a failure (Errno).
bool WriteWholeFileSafely(const std::string& nativePath, const std::string& bytes, int* error = nullptr);
// The system's reason for a failed write, as a line to follow a message
// that names the file ("\r\nNo space left on device."); empty for 0.
// ReadOnlyFileError is told as the system's EACCES, saying why.
std::string SystemReasonLine(int error);
// The error a save's refusal of a read-only file is kept as: the system
// says EACCES of it, and the user learns the file is read-only, as true
// for a user whom permissions do not bind, whom the writer refuses on its
// own rule.
constexpr int ReadOnlyFileError = -EACCES;

// The same write in pieces, for files too large to build in memory first:
// Write the pieces, then Commit. Until Commit succeeds the target is left as
// it was; a writer destroyed without a Commit removes its temporary file.
class TSafeFileWriter {
public:
    explicit TSafeFileWriter(const std::string& nativePath);
    // The same for `name` in the folder held at `folderFd` (as a walk that
    // opened a file there holds it, O_PATH will do), walked from there by
    // the same walk, whatever `folderPath` (the folder's real path, which
    // names the file in messages) leads to by now: files that belong side
    // by side, or a file replaced only as it was read, are written in the
    // one folder held.
    TSafeFileWriter(int folderFd, const std::string& folderPath, const std::string& name);
    ~TSafeFileWriter();
    TSafeFileWriter(const TSafeFileWriter&) = delete;
    TSafeFileWriter& operator=(const TSafeFileWriter&) = delete;

    // false once any write has failed, or when no temporary could be made:
    // the target is a folder, a read-only file, in a read-only folder, or a
    // link that cannot be followed (a loop, a folder the user may not enter)
    // or that a write does not follow (LinkRule.h).
    bool Write(const void* data, size_t n);
    // Flushes the temporary to the disk, the target still untouched; for
    // files that belong together, each is finished before any is committed.
    bool Finish();
    // Finishes and renames over the target: true only when the target now
    // holds exactly what was written. A folder that cannot be flushed after
    // the rename is told in a message box (the save may not survive a power
    // loss); the file is in place all the same.
    bool Commit();
    // Whether the name this writer replaces, in the folder it holds, still
    // is (not as a link) the file `st` was taken of: asked between Finish
    // and Commit by a save that may replace only the file it read.
    bool Replaces(const struct stat& st) const;
    // Whether this writer and `other` write into one folder (files that
    // belong together are committed in one folder only: PairCommit.h).
    bool InFolderOf(const TSafeFileWriter& other) const;
    // Whether the name it was given is a link that leads out of the folder
    // holding it, as its walk found (LinkRule.h): the file replaced lies
    // in another folder than the name.
    bool LeadsOutOfItsFolder() const { return ledOut_; }
    // The system's error (errno) of the first failure: the walk to the
    // target (a folder missing on the way: ENOENT), the target refused (a
    // folder: EISDIR; a read-only file, also by the program's own rule:
    // ReadOnlyFileError; a read-only folder: EACCES), the temporary not
    // made, a write, the flush, the close or the rename; 0 where none was
    // met.
    int Errno() const { return errno_; }
    // The folder it holds, and the file it replaces there (its real path).
    int FolderFd() const { return folderFd_; }
    const std::string& Target() const { return target_; }

private:
    friend bool CommitTogether(std::span<TSafeFileWriter* const> writers, size_t* failed, std::string* note);
    // The temporary was renamed away: nothing of it is left to remove.
    void TempGone();
    // Makes the temporary at the place walked to.
    void Open(TWritePlace& place);
    // A step failed with the system's `error`, kept when it is the first.
    void Fail(int error);

    std::string target_;
    std::string temp_;
    int folderFd_ = -1; // the target's folder, where the temporary is made and renamed
    int fd_ = -1;
    int lockFd_ = -1; // holds the temporary's lock until it is renamed or removed
    bool ok_ = false;
    bool committed_ = false;
    bool ledOut_ = false;
    int errno_ = 0;
};

// Files that belong together (a dump and its marker file) are committed
// and read as one: PairCommit.h.

// Stands for a full disk in tests: when set and answering true, the flush
// of every safe write fails.
extern bool (*FailWritesForTest)();
// Stands for a folder whose flush to the disk fails (fsync with EIO) in
// tests: when set and answering true.
extern bool (*FailFolderSyncForTest)();
// Told of each folder about to be flushed, as opened for it (fstat), in
// tests: which folder a save flushes, whatever its path leads to.
extern void (*FolderFlushedForTest)(const struct stat& folder);
// Stands for a rename that fails in tests: when set and answering true for
// a target, the rename into it fails, a commit's or one that puts an old
// file back.
extern bool (*FailCommitForTest)(const std::string& target);
// Called before each system call of a save that changes something on disk,
// so that a test can count them or kill the program at one.
extern void (*FileCallForTest)();
// Stands for the process id in the names of temporaries, as two programs in
// two containers may have the same one.
extern long (*ProcessIdForTest)();
// Stands for a file system without locks: when set and answering true,
// every flock fails with ENOLCK.
extern bool (*LocksFailForTest)();
// Stand for a file system that cannot rename without replacing (renameat2
// with flags fails with EINVAL) and one without hard links (link fails
// with EPERM): when set and answering true.
extern bool (*RenameFlagsFailForTest)();
extern bool (*LinksFailForTest)();

// Creates a file that did not exist, atomically: false when it exists
// already (or cannot be made), so that two programs never claim one name.
// Where a folder is held open at `folderFd`, the file is made there.
bool CreateNewFile(const std::string& nativePath, int folderFd = AT_FDCWD);

// Modification time in nanoseconds since the epoch, -1 when the file is
// missing. Nanoseconds, so that two writes within one second differ.
int64_t FileAge(const std::string& nativePath);

// Names (UTF-8) of the entries of a folder, sorted; empty when it cannot be
// read. A commit cut short there is finished or undone first (PairCommit.h).
std::vector<std::string> ListFolder(const std::string& nativePath, bool folders, bool files);

// Whether a file may be replaced by a save: true when there is none, false
// when it is read-only (no write permission at all, even for a user whom
// permissions do not bind) or this process may not write it.
bool FileWritable(const std::string& nativePath);

// Reads a regular file piece by piece from its start; not open for anything
// else (see OpenRegularFileForReading).
class TFileReader {
public:
    explicit TFileReader(const std::string& nativePath);
    // The regular file open at `fd`, from its start, through a second
    // descriptor of it (the offset is shared: `fd` is read no other way
    // meanwhile).
    explicit TFileReader(int fd);
    ~TFileReader();
    TFileReader(const TFileReader&) = delete;
    TFileReader& operator=(const TFileReader&) = delete;

    bool IsOpen() const { return file_ != nullptr; }
    // Up to n next bytes at out: the count, 0 at the end, -1 on an error.
    int64_t Read(void* out, size_t n);
    // Back to the start; false when that fails.
    bool Rewind();
    // The size of the file open, -1 when it is not.
    int64_t Size() const;

private:
    std::FILE* file_ = nullptr;
};
