#pragma once
// The contents of a simulated chip and the image file that keeps them. A
// chip keeps what it was given: every write or erase it completes goes to
// the file at once, so a programmer that dies before it switches off (a
// killed vprog tool, a program that crashed) loses nothing it finished.
//
// Programs that share an image (the built-in programmers of two programs
// started from one folder) take turns: Claim locks the image for one
// program and reads it afresh, so each use starts from what the last one
// left; Release lets it go.
#include <cstdint>
#include <string>
#include <vector>

class TChipImage {
public:
    // `size` bytes, erased to `erased`; the file (a native path, may be
    // empty for a chip without one) is read over them when it exists. A
    // shorter file leaves the rest erased, a longer one is cut.
    TChipImage(size_t size, uint8_t erased, std::string nativePath);
    ~TChipImage();
    TChipImage(TChipImage&& other) noexcept;
    TChipImage& operator=(TChipImage&&) = delete;
    TChipImage(const TChipImage&) = delete;
    TChipImage& operator=(const TChipImage&) = delete;

    std::vector<uint8_t>& Data() { return data_; }
    const std::vector<uint8_t>& Data() const { return data_; }
    size_t Size() const { return data_.size(); }
    const std::string& FileName() const { return file_; }
    // The file that holds the lock: the image's name with ".lock".
    std::string LockFileName() const { return file_ + ".lock"; }

    // The chip completed a change of `count` bytes at `offset`: they go to
    // the file now. False when that failed; the contents then count as
    // changed until a later Save gets them out.
    bool Store(size_t offset, size_t count);
    // Writes the whole file when a Store failed; false when that failed too.
    bool Save();
    bool Dirty() const { return dirty_; }

    // Takes the image for this process and reads it afresh; true when this
    // process holds it already. False when another process holds it. An
    // image whose lock file cannot be made (a read-only folder) is taken
    // without a lock.
    bool Claim();
    // Saves what a failed Store left and lets the image go.
    void Release();
    bool Claimed() const { return claimed_; }

private:
    void Load();

    std::vector<uint8_t> data_;
    uint8_t erased_;
    std::string file_;
    bool dirty_ = false;
    bool claimed_ = false;
    int lockFd_ = -1;
};
