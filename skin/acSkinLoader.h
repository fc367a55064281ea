#pragma once
// Turns a skin's options text and pictures into a TacSkinContent: the
// readers of images, patterns and sections, over a skin folder or a packed
// skin. Each load builds a new skin and hands it over only when it loaded,
// so a failed load (no options, a broken archive, pictures beyond the
// budget) leaves the caller's skin as it was.
#include "platform/StringList.h"
#include "skin/acOptionsFile.h"
#include "skin/acPNG.h"
#include "skin/acSkinPack.h"
#include "skin/sSkinData.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

// Extra options text merged over every skin (section lines and key lines).
using TacCommonSections = TStringList;

// A folder skin: "Options.dat" and the pictures it names inside the folder
// (native path). Picture names that leave the folder (absolute names,
// drive names, "..") are refused, and so is an options file larger than
// TacOptionsFile::MaxTextSize, before it is read.
bool LoadSkinFolder(const std::string& folder, const TacCommonSections& common, TacSkinContent& skin,
                    std::string& error);
// A packed skin held in bytes the caller keeps. imageFolder (native, may be
// empty) is where the extra sections' picture files are looked for.
bool LoadPackedSkin(std::string_view bytes, const TacCommonSections& common, const std::string& imageFolder,
                    TacSkinContent& skin, std::string& error);

// How a picture file is decoded.
enum TacPictureKind {
    pkBitmap,      // a BMP file whatever its name says, made 24-bit (the master bitmap)
    pkPicture,     // PNG or BMP by the name's last extension; a BMP made 24-bit
    pkPictureAsIs, // the same with a BMP kept in its own format
    pkJpeg,
};

// Where pictures come from while one skin loads, and what was decoded of
// them: each file is decoded once however many keys name it, whether it
// decoded or not. A folder is listed once per load, however many names are
// looked up in it.
//
// Two bounds, both checked before a picture is decoded (a small broken file
// may claim a large picture):
// - work: the pictures of one skin together claim at most PixelBudget
//   pixels by their headers, and one that claims more than
//   MaxPicturePixels is not decoded;
// - memory: what the skin holds (its options and sections, its pictures),
//   with the file being decoded (its bytes, unpacked from a packed skin or
//   read from the folder) and what its decoder may take, stays within
//   MemoryBudget. The bytes of a file are let go once it is decoded.
// A skin that passes either budget is refused.
class TacSkinFiles {
public:
    static constexpr uint64_t PixelBudget = TBitmap::MaxPixels;
    static constexpr uint64_t MaxPicturePixels = MaxSkinPicturePixels;
    // Two pictures of the largest size fit; with what a load holds beside
    // (the options text, the archive's index) it stays within 200 MB.
    static constexpr uint64_t MemoryBudget = uint64_t(136) << 20;
    // What a section costs while a skin loads and once loaded: its options,
    // its record and the tables of its parents and indexes.
    static constexpr uint64_t SectionBytes = 768;

    TacSkinFiles(const TacSkinConvertor* packed, std::string folder) : packed_(packed), folder_(std::move(folder)) {}
    // A file inside the folder only, whatever the skin's kind.
    bool ReadFromFolder(const std::string& name, std::string& bytes) const;
    // The native path of a file named inside the folder, each component
    // matched without regard to case when it is not there as written; empty
    // for names that would leave the folder.
    std::string PathInFolder(const std::string& name) const;
    bool Packed() const { return packed_ != nullptr; }
    const std::string& Folder() const { return folder_; }

    // The picture of a file: in a packed skin the entry whose upper-cased
    // name equals `packedName`, in a folder (and with inFolder, whatever the
    // skin's kind) the file `name` inside it. nullptr when the file is
    // missing, does not decode, is empty or claims more than one picture may
    // hold, and once the skin passes a budget. Callers share the bitmap and
    // must not change it.
    std::shared_ptr<TBitmap> Picture(const std::string& name, const std::string& packedName, TacPictureKind kind,
                                     bool inFolder = false);
    // Charges the options text and its sections against the memory budget,
    // before any picture.
    void ChargeOptions(const TacOptionsFile& options, size_t textBytes);
    // A picture passed a budget: the skin is to be refused.
    bool OverBudget() const { return overBudget_; }
    // What to tell of the first picture file of the folder that is there
    // but could not be read (no regular file, unreadable, larger than
    // TBitmap::MaxFileSize); empty when none.
    const std::string& Unread() const { return unread_; }
    // The files handed to a decoder so far.
    int Decodes() const { return decodes_; }
    // The folders listed so far.
    int Listings() const { return listings_; }
    // The bytes the skin's pictures hold, and the most that pictures, the
    // file being decoded and its decoder's share held at once.
    uint64_t HeldBytes() const { return held_; }
    uint64_t PeakBytes() const { return peak_; }

private:
    // The entries of one folder: their names, and by upper-cased name the
    // first of each in sorted order.
    struct TListing {
        std::unordered_set<std::string> names;
        std::unordered_map<std::string, std::string> byUpper;
    };
    const TListing& Listing(const std::string& path) const;
    // Charges `bytes` more against the memory budget; false, with the skin
    // refused, when they do not fit.
    bool Charge(uint64_t bytes);
    // The bytes of a file, read when they fit the budget.
    bool ReadCharged(bool packed, const std::string& path, const std::string& packedName, std::string& bytes);

    const TacSkinConvertor* packed_;
    std::string folder_;
    mutable std::map<std::pair<uint64_t, uint64_t>, TListing> folders_; // by device and inode
    mutable int listings_ = 0;
    std::map<std::string, std::shared_ptr<TBitmap>> pictures_; // by file and kind; nullptr: refused
    uint64_t pixels_ = 0;
    uint64_t held_ = 0, peak_ = 0;
    bool overBudget_ = false;
    std::string unread_;
    int decodes_ = 0;
};

// The steps of a load, for the loaders of each kind of skin.
namespace SkinReaders {
// Images and the master bitmap from the options, then those of the extra
// sections.
void LoadAllMasks(const TacOptionsFile& options, TacSkinFiles& files, const TacOptionsFile& common,
                  TacSkinContent& skin);
void LoadAllPatterns(const TacOptionsFile& options, TacSkinFiles& files, const TacOptionsFile& common,
                     TacSkinContent& skin);
// The deepest chain of parent classes a skin may hold; a skin with a deeper
// one, or one that loops, is refused.
constexpr size_t MaxParentDepth = 64;
// Skin-wide values and every section, then the extra sections and the
// resolved indexes. False with a message, and the skin untouched, when a
// chain of parent classes loops or is too deep.
bool LoadAllGeneralData(const TacOptionsFile& options, const TacOptionsFile& common, TacSkinContent& skin,
                        std::string& error);
// The extra sections not yet in the skin, and the resolved indexes.
void MergeCommonSections(const TacOptionsFile& common, TacSkinContent& skin);
} // namespace SkinReaders
