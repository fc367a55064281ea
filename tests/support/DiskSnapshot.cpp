/*
 * Walks the folder recursively and keys each entry by its path relative to the folder, so two
 * snapshots of one tree compare equal as maps.
 */
#include "DiskSnapshot.h"

#include "TestSupport.h"

#include <filesystem>

namespace testsupport {

TDiskSnapshot SnapshotFolder(const std::string& folder)
{
    namespace fs = std::filesystem;
    TDiskSnapshot shot;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        const std::string name = e.path().lexically_relative(folder).string();
        // The link test comes first because is_directory follows links, so a link to a folder
        // would otherwise be recorded as a folder.
        if (e.is_symlink())
            shot[name] = "link " + fs::read_symlink(e.path()).string();
        else if (e.is_directory())
            shot[name] = "folder";
        else
            shot[name] = "file " + ReadFileBytes(e.path().string());
    }
    return shot;
}

} // namespace testsupport
