/*
 * Reads packed skins. Unpack walks the header and entries through TArchiveReader, which raises
 * EacSkinPack on any read past the end. The options entry is inflated into Options; every other
 * entry is inflated only to check its size, and its stream's offset and compressed length are
 * recorded. Once every entry has passed, the upper-cased name index is built and the source view
 * kept, so Unpacked can later inflate one entry from its recorded span. Any failure clears the
 * convertor before the exception goes on.
 */
#include "skin/acSkinPack.h"

#include "platform/Cp1251.h"
#include "platform/Files.h"
#include "skin/acOptionsFile.h"

#include <zlib.h>

namespace {

const char* const NotPackedMessage = "Loaded data is not packed Brisvane file";

// Reads the little-endian fields of the archive, refusing to run past its end.
class TArchiveReader {
public:
    explicit TArchiveReader(std::string_view bytes) : bytes_(bytes) {}

    size_t Left() const { return bytes_.size() - pos_; }
    int32_t Int32()
    {
        if (Left() < 4)
            throw EacSkinPack("Packed skin is truncated");
        auto b = reinterpret_cast<const uint8_t*>(bytes_.data() + pos_);
        pos_ += 4;
        // Little-endian assembly: the bytes 10 00 00 00 give 16, and FF FF FF FF gives -1 through
        // the uint32_t to int32_t cast.
        return int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
    }
    std::string_view Bytes(size_t n)
    {
        if (Left() < n)
            throw EacSkinPack("Packed skin is truncated");
        std::string_view s = bytes_.substr(pos_, n);
        pos_ += n;
        return s;
    }
    size_t Position() const { return pos_; }
    // Inflates the zlib stream at the position, which must give exactly
    // `size` bytes, and moves past the compressed bytes it used. With `out`
    // the bytes are kept there; without, only checked.
    void Inflate(size_t size, std::string* out);

private:
    std::string_view bytes_;
    size_t pos_ = 0;
};

// With `out`, output fills out until `size` bytes, then a one-byte scratch; without it, a 64 KiB
// scratch takes everything. Every request is capped so the total asked for never passes size + 1.
// For example, size 100 without out asks for min(65536, 101) = 101 bytes, so a 101st byte ends the
// loop with produced > size.
void TArchiveReader::Inflate(size_t size, std::string* out)
{
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        throw EacSkinPack("Packed skin: decompression failed");
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes_.data() + pos_));
    // avail_in is a 32-bit uInt, so at most 4 GiB - 1 of the remaining input is offered to one
    // stream.
    z.avail_in = uInt(std::min<size_t>(Left(), 0xFFFFFFFFu));
    // Checked entries pass through a small buffer. One byte more than
    // stated lets a stream that is longer show itself.
    std::string scratch(out ? 1 : size_t(64) << 10, '\0');
    if (out)
        out->assign(size, '\0');
    size_t produced = 0;
    int rc = Z_OK;
    while (rc == Z_OK) {
        const bool intoOut = out && produced < size;
        z.next_out = reinterpret_cast<Bytef*>(intoOut ? out->data() + produced : scratch.data());
        z.avail_out = uInt(intoOut ? size - produced : std::min(scratch.size(), size + 1 - produced));
        const uInt before = z.avail_out;
        const uLong read = z.total_in;
        rc = inflate(&z, Z_NO_FLUSH);
        produced += before - z.avail_out;
        // More than stated, or no progress (the input ran out).
        if (produced > size || (z.avail_out == before && z.total_in == read))
            break;
        if (rc == Z_BUF_ERROR)
            rc = Z_OK;
    }
    // total_in counts only the compressed bytes this stream used, so pos_ lands on the next
    // entry's header.
    const size_t used = z.total_in;
    inflateEnd(&z);
    if (rc != Z_STREAM_END || produced != size)
        throw EacSkinPack("Packed skin: an entry does not unpack to its stated size");
    pos_ += used;
}

bool SameTextAscii(const std::string& a, const char* b)
{
    return AnsiUpperCase(a) == AnsiUpperCase(b);
}

} // namespace

void TacSkinConvertor::Clear()
{
    ImageCount = 0;
    Files.clear();
    Options.clear();
    index_.clear();
    source_ = {};
    own_.clear();
    own_.shrink_to_fit();
    unpacked_ = 0;
}

void TacSkinConvertor::Unpack(std::string&& source)
{
    // The bytes are parsed from a local because the view overload starts with Clear, which would
    // empty own_. source_ is set again after the move, since a short string's characters move to a
    // new place.
    std::string kept = std::move(source);
    Unpack(std::string_view(kept));
    own_ = std::move(kept);
    source_ = own_;
}

void TacSkinConvertor::Unpack(std::string_view source)
{
    Clear();
    try {
        TArchiveReader r(source);
        if (r.Left() < 4 || r.Bytes(4) != "ASzf")
            throw EacSkinPack(NotPackedMessage);
        int32_t n = r.Int32();
        // Each entry takes at least its two numbers and a minimal zlib stream.
        if (n < 1 || size_t(n) > r.Left() / 16)
            throw EacSkinPack("Packed skin: bad entry count");
        int64_t total = 0;
        int options = 0;
        for (int32_t i = 0; i < n; ++i) {
            int32_t nameLength = r.Int32();
            if (nameLength < 0 || nameLength > MaxNameLength)
                throw EacSkinPack("Packed skin: bad entry name");
            std::string name(r.Bytes(size_t(nameLength)));
            int32_t size = r.Int32();
            const bool isOptions = SameTextAscii(name, "Options.dat");
            // The options size is checked against its own limit before the general size bounds and
            // before inflating, so an oversized options text gets TooLargeMessage.
            if (isOptions && size > 0 && size_t(size) > TacOptionsFile::MaxTextSize)
                throw EacSkinPack(TacOptionsFile::TooLargeMessage);
            // total is only added to once size is within 0 .. MaxEntrySize, and it stops at
            // MaxTotalSize, so the int64_t sum cannot overflow.
            if (size < 0 || size > MaxEntrySize || (total += size) > MaxTotalSize)
                throw EacSkinPack("Packed skin: entry too large");
            // at is the start of this entry's zlib stream; after Inflate, Position() - at is its
            // compressed length.
            const size_t at = r.Position();
            if (isOptions) {
                ++options;
                // Options is overwritten by each options entry, but more than one is refused after
                // the loop.
                r.Inflate(size_t(size), &Options);
                unpacked_ += size;
                continue;
            }
            r.Inflate(size_t(size), nullptr);
            std::string upper = AnsiUpperCase(name);
            bool isBitmap = upper.size() >= 4 && upper.compare(upper.size() - 4, 4, ".BMP") == 0;
            Files.push_back({std::move(name), isBitmap, size_t(size), at, r.Position() - at});
        }
        if (options != 1)
            throw EacSkinPack("Packed skin must hold exactly one Options.dat");
        ImageCount = int(Files.size());
        for (size_t i = 0; i < Files.size(); ++i)
            index_.try_emplace(AnsiUpperCase(Files[i].FileName), i);
        // The view is set only after every check, so a failed Unpack leaves no source.
        source_ = source;
    } catch (...) {
        Clear();
        throw;
    }
}

const TacSkinFile* TacSkinConvertor::FindFile(const std::string& upperName) const
{
    auto it = index_.find(upperName);
    return it == index_.end() ? nullptr : &Files[it->second];
}

std::string TacSkinConvertor::Unpacked(const TacSkinFile& file) const
{
    // Checked by Unpack: the stream is there and gives its size.
    TArchiveReader r(source_.substr(file.At, file.Length));
    std::string data;
    r.Inflate(file.Size, &data);
    unpacked_ += int64_t(file.Size);
    return data;
}

bool LoadSkinFile(const std::string& nativePath, TacSkinConvertor& convertor)
{
    std::string bytes;
    const TReadOutcome read = ReadWholeFile(nativePath, bytes, TacSkinConvertor::MaxFileSize);
    // A missing file is the only fault reported by false; every other fault raises with the limit
    // in its text.
    if (read.Fault == TReadFault::Missing)
        return false;
    if (!read)
        throw EacSkinPack(UnreadFileText(nativePath, read, TacSkinConvertor::MaxFileSize));
    // The bytes are moved in, so the convertor owns them and its view stays valid.
    convertor.Unpack(std::move(bytes));
    return true;
}
