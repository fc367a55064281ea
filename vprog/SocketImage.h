#pragma once
// The contents of a simulated chip and the image file that keeps them. A
// chip keeps what it was given: every write or erase it completes goes to
// the file before it counts as done, so a programmer that dies (a killed
// vprog tool, a program that crashed) loses nothing it finished, and a
// change the file did not take is not made at all.
//
// The image is a regular file of exactly the chip's size. Anything else (a
// FIFO, a device, a folder, a dump of another size) is refused, never
// waited on and never cut; so is a file that cannot be written, or one
// reached through another user's link (not root's), wherever it is
// (LinkRule.h):
// the image is opened, or made, by the walk that judges its name
// (LinkWalk.h), never by the name again.
// Nothing is made beside an image, and nothing is made for one that is
// refused.
//
// The image is known by the file, not by its name. Programmers that share
// it (the built-in programmers of programs started from one folder, the
// vprog tool), whatever names lead them there (links, a second name, a
// linked folder), take turns: Claim locks the file itself and reads it
// afresh, so each use starts from what the last one left; Release lets it
// go. Changes go into that file in place, never into a new file that
// would part it from its other names. A file moved over the name, or the
// image deleted, while it is claimed is another image: no change goes to
// it, and the programmer is told (Lost). That is asked of the name in the
// folder the walk held, not of what a link put there leads to.
#include "platform/LinkWalk.h"

#include <cstdint>
#include <string>
#include <vector>

#include <sys/stat.h>

// Called after what stands at an image's name was looked at and before the
// image is opened, so that a test can change the name in between.
extern void (*ImageOpenForTest)();

class TChipImage {
public:
    // `size` bytes, erased to `erased`; the file (a native path, may be
    // empty for a chip without one) is read over them when it is an image
    // of the chip.
    TChipImage(size_t size, uint8_t erased, std::string nativePath);
    ~TChipImage();
    TChipImage(TChipImage&& other) noexcept;
    TChipImage& operator=(TChipImage&&) = delete;
    TChipImage(const TChipImage&) = delete;
    TChipImage& operator=(const TChipImage&) = delete;

    const std::vector<uint8_t>& Data() const { return data_; }
    size_t Size() const { return data_.size(); }
    const std::string& FileName() const { return file_; }

    // The chip completed a change: `count` bytes at `offset` become
    // `bytes` (which may be the chip's own bytes there), in the file first.
    // False when the file did not take them: the contents stay as they
    // were and Failure says why.
    bool Change(size_t offset, const uint8_t* bytes, size_t count);

    // Takes the image for this process and reads it afresh (an image not
    // made yet is made erased). False, with Failure saying why, when
    // another process holds it (InUse) or the image cannot be used. When
    // this process holds it already, true, and the file is read afresh all
    // the same; one that can no longer be read as the chip's is then Lost.
    bool Claim();
    void Release();
    bool Claimed() const { return claimed_; }
    // The last Claim failed because another process holds the image.
    bool InUse() const { return inUse_; }
    // Why the last Claim or Change failed, naming the image; empty when it
    // did not.
    const std::string& Failure() const { return failure_; }
    // Why the image claimed is no longer the file at its name (replaced or
    // deleted meanwhile) or could not be read afresh, naming it; empty
    // while it is, or when unclaimed.
    std::string Lost() const;

    // For tests that change a chip as another program or the user would:
    // the contents, to be changed and then stored with Change.
    std::vector<uint8_t>& Data() { return data_; }

private:
    // Empty when the name leads to an image of the chip this process may
    // write (or to nothing yet, in a folder that takes a new file, when
    // `missing` is set); else why not. Found by a walk of the name that
    // opens nothing, so that nothing but a regular file is ever opened.
    std::string Look(bool& missing) const;
    // The image opened for reading and writing by the walk that judges its
    // name, and checked again as opened; with `makeWith`, one not there yet
    // is made, holding those contents, in the folder that walk holds. No
    // file (Fd -1) with `why` set when it cannot be used, or without
    // `makeWith` when there is none.
    TWalkedFile Open(std::string& why, const std::vector<uint8_t>* makeWith);
    // The new image just made by `image` locked and given `contents`; empty
    // when done, else why not, the file made removed.
    static std::string MakeWith(const TWalkedFile& image, const std::vector<uint8_t>& contents);
    // Opens and locks the image and reads it; empty when done, else why not.
    std::string Take();
    // Puts the change into the file, whose status is `st`; empty when
    // done, else why not.
    std::string Store(int fd, const struct stat& st, size_t offset, const uint8_t* bytes, size_t count);
    // The claimed file read into the contents again, or unread_ set.
    void Reread();
    // Why the claimed file is not the one at the name in the folder its
    // walk held; empty when it is. `held` gets the claimed file's status.
    std::string LostReason(struct stat& held) const;
    bool Fail(const std::string& why);

    std::vector<uint8_t> data_;
    uint8_t erased_;
    std::string file_;
    std::string failure_;
    bool claimed_ = false;
    bool inUse_ = false;
    // Why the claimed file could not be read afresh; empty when it was.
    std::string unread_;
    // The image file, open and locked while claimed, with the folder the
    // walk that opened it held and its name there.
    TWalkedFile held_;
};
