#include "vprog/Socket.h"

#include "vprog/Chip24Cxx.h"
#include "vprog/Chip25Flash.h"

#include "platform/Files.h"
#include "platform/IniFiles.h"
#include "platform/Paths.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <sys/stat.h>

const char* const SocketFileName = "vprog.ini";

namespace {

std::string ImagePath(const TSocketSetup& setup)
{
    const std::string image = setup.Image.empty() ? setup.Chip + ".bin" : setup.Image;
    if (!image.empty() && image[0] == '/')
        return image;
    return NativePath(image);
}

} // namespace

namespace {

// Why the socket file cannot be followed; empty when it can. A file that is
// not there is no fault: the socket then holds the default chip.
// Asked by the name, as the settings file is: a socket file is only ever
// read, and each read opens it anew and asks what it opened before it
// reads within the bound (ReadWholeFile), so a name given to another file
// meanwhile has that file read as a socket file, never written or waited on.
std::string Unfollowable(const std::string& nativePath)
{
    struct stat st {};
    if (::stat(nativePath.c_str(), &st) != 0) {
        if (errno != ENOENT)
            return "cannot be read: " + std::string(std::strerror(errno));
        return NameTaken(nativePath) ? "is a link that leads nowhere" : std::string();
    }
    if (!S_ISREG(st.st_mode))
        return "is not a regular file, and was not read";
    if (st.st_size > MaxSocketFileSize)
        return "is larger than " + std::to_string(MaxSocketFileSize) + " bytes: it is no socket file, and was not read";
    std::FILE* file = OpenRegularFileForReading(nativePath);
    if (!file)
        return "cannot be read: " + std::string(std::strerror(errno));
    std::fclose(file);
    return std::string();
}

} // namespace

TSocketSetup LoadSocketSetup(const std::string& nativePath)
{
    TSocketSetup setup;
    setup.Source = nativePath;
    // A socket file that is there but cannot be read as one must not leave
    // the default chip in the socket without a word.
    const auto refuse = [&](const std::string& why) {
        setup.Chip.clear();
        setup.Error = "The socket file " + nativePath + " " + why + ".";
        return setup;
    };
    if (const std::string why = Unfollowable(nativePath); !why.empty())
        return refuse(why);
    if (!NameTaken(nativePath))
        return setup;
    const TIniFile ini(nativePath, MaxSocketFileSize);
    if (!ini.SectionExists("Socket"))
        return refuse("has no [Socket] section");
    // An empty Chip is an empty socket; no Chip at all is no set-up.
    if (!ini.ValueExists("Socket", "Chip"))
        return refuse("names no chip: its [Socket] section has no Chip key");
    setup.Chip = ini.ReadString("Socket", "Chip", "");
    setup.Image = ini.ReadString("Socket", "Image", "");
    // The image belongs with the socket file that names it, wherever the
    // tool or the program runs from (never in a build folder it happens to
    // start in).
    if (!setup.Chip.empty()) {
        const std::string image = setup.Image.empty() ? setup.Chip + ".bin" : setup.Image;
        setup.Image = image[0] == '/' ? image
                                      : (std::filesystem::absolute(nativePath).parent_path() / image).string();
    }
    setup.NoContactLines = static_cast<uint8_t>(ini.ReadInteger("Faults", "NoContact", 0));
    setup.ShortedLines = static_cast<uint8_t>(ini.ReadInteger("Faults", "Shorted", 0));
    setup.Overload = ini.ReadInteger("Faults", "Overload", 0) != 0;
    return setup;
}

bool SaveSocketSetup(const std::string& nativePath, const TSocketSetup& setup)
{
    TIniFile ini(nativePath, MaxSocketFileSize);
    ini.WriteString("Socket", "Chip", setup.Chip);
    ini.WriteString("Socket", "Image", setup.Image);
    ini.WriteInteger("Faults", "NoContact", setup.NoContactLines);
    ini.WriteInteger("Faults", "Shorted", setup.ShortedLines);
    ini.WriteInteger("Faults", "Overload", setup.Overload ? 1 : 0);
    return ini.UpdateFile();
}

bool KnownSocketChip(const std::string& name) { return Find24CxxType(name) || Find25FlashType(name); }

std::string InsertChip(TLineModel& lines, const TSocketSetup& setup, TSimChip** inserted)
{
    if (inserted)
        *inserted = nullptr;
    // Whatever the chip that leaves the socket completed is in its image
    // already, so a chip put back with the same file finds its contents.
    lines.RemoveChips();
    lines.SetShortedLines(setup.ShortedLines);
    lines.SetForcedOverload(setup.Overload);
    if (!setup.Error.empty())
        return setup.Error;
    if (setup.Chip.empty())
        return "";
    std::unique_ptr<TSimChip> chip;
    if (const T24CxxType* t = Find24CxxType(setup.Chip))
        chip = std::make_unique<TChip24Cxx>(*t, TChipImage(t->Size, 0xFF, ImagePath(setup)));
    else if (const T25FlashType* f = Find25FlashType(setup.Chip))
        chip = std::make_unique<TChip25Flash>(*f, TChipImage(f->Size, 0xFF, ImagePath(setup)));
    if (!chip && !setup.Source.empty())
        return "The socket file " + setup.Source + " names an unknown chip \"" + setup.Chip + "\".";
    if (!chip)
        return "Unknown chip \"" + setup.Chip + "\" in the socket";
    chip->ContactLines = static_cast<uint8_t>(~setup.NoContactLines);
    TSimChip* attached = lines.Attach(std::move(chip));
    if (inserted)
        *inserted = attached;
    return "";
}

std::string InsertChipFromSocketFile(TLineModel& lines)
{
    return InsertChip(lines, LoadSocketSetup(NativePath(SocketFileName)));
}
