#pragma once
// What a folder holds, byte for byte, to compare a folder before and after
// an operation: every entry below it by its path relative to the folder
// (the system's bytes), as "file " + its bytes, "folder", or "link " +
// where it leads. Links are not followed.
#include <map>
#include <string>

namespace testsupport {

using TDiskSnapshot = std::map<std::string, std::string>;
TDiskSnapshot SnapshotFolder(const std::string& folder);

} // namespace testsupport
