#pragma once
// The contents of a simulated chip and the image file that keeps them. A
// chip keeps what it was given: every write or erase it completes goes to
// the file before it counts as done, so a programmer that dies (a killed
// vprog tool, a program that crashed) loses nothing it finished, and a
// change the file did not take is not made at all.
//
// The image is a regular file of exactly the chip's size. Anything else (a
// FIFO, a device, a folder, a dump of another size) is refused, never
// waited on and never cut; so is a file that cannot be written.
//
// Programmers that share an image (the built-in programmers of programs
// started from one folder, the vprog tool) take turns: Claim locks the
// image for one of them and reads it afresh, so each use starts from what
// the last one left; Release lets it go. An image that cannot be locked is
// not used at all.
#include <cstdint>
#include <string>
#include <vector>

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
    // The file that holds the lock: the image's name with ".lock".
    std::string LockFileName() const { return file_ + ".lock"; }

    // The chip completed a change: `count` bytes at `offset` become
    // `bytes` (which may be the chip's own bytes there), in the file first.
    // False when the file did not take them: the contents stay as they
    // were and Failure says why.
    bool Change(size_t offset, const uint8_t* bytes, size_t count);

    // Takes the image for this process and reads it afresh; true when this
    // process holds it already. False, with Failure saying why, when
    // another process holds it (InUse) or the image or its lock cannot be
    // used.
    bool Claim();
    void Release();
    bool Claimed() const { return claimed_; }
    // The last Claim failed because another process holds the image.
    bool InUse() const { return inUse_; }
    // Why the last Claim or Change failed, naming the image; empty when it
    // did not.
    const std::string& Failure() const { return failure_; }

    // For tests that change a chip as another program or the user would:
    // the contents, to be changed and then stored with Change.
    std::vector<uint8_t>& Data() { return data_; }

private:
    // Empty when the file is an image of the chip this process may write
    // (or there is no file yet and its folder takes one); else why not.
    // With `load`, reads an image of the chip's size into the contents (and
    // leaves them erased when there is none).
    std::string Examine(bool load);
    // Puts the change into the file; empty when done, else why not.
    std::string Write(size_t offset, const uint8_t* bytes, size_t count);
    bool Fail(const std::string& why);

    std::vector<uint8_t> data_;
    uint8_t erased_;
    std::string file_;
    std::string failure_;
    bool claimed_ = false;
    bool inUse_ = false;
    int lockFd_ = -1;
};
