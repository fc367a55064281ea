#pragma once
// Reader of packed skins: the options text and image files of a skin in one
// archive (a ".asz" file or a stored skin's data). Only reading exists.
//
// Layout, integers 32-bit little-endian: "ASzf", the entry count, then per
// entry the name length, the name, the unpacked size and one zlib stream.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class EacSkinPack : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TacSkinFile {
    std::string FileName;  // as stored
    bool IsBitmap = false; // the upper-cased extension is ".BMP"
    size_t Size = 0;       // unpacked bytes
    // Where its zlib stream lies in the archive.
    size_t At = 0, Length = 0;
};

// Unpacks an archive's options text and indexes its other entries; an entry
// is unpacked only when a reader asks for it, and the reader holds its bytes
// only as long as it needs them. An archive may state up to MaxTotalSize
// unpacked bytes; a load holds few of them at a time.
class TacSkinConvertor {
public:
    // Bounds that keep a hostile archive from exhausting memory or time.
    static constexpr int64_t MaxEntrySize = int64_t(64) << 20;
    static constexpr int64_t MaxTotalSize = int64_t(256) << 20;
    static constexpr int MaxNameLength = 4096;
    // The largest archive file read: what MaxTotalSize unpacked bytes may
    // take packed, with zlib's overhead on bytes that do not shrink and the
    // entries' headers.
    static constexpr int64_t MaxFileSize = MaxTotalSize + (MaxTotalSize >> 4);

    int ImageCount = 0; // image entries: all but the options entry
    std::vector<TacSkinFile> Files;
    std::string Options;

    // Reads an archive: unpacks the options text and checks that every other
    // entry unpacks to its stated size, keeping none of those bytes. Raises
    // EacSkinPack for a wrong signature, an entry that does not fit the
    // bytes or the size bounds (an options text past
    // TacOptionsFile::MaxTextSize among them, refused by its stated size
    // before anything after it is read), a broken or wrongly sized zlib
    // stream, and for an archive without exactly one options entry; the
    // convertor is then empty. The bytes are read, never changed: a view
    // must stay valid while entries are unpacked; a string given by value is
    // kept.
    void Unpack(std::string_view source);
    void Unpack(std::string&& source);
    void Clear();

    // The first image entry whose upper-cased name equals the given name;
    // nullptr when none does. The names are indexed once, by Unpack.
    const TacSkinFile* FindFile(const std::string& upperName) const;
    // The unpacked bytes of an entry of this archive.
    std::string Unpacked(const TacSkinFile& file) const;
    // The bytes of entries unpacked so far (checked and dropped ones not
    // counted), for tests of what a load holds.
    int64_t UnpackedBytes() const { return unpacked_; }

private:
    std::string_view source_;
    std::string own_;                               // the archive when it was handed over
    std::unordered_map<std::string, size_t> index_; // upper-cased name: its first entry
    mutable int64_t unpacked_ = 0;
};

// Reads and unpacks a ".asz" file (native path). False when the file does
// not exist; raises EacSkinPack as Unpack does, and for a file that is no
// regular file, cannot be read or is larger than MaxFileSize.
bool LoadSkinFile(const std::string& nativePath, TacSkinConvertor& convertor);
