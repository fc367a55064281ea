#pragma once
// What a write or a listing of the program does with a link it meets.
#include <string>
#include <sys/stat.h>

// What the link at `path` holds, as written; empty where it is none.
std::string LinkText(const std::string& path);

// Whose links a walk follows for a write.
enum class TLinksFollowed {
    // Any but those the rule below refuses in a folder all users share.
    NotPlanted,
    // Besides, only the user's own and root's, wherever they are: for the
    // files a programmer opens, which a user may run as root beside other
    // users; another user's link in a folder of his own would lead root's
    // writes, or a device's bytes, wherever he likes.
    OwnOrRoot,
};

// The rule below for one link, of status `link`, in a folder of status
// `folder`: followed for a write anywhere but in a world-writable sticky
// folder, and there only when the user or the folder's owner made it. With
// OwnOrRoot, only the user's or root's link is followed.
bool LinkMayBeFollowed(const struct stat& folder, const struct stat& link,
                       TLinksFollowed followed = TLinksFollowed::NotPlanted);
// Why the link at `link` in `folder` (its real path), holding `text`, is
// not followed: a clause naming it and where it leads (code page 1251).
std::string LinkRefusal(const std::string& link, const std::string& folder, const std::string& text);

// A write never follows a link planted by another user in a folder that
// all users share. The program resolves links itself (a save through a
// link replaces the file it leads to and keeps the link), which passes by
// the rule the kernel applies to its own opens in a world-writable sticky
// folder: a link there whose owner is neither the user nor the folder's
// owner is not followed. The same rule, for every link on the way to
// `nativePath` (in its folders' names and its own), judged by the walk of
// TWritePlace below. Empty when a write may
// go there; else why not, naming the first link refused and where it
// leads (code page 1251, a clause without a full stop).
std::string WriteThroughLinkRefused(const std::string& nativePath);

// What a walk is for. A write stops at a link the rule refuses. A read
// follows it, as the kernel follows a link on the way to a file it opens,
// and tells of it all the same (Refused): the reader then makes and
// removes nothing where it leads (no lock, no recovery).
enum class TLinkUse { Write, Read };

// Where a write of a name lands, found by the one walk that also judges
// each link on the way: the folder is held open, so that what is created or
// renamed there afterwards goes into that folder by the name found, and a
// link put in place of that name meanwhile is replaced, never followed.
class TWritePlace {
public:
    explicit TWritePlace(const std::string& nativePath, TLinksFollowed followed = TLinksFollowed::NotPlanted,
                         TLinkUse use = TLinkUse::Write);
    // The same walk of `name` (a name, or a path relative to the folder;
    // one from the root is walked from the root, as a link's text is) begun
    // in the folder held at `folderFd`, whatever `folderPath` leads to by
    // now: `folderPath` (the folder's real path) only names the place.
    TWritePlace(int folderFd, const std::string& folderPath, const std::string& name,
                TLinksFollowed followed = TLinksFollowed::NotPlanted, TLinkUse use = TLinkUse::Write);
    ~TWritePlace();
    TWritePlace(const TWritePlace&) = delete;
    TWritePlace& operator=(const TWritePlace&) = delete;

    // The folder held open (O_PATH); -1 where the walk found no place: a
    // link refused, one that cannot be followed (a loop, a folder the user
    // may not enter), or a folder missing on the way. A name that is a
    // folder is a place that holds one (Seen), which no file replaces.
    int FolderFd() const { return folderFd_; }
    // The folder held open, for the caller to close.
    int TakeFolderFd();
    // The path walked to, links resolved: the folder's path and the name.
    std::string Path() const;
    // The name in the folder held.
    const std::string& Name() const { return name_; }
    // Where the walk found no place, why (as errno).
    int Errno() const { return errno_; }
    // Whether the name held something when it was walked (no link: what a
    // link there led to), and what (lstat).
    bool Exists() const { return exists_; }
    const struct stat& Seen() const { return seen_; }
    // The name given is a link that leads nowhere: the place is the link's
    // own, which the file written replaces.
    bool DanglingLink() const { return dangling_; }
    // The name given is a link that leads out of the folder holding it:
    // the place is in another folder (FolderFd), not beside the link.
    bool LeadsOutOfItsFolder() const { return ledOut_; }
    // Why the rule refuses the write, as WriteThroughLinkRefused says it.
    // A read's walk went on through the link.
    const std::string& Refused() const { return refused_; }
    // Whose links the walk follows.
    TLinksFollowed Followed() const { return followed_; }
    // The path ends in a folder of its own ("." or ".." last, or the root),
    // which the walk reached: no name in a folder, so no FolderFd.
    bool AtFolder() const { return atFolder_; }
    // That folder, held (O_PATH) from the walk, for the caller to close,
    // and its path, links resolved (empty for the root); -1 where the walk
    // ended elsewhere.
    int TakeReachedFolder(std::string& path);

private:
    struct TWalk;
    // Walks `path` from the folder open at `dir` (taken over), whose path
    // is `done`.
    void walk(int dir, std::string done, const std::string& path);

    TLinksFollowed followed_;
    TLinkUse use_;
    int folderFd_ = -1, reachedFd_ = -1;
    std::string folder_, name_, refused_;
    bool exists_ = false, dangling_ = false, atFolder_ = false, ledOut_ = false;
    int errno_ = 0;
    struct stat seen_ {};
};
// Whether two folders held open (as a walk holds them) are one.
bool SameFolder(int a, int b);

// The same as a line to follow a message that a write failed: a line
// break, the clause and a full stop; empty when no link refused the write.
std::string LinkRefusalLine(const std::string& nativePath);

// For a question about replacing `nativePath`, to follow its name: where
// it leads when it is a link, since the file replaced is that one
// (' (a link to "...")', code page 1251); empty for anything else.
std::string LinkDescription(const std::string& nativePath);

// A listing of a tree (the file window, the dumps library, the calculators
// index) does not follow a link to a folder: it may lead out of the tree
// (to the whole system) or back into it (a loop without end), and what is
// written through a node listed there would land outside.
bool FolderLinkNotFollowed(const std::string& nativePath);
