#pragma once
// The safe writer's temporaries, shared by the writer (Files.cpp) and the
// commit of files that belong together (PairCommit.cpp): their names, how
// one is made, how one left by a killed program is told from one in use.
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <string>
#include <vector>

// The folder of a native path ("." for a bare name).
std::string NativeFolderOf(const std::string& path);

// Each call below that takes a folder descriptor works by path where it is
// given none (AT_FDCWD): for a caller that holds no folder yet. The safe
// writer gives every one the folder its walk holds.

// Hidden files of a pattern no user file is likely to have, in the target's
// own folder so that the rename stays on one file system: ".<pid>.<unique>"
// and a suffix. The unique part is where and when the program started (its
// machine, boot and process id space, and its start) and the moment in
// nanoseconds with a random number, so that two programs with one process
// id (two containers) never meet, and where files cannot be locked, a
// temporary left by a killed program can still be known as such. It is
// short whatever the target's name, so that a target of a name as long as
// the system allows can still be saved.
inline constexpr const char* TempSuffix = ".tarku~";
// A new temporary gets this suffix and takes TempSuffix once locked.
inline constexpr const char* FreshSuffix = ".tarku~new";

// Whether a name is one MakeTemporary gives a temporary once locked, as a
// commit's temporaries and the second names of the files it replaces have.
bool IsTemporaryName(const std::string& name);
// folder + "/." + pid + "." + unique part: each call another.
std::string NewTemporaryStem(const std::string& folder);
// A new temporary in the folder, created exclusively, open for writing and
// locked while its program lives; -1 when none can be made. Where the
// folder is held open at `folderFd`, the temporary is made there, whatever
// the folder's path leads to by then.
int MakeTemporary(const std::string& folder, std::string& name, int folderFd = AT_FDCWD);
// Removes the temporaries in the folder held at `folderFd` that programs
// killed while saving left behind: nobody holds their lock, or where files
// cannot be locked, their names tell of a program of this place that is
// gone. `names` lists the folder's files; those in `keep` (an unfinished
// commit needs them) stay.
void RemoveStaleTemporaries(int folderFd, const std::vector<std::string>& names, const std::set<std::string>& keep);

// Opens `path` for reading only when it is itself a regular file, not
// through a link and without waiting (a FIFO put in its place never blocks):
// -1 otherwise. `st` is what was opened.
int OpenRegularNoFollow(const std::string& path, struct stat& st);
// The same for the name `name` in the folder held at `folderFd`.
int OpenRegularNoFollowAt(int folderFd, const std::string& name, struct stat& st);
// Whether `name` in the folder held at `folderFd` still names, not as a
// link, the file that `st` was taken of.
bool StillNamesAt(int folderFd, const std::string& name, const struct stat& st);

// The last part of a path: its name in its folder.
std::string NativeNameOf(const std::string& path);
// Every rename of a commit into its target; a test may fail the one into
// a given target (FailCommitForTest). Where the target's folder is held
// open at `folderFd` (the temporary made there), the rename is made there
// by the names alone.
bool RenameInto(const std::string& from, const std::string& target, int folderFd = AT_FDCWD);
// Whom a name given by RenameNoReplace may belong to: a name only this
// program makes at this moment (NewTemporaryStem), or one that other
// programs claim too (a folder's owner file).
enum class TNewName { Unique, Claimed };
// Renames without replacing anything: false (EEXIST) when `to` exists.
// Where the file system can neither refuse a rename over a file nor make a
// second name (some FUSE file systems), a Unique name is renamed to as it
// is, since nothing else makes it; a Claimed one is first created
// exclusively (empty) and then renamed over, so that of two programs that
// claim it one only gets it.
// Both names relative to `folderFd` where one is given.
bool RenameNoReplace(const std::string& from, const std::string& to, TNewName kind = TNewName::Unique,
                     int folderFd = AT_FDCWD);
// A second name for a file: link(2), false with EPERM or EOPNOTSUPP where
// the file system has no hard links (or a test stands for one).
bool LinkName(const std::string& from, const std::string& to, int folderFd = AT_FDCWD);
// The mode of the files that every user of a folder reads (its lock and
// owner files and the journals of its commits), set whatever the umask.
inline constexpr mode_t SharedFileMode = 0644;
// ListFolder without finishing the commits cut short there first.
std::vector<std::string> ListFolderAsIs(const std::string& nativePath, bool folders, bool files);
// The same for the folder held at `folderFd` (O_PATH will do), whatever
// its path leads to by now.
std::vector<std::string> ListFolderAsIsAt(int folderFd, bool folders, bool files);
// Flushes the folder's entries, so that a rename itself survives a crash:
// false (errno tells why) when the flush fails or the folder cannot be
// opened (it is gone, no descriptor is left, or this user may write it but
// not read it, which leaves a rename there not sure to last).
bool SyncFolder(const std::string& folder);
// The same for the folder held at `folderFd` (O_PATH will do): opened for
// reading from the descriptor, never by its path again.
bool SyncFolderAt(int folderFd);
// Flushes the folder held at `folderFd` (named `folder` in the text) that
// holds the files a save has put in place, for the single file and the
// files committed together alike: the save is done whatever this finds,
// and where the folder cannot be flushed, the text that tells the user so
// (the save may not survive a power loss); else empty.
std::string FlushFolderOfSave(const std::vector<std::string>& files, const std::string& folder, int folderFd);
// flock, or a failure with ENOLCK where a test stands for a file system
// without locks.
int LockFile(int fd, int operation);
// Removes a file a save made or kept (counted as a file call, as below);
// nothing for an empty name.
void RemoveSaveFile(const std::string& path);
// The same for the name `name` in the folder held at `folderFd`.
void RemoveSaveFileAt(int folderFd, const std::string& name);
// Before each system call of a save that changes something on disk: a test
// counts them here, or kills the program at one.
void BeforeFileCall();
