#include "calc/uCalcPicture.h"

#include "calc/uCreateCalcIndex.h"
#include "platform/Bitmap.h"
#include "platform/Cp1251.h"
#include "platform/Files.h"
#include "platform/LinkRule.h"
#include "platform/Paths.h"
#include "platform/RealPath.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>

namespace {

constexpr const char* PictureFolder = "Calculators\\Pictures";

// One file name for a tree path: a blank for each backslash, and whatever
// a file name cannot hold (a "/" would name a folder) made harmless.
std::string PictureName(std::string treePath)
{
    std::replace(treePath.begin(), treePath.end(), '\\', ' ');
    return ValidFileName(treePath);
}

// The tree path of LastCalc, which may carry the calculators folder in front:
// the program folder as the system names it, exactly, then the program's own
// "Calculators" in any case.
std::string TreePathOf(const std::string& lastCalc)
{
    const std::string folder = ProgramFolder() + "\\";
    const std::string calculators = "Calculators";
    std::string path = lastCalc;
    if (path.size() >= folder.size() + calculators.size() && path.compare(0, folder.size(), folder) == 0 &&
        AnsiSameText(path.substr(folder.size(), calculators.size()), calculators))
        path.erase(0, folder.size() + calculators.size());
    if (!path.empty() && path[0] == '\\')
        path.erase(0, 1);
    return path;
}

// Another calculator of the index whose picture has the same file name
// (a backslash and a blank, or two characters made "-", look alike there);
// empty when there is none. Names that differ only in case are the same
// here, as they are to FindPictureFile: it shows either calculator the
// picture of the other.
std::string PictureNameSharer(const std::string& treePath)
{
    const std::string name = PictureName(treePath);
    for (const std::string& other : IndexedCalculators())
        if (!AnsiSameText(other, treePath) && AnsiSameText(PictureName(other), name))
            return other;
    return {};
}

// Why the pictures of `name` may not be written into the pictures folder,
// empty when they may: the folder must stand inside the calculators folder,
// and each picture of the name there already (the one the save replaces,
// the one it may remove) must be a regular file inside it, so that neither
// a linked folder nor a linked picture lets the save replace or remove a
// file of the user's elsewhere.
std::string PictureTargetRefusal(const std::string& name)
{
    const std::string folder = NativePath(PictureFolder);
    if (!ResolvesInside(folder, NativePath("Calculators")))
        return "the folder leads out of " + ProgramFolder() + "\\Calculators";
    for (const char* ext : {".bmp", ".jpg"}) {
        const std::string picture = NativePath(std::string(PictureFolder) + "\\" + name + ext);
        std::error_code ec;
        const auto type = std::filesystem::symlink_status(picture, ec).type();
        if (type != std::filesystem::file_type::not_found && type != std::filesystem::file_type::regular)
            return NativeNameToCp1251(picture) + " is no regular file";
    }
    return {};
}

} // namespace

std::string CalculatorPictureBase(const std::string& treePath)
{
    return ProgramFolder() + "\\" + PictureFolder + "\\" + PictureName(treePath);
}

std::string FindPictureFile(const std::string& base)
{
    if (base.empty())
        return {};
    TNativePathResolver paths;
    for (const char* ext : {"", ".bmp", ".jpg"})
        if (FileExists(paths.Resolve(base + ext)))
            return base + ext;
    return {};
}

bool SaveCalculatorPicture(const std::string& source, const std::string& lastCalc, std::string& error)
{
    const std::string treePath = TreePathOf(lastCalc);
    const std::string name = PictureName(treePath);
    std::string ext = AnsiLowerCase(ExtractFileExt(source));
    if (ext == ".jpeg")
        ext = ".jpg";
    std::string bytes;
    int why = 0;
    // That picture is shown for both: replacing or removing it for one
    // would change the other's unasked.
    const std::string sharer = name.empty() ? std::string() : PictureNameSharer(treePath);
    if (name.empty())
        error = "No calculator is chosen";
    else if (!sharer.empty())
        error = "The picture of the calculator " + treePath + " is not saved: the calculator " + sharer +
                " has the same picture name \"" + name + "\" in " + ProgramFolder() + "\\" + PictureFolder +
                ", so the picture would be its picture too. Rename one of the two calculators.";
    else if (const TReadOutcome read = ReadWholeFile(NativePath(source), bytes, TBitmap::MaxFileSize); !read)
        error = "The file \"" + source + "\" " + read.Why(TBitmap::MaxFileSize);
    else if (ext != ".bmp" && ext != ".jpg")
        error = "A calculator picture is a bitmap (.bmp) or a JPEG picture (.jpg): " + source;
    else if (why = ForceDirectories(NativePath(PictureFolder)) ? 0 : errno; why != 0)
        error = "Cannot write the picture into " + ProgramFolder() + "\\" + PictureFolder + SystemReasonLine(why) +
                LinkRefusalLine(NativePath(PictureFolder));
    else if (const std::string refusal = PictureTargetRefusal(name); !refusal.empty())
        error = "Cannot write the picture into " + ProgramFolder() + "\\" + PictureFolder + ": " + refusal;
    else if (const std::string file = NativePath(std::string(PictureFolder) + "\\" + name + ext);
             !WriteWholeFileSafely(file, bytes, &why))
        error = "Cannot write the picture into " + ProgramFolder() + "\\" + PictureFolder + SystemReasonLine(why) +
                LinkRefusalLine(file);
    else {
        // Both pictures stay unless the other one is found first and so
        // would hide the one just saved; only now, so that a failed save
        // never loses the picture there was.
        const std::string base = CalculatorPictureBase(treePath);
        const std::string other = base + (ext == ".bmp" ? ".jpg" : ".bmp");
        if (FindPictureFile(base) != other || std::remove(NativePath(other).c_str()) == 0)
            return true;
        // Saved, but the other one is still the picture shown.
        why = errno;
        error = "The picture was saved, but " + other + " cannot be removed and is shown instead." +
                SystemReasonLine(why);
    }
    return false;
}
