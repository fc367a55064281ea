#include "skin/acSkinLoader.h"

#include "platform/BmpFile.h"
#include "platform/Cp1251.h"
#include "platform/Files.h"
#include "platform/JpegFile.h"
#include "skin/acPNG.h"
#include "skin/acSkinImageValue.h"

#include <algorithm>

#include <sys/stat.h>

namespace {

bool Contains(const std::string& s, const char* part)
{
    return s.find(part) != std::string::npos;
}

} // namespace

const TacSkinFiles::TListing& TacSkinFiles::Listing(const std::string& path) const
{
    static const TListing none;
    // By the folder itself, so that every path to one folder shares its
    // listing.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return none;
    auto [it, added] = folders_.try_emplace({uint64_t(st.st_dev), uint64_t(st.st_ino)});
    if (added) {
        ++listings_;
        for (std::string& entry : ListFolder(path, true, true)) {
            it->second.byUpper.try_emplace(AnsiUpperCase(entry), entry);
            it->second.names.insert(std::move(entry));
        }
    }
    return it->second;
}

std::string TacSkinFiles::PathInFolder(const std::string& name) const
{
    if (folder_.empty() || name.empty() || name[0] == '/' || name[0] == '\\' || Contains(name, ":"))
        return {};
    std::string path = folder_;
    // Once a component is not there in any case, nothing below it is.
    bool there = true;
    size_t i = 0;
    while (i < name.size()) {
        size_t j = name.find_first_of("/\\", i);
        if (j == std::string::npos)
            j = name.size();
        std::string comp = name.substr(i, j - i);
        i = j + 1;
        if (comp.empty() || comp == ".")
            continue;
        if (comp == "..")
            return {};
        if (there) {
            const TListing& listing = Listing(path);
            if (!listing.names.count(comp)) {
                if (auto found = listing.byUpper.find(AnsiUpperCase(comp)); found != listing.byUpper.end())
                    comp = found->second;
                else
                    there = false;
            }
        }
        path += "/" + comp;
    }
    return path;
}

bool TacSkinFiles::ReadFromFolder(const std::string& name, std::string& bytes) const
{
    return bool(ReadWholeFile(PathInFolder(name), bytes, TBitmap::MaxFileSize));
}

namespace {

// A name says PNG when ".PNG" comes after any ".BMP" in it ("LOGO.PNG.BMP"
// is a bitmap).
bool IsPngName(const std::string& name)
{
    const std::string upper = AnsiUpperCase(name);
    const size_t png = upper.rfind(".PNG"), bmp = upper.rfind(".BMP");
    return png != std::string::npos && (bmp == std::string::npos || png > bmp);
}

uint64_t Area(uint64_t width, uint64_t height)
{
    return width * height;
}

// The size the header of a picture file claims, in pixels; 0 when it has no
// header the decoder would take.
uint64_t ClaimedPixels(const std::string& bytes, const std::string& name, TacPictureKind kind)
{
    if (kind == pkJpeg) {
        int w = 0, h = 0;
        return JpegPictureSize(bytes, w, h) ? Area(uint64_t(w), uint64_t(h)) : 0;
    }
    if (kind != pkBitmap && IsPngName(name)) {
        uint32_t w = 0, h = 0;
        return PngPictureSize(bytes, w, h) ? Area(w, h) : 0;
    }
    int w = 0, h = 0;
    return BmpPictureSize(bytes, w, h) ? Area(uint64_t(w), uint64_t(h)) : 0;
}

// The most a decoder holds for the pixels a picture claims, the picture
// included. A PNG decodes into its own bitmap of at most 32 bits. A JPEG
// decodes into 24 bits beside its working memory (up to 6 bytes a pixel for
// a progressive one). A BMP is read in its own format (the bits a pixel its
// header gives, 32 when it gives none the reader takes), into the bitmap it
// hands over; unless it is 24-bit, the picture is then copied into 24 bits
// beside it.
uint64_t DecodeBytes(uint64_t pixels, const std::string& bytes, const std::string& name, TacPictureKind kind)
{
    if (kind == pkJpeg)
        return 3 * pixels + std::min<uint64_t>(6 * pixels, uint64_t(JpegWorkingMemory));
    if (kind != pkBitmap && IsPngName(name))
        return 4 * pixels;
    auto u16 = [&](size_t at) { return at + 2 <= bytes.size() ? uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8 : 0; };
    // The info header follows the 14-byte file header; its bit count sits
    // after the sizes, which the oldest header writes in 16 bits.
    const int bits = u16(14) == 12 ? u16(24) : u16(28);
    const uint64_t own = bits >= 1 && bits <= 32 ? (pixels * uint64_t(bits) + 7) / 8 : 4 * pixels;
    return own + (bits == 24 || kind == pkPictureAsIs ? 0 : 3 * pixels);
}

// The bytes a decoded picture holds.
uint64_t HeldBytesOf(const TBitmap& bmp)
{
    return uint64_t(bmp.BytesPerScanline()) * uint64_t(bmp.Height());
}

// A picture from file bytes; nullptr when the bytes do not decode or the
// picture is empty. A PNG keeps the reader's bitmap rather than a copy.
std::shared_ptr<TBitmap> DecodePicture(const std::string& bytes, const std::string& name, TacPictureKind kind)
{
    std::shared_ptr<TBitmap> bmp;
    try {
        TByteStream stream(bytes);
        if (kind == pkJpeg) {
            bmp = std::make_shared<TBitmap>();
            LoadJpegFromBytes(bytes, *bmp);
        } else if (kind != pkBitmap && IsPngName(name)) {
            auto png = std::make_shared<TPNGGraphic>();
            png->LoadFromStream(stream);
            ClearTransparentWhite(*png);
            bmp = std::move(png);
        } else {
            bmp = std::make_shared<TBitmap>();
            LoadBmpFromStream(stream, *bmp);
            // Masks and the master bitmap are 24-bit; made so here, the
            // picture is charged as it is held.
            if (kind != pkPictureAsIs)
                bmp->SetPixelFormat(pf24bit);
        }
    } catch (const std::exception&) {
        return nullptr;
    }
    return bmp->Width() > 0 && bmp->Height() > 0 ? bmp : nullptr;
}

} // namespace

bool TacSkinFiles::Charge(uint64_t bytes)
{
    if (bytes > MemoryBudget - held_) {
        overBudget_ = true;
        return false;
    }
    held_ += bytes;
    peak_ = std::max(peak_, held_);
    return true;
}

void TacSkinFiles::ChargeOptions(const TacOptionsFile& options, size_t textBytes)
{
    Charge(uint64_t(textBytes) + uint64_t(options.SectionList().size()) * SectionBytes);
}

bool TacSkinFiles::ReadCharged(bool packed, const std::string& path, const std::string& packedName, std::string& bytes)
{
    // Charged by the size the archive states or the file has, before any of
    // it is read.
    if (packed) {
        const TacSkinFile* f = packed_->FindFile(packedName);
        if (!f || !Charge(f->Size))
            return false;
        bytes = packed_->Unpacked(*f);
        return true;
    }
    // -1 for an empty path, a missing file or no regular file.
    const int64_t size = FileSize(path);
    // A name that is there as no regular file is told of; the look that
    // says why opens nothing that is no regular file, and reads nothing.
    if (size < 0 && !path.empty() && unread_.empty()) {
        std::string none;
        unread_ = UnreadFileText(path, ReadWholeFile(path, none, 0), 0);
    }
    if (size > int64_t(TBitmap::MaxFileSize) && unread_.empty())
        unread_ = UnreadFileText(path, TReadOutcome{TReadFault::TooLarge, 0}, TBitmap::MaxFileSize);
    if (size < 0 || !Charge(uint64_t(size)))
        return false;
    // A file that grew since is not read past its charge.
    if (const TReadOutcome read = ReadWholeFile(path, bytes, uint64_t(size)); !read || bytes.size() != uint64_t(size)) {
        if (unread_.empty())
            unread_ = UnreadFileText(path, read, uint64_t(size));
        held_ -= uint64_t(size);
        return false;
    }
    return true;
}

std::shared_ptr<TBitmap> TacSkinFiles::Picture(const std::string& name, const std::string& packedName,
                                               TacPictureKind kind, bool inFolder)
{
    if (overBudget_)
        return nullptr;
    const bool packed = packed_ && !inFolder;
    // A PNG file decodes the same whatever becomes of a BMP file.
    if (kind == pkPictureAsIs && IsPngName(name))
        kind = pkPicture;
    const std::string path = packed ? std::string() : PathInFolder(name);
    const std::string key = std::to_string(int(kind)) + (packed ? "P" + packedName : "F" + path);
    if (auto found = pictures_.find(key); found != pictures_.end())
        return found->second;
    std::string bytes;
    std::shared_ptr<TBitmap> bmp;
    if (ReadCharged(packed, path, packedName, bytes)) {
        const uint64_t fileBytes = bytes.size();
        // Charged before anything is decoded (held at one past the budget,
        // which is refusal enough).
        const uint64_t claimed = std::min(ClaimedPixels(bytes, name, kind), PixelBudget + 1);
        pixels_ += claimed;
        const uint64_t decoderBytes = DecodeBytes(claimed, bytes, name, kind);
        if (pixels_ <= PixelBudget && claimed <= MaxPicturePixels && Charge(decoderBytes)) {
            ++decodes_;
            bmp = DecodePicture(bytes, name, kind);
            // A picture larger than its header said is charged the rest.
            if (bmp && Area(bmp->Width(), bmp->Height()) > claimed)
                pixels_ += Area(bmp->Width(), bmp->Height()) - claimed;
            // What the decoder held is let go, with the file's bytes; the
            // picture stays.
            held_ -= decoderBytes;
        }
        held_ -= fileBytes;
        bytes = std::string();
        if (bmp && !Charge(HeldBytesOf(*bmp)))
            bmp = nullptr;
    }
    if (pixels_ > PixelBudget || overBudget_) {
        overBudget_ = true;
        pictures_.clear();
        return nullptr;
    }
    pictures_[key] = bmp;
    return bmp;
}

namespace {

void LoadMasterBitmap(const TacOptionsFile& options, TacSkinFiles& files, TacSkinContent& skin)
{
    std::string name = options.ReadString("GLOBALINFO", "MASTERBITMAP", "");
    // The skin's own copy: it is made 24-bit below.
    std::shared_ptr<TBitmap> bmp = name.empty() ? nullptr : files.Picture(name, name, pkBitmap);
    skin.MasterBitmap = bmp ? bmp : std::make_shared<TBitmap>();
    skin.MasterBitmap->SetPixelFormat(pf24bit);
    skin.MasterBitmap->SetTransparent(true);
    skin.MasterBitmap->SetTransparentColor(clFuchsia);
}

// A master-bitmap rectangle kept inside the master bitmap, so that no
// painter reads outside it; an inverted one becomes empty.
TRect ClipToMaster(TRect r, const TBitmap* master)
{
    int w = master ? master->Width() : 0, h = master ? master->Height() : 0;
    r.Left = std::clamp(r.Left, 0, w);
    r.Top = std::clamp(r.Top, 0, h);
    r.Right = std::clamp(r.Right, r.Left, w);
    r.Bottom = std::clamp(r.Bottom, r.Top, h);
    return r;
}

// The mask a value defines, if any; appended to the skin.
void AddMask(const TacImageValue& v, const std::string& section, const std::string& key, TacSkinFiles& files,
             TacSkinContent& skin)
{
    TacImageValue value = v;
    std::shared_ptr<TBitmap> own;
    if (v.Kind == ivOwnFile || v.Kind == ivPlainFile) {
        std::string packedName = v.Kind == ivOwnFile ? v.FileName : AnsiUpperCase(v.FileName);
        own = files.Picture(v.FileName, packedName,
                            v.Kind == ivOwnFile && v.ImgType == itisaTexture ? pkPictureAsIs : pkPicture);
        if (!own)
            return;
        value.R = {0, 0, own->Width(), own->Height()};
    } else {
        value.R = ClipToMaster(v.R, skin.MasterBitmap.get());
    }
    TsMaskData m = MakeMaskFromValue(value, section, key, value.R.Width(), value.R.Height());
    m.Bmp = own;
    skin.ma.push_back(std::move(m));
}

void LoadCommonMasks(const TacOptionsFile& common, TacSkinFiles& files, TacSkinContent& skin)
{
    bool master = skin.MasterBitmap && !skin.MasterBitmap->Empty();
    for (const std::string& section : common.Sections()) {
        if (AnsiUpperCase(section) == "GLOBALINFO")
            continue;
        for (const std::string& key : common.Keys(section)) {
            std::string value = common.ReadString(section, key, "-");
            bool hash = Contains(value, "#");
            if ((!master || !hash) && Contains(AnsiUpperCase(value), ".BMP")) {
                auto bmp = files.Picture(value, value, pkPicture, true);
                if (!bmp)
                    continue;
                TsMaskData m;
                m.Bmp = bmp;
                m.SectionName = AnsiUpperCase(section);
                m.PropertyName = AnsiUpperCase(key);
                m.R = {0, 0, bmp->Width(), bmp->Height()};
                m.ImageCount = 1;
                skin.ma.push_back(std::move(m));
            } else if (hash) {
                auto v = ParseImageValue(value);
                if (v && v->Kind == ivHash)
                    AddMask(*v, section, key, files, skin);
            }
        }
    }
}

bool IsJpegName(const std::string& value)
{
    std::string upper = AnsiUpperCase(value);
    return Contains(upper, ".JPG") || Contains(upper, ".JPEG");
}

} // namespace

namespace SkinReaders {

void LoadAllMasks(const TacOptionsFile& options, TacSkinFiles& files, const TacOptionsFile& common,
                  TacSkinContent& skin)
{
    skin.ma.clear();
    LoadMasterBitmap(options, files, skin);
    for (const TacOptionsFile::TSection* section : options.SectionList()) {
        const bool global = AnsiUpperCase(section->Name()) == "GLOBALINFO";
        section->ForEachKey([&](const std::string& key, const std::string& value) {
            if (global && AnsiUpperCase(key) == "MASTERBITMAP")
                return;
            if (auto v = ParseImageValue(value))
                AddMask(*v, section->Name(), key, files, skin);
        });
    }
    LoadCommonMasks(common, files, skin);
}

void LoadAllPatterns(const TacOptionsFile& options, TacSkinFiles& files, const TacOptionsFile& common,
                     TacSkinContent& skin)
{
    skin.pa.clear();
    for (const TacOptionsFile::TSection* section : options.SectionList())
        section->ForEachKey([&](const std::string& key, const std::string& value) {
            auto img = IsJpegName(value) ? files.Picture(value, AnsiUpperCase(value), pkJpeg) : nullptr;
            if (!img)
                return;
            // Small pictures tile as textures; only large ones stay patterns.
            if (uint64_t(img->Width()) * uint64_t(img->Height()) >= 90000) {
                skin.pa.push_back({img, AnsiUpperCase(section->Name()), AnsiUpperCase(key)});
                return;
            }
            TsMaskData m;
            m.Bmp = img;
            m.SectionName = AnsiUpperCase(section->Name());
            m.PropertyName = AnsiUpperCase(key);
            m.R = {0, 0, img->Width(), img->Height()};
            m.ImgType = itisaTexture;
            m.ImageCount = 1;
            skin.ma.push_back(std::move(m));
        });
    for (const std::string& section : common.Sections())
        for (const std::string& key : common.Keys(section)) {
            std::string value = common.ReadString(section, key, "");
            if (auto img = IsJpegName(value) ? files.Picture(value, value, pkJpeg, true) : nullptr)
                skin.pa.push_back({img, AnsiUpperCase(section), AnsiUpperCase(key)});
        }
}

} // namespace SkinReaders

namespace {

bool LoadFromOptions(const std::string& optionsText, TacSkinFiles& files, const TacCommonSections& common,
                     TacSkinContent& skin, std::string& error)
{
    TacOptionsFile options(optionsText);
    TacOptionsFile extra(common.Text());
    files.ChargeOptions(options, optionsText.size());
    TacSkinContent loaded;
    SkinReaders::LoadAllMasks(options, files, extra, loaded);
    SkinReaders::LoadAllPatterns(options, files, extra, loaded);
    if (!files.Unread().empty()) {
        error = files.Unread();
        return false;
    }
    if (files.OverBudget()) {
        error = "Skin pictures are too large";
        return false;
    }
    if (!SkinReaders::LoadAllGeneralData(options, extra, loaded, error))
        return false;
    if (!files.Packed())
        loaded.SkinData.ImageFolder = files.Folder() + "/";
    skin = std::move(loaded);
    return true;
}

} // namespace

bool LoadSkinFolder(const std::string& folder, const TacCommonSections& common, TacSkinContent& skin,
                    std::string& error)
{
    TacSkinFiles files(nullptr, folder);
    const std::string path = files.PathInFolder("Options.dat");
    // Refused by its size before any of it is read.
    std::string text;
    if (const TReadOutcome read = ReadWholeFile(path, text, TacOptionsFile::MaxTextSize); !read) {
        error = read.Fault == TReadFault::TooLarge ? TacOptionsFile::TooLargeMessage
                                                   : "Skin options file not found in " + folder;
        return false;
    }
    return LoadFromOptions(text, files, common, skin, error);
}

bool LoadPackedSkin(std::string_view bytes, const TacCommonSections& common, const std::string& imageFolder,
                    TacSkinContent& skin, std::string& error)
{
    TacSkinConvertor convertor;
    try {
        convertor.Unpack(bytes);
    } catch (const EacSkinPack& e) {
        error = e.what();
        return false;
    }
    TacSkinFiles files(&convertor, imageFolder);
    return LoadFromOptions(convertor.Options, files, common, skin, error);
}
