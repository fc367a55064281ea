/*
 * Serves the file tree: which files a filter admits and under what node text, a folder's entries
 * with names converted to code page 1251, backslash paths taken apart piece by piece, and each
 * node's picture index. ListFileViewFolder reads through NativePath, and FolderPlaceholder takes
 * the first entry of that listing.
 */
#include "app/filevie.h"

#include "platform/Cp1251.h"
#include "platform/Files.h"
#include "platform/LinkRule.h"
#include "platform/Paths.h"
#include "platform/SysUtils.h"

bool FileViewFilterPasses(const std::string& filter, const std::string& fileName, bool showExtension,
                          std::string& nodeText)
{
    if (filter == "*.*") {
        nodeText = fileName;
        return true;
    }
    const std::string ext = ExtractFileExt(fileName);
    // The extension is searched as a substring of the filter, e.g. "a.bin" gives "*.BIN", which is
    // found in "*.BIN;*.HEX".
    if (AnsiUpperCase(filter).find("*" + AnsiUpperCase(ext)) == std::string::npos)
        return false;
    // Without showExtension the extension is cut off, so "a.bin" shows as "a".
    nodeText = showExtension ? fileName : fileName.substr(0, fileName.size() - ext.size());
    return true;
}

TFolderListing ListFileViewFolder(const std::string& folder)
{
    TFolderListing listing;
    const std::string native = NativePath(folder);
    // Folders starting with a dot and links that FolderLinkNotFollowed rejects are skipped; files
    // get no such test.
    for (const std::string& name : ListFolder(native, true, false))
        if ((name.empty() || name[0] != '.') && !FolderLinkNotFollowed(native + "/" + name))
            listing.Folders.push_back(NativeNameToCp1251(name));
    for (const std::string& name : ListFolder(native, false, true))
        listing.Files.push_back(NativeNameToCp1251(name));
    return listing;
}

std::string FolderPlaceholder(const std::string& folder)
{
    const TFolderListing listing = ListFileViewFolder(folder);
    if (!listing.Folders.empty())
        return listing.Folders.front();
    // Sub-folders come first, so a folder holding both stands in with its first sub-folder.
    return listing.Files.empty() ? std::string() : listing.Files.front();
}

std::string NextPathPart(std::string& path)
{
    size_t start = 0;
    while (start < path.size() && path[start] == ' ')
        ++start;
    // Only a backslash separates parts, e.g. "  a \b" yields "a" and leaves "b".
    const size_t slash = path.find('\\', start);
    std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    path = slash == std::string::npos ? std::string() : path.substr(slash + 1);
    return TrimRight(part);
}

std::string SingleBackslashes(std::string path)
{
    // The search resumes at the same spot after each erase, so a run of three backslashes shrinks
    // to one.
    for (size_t i = path.find("\\\\"); i != std::string::npos; i = path.find("\\\\", i))
        path.erase(i, 1);
    return path;
}

int FileTreeImageIndex(bool folder, bool expanded, const std::string& name)
{
    if (folder)
        return expanded ? 1 : 0;
    const std::string upper = AnsiUpperCase(name);
    // ".BIN" is tested first and may occur anywhere, so "x.bin.hex" gets 3.
    if (upper.find(".BIN") != std::string::npos)
        return 3;
    return upper.find(".HEX") != std::string::npos ? 2 : 0;
}
