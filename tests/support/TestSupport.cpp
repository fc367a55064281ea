/*
 * Implements the shared test helpers: paths under the build's fixture and data folders, whole-file
 * reads and writes that throw when the file cannot be opened, a scratch folder made by mkdtemp and
 * removed with its contents, and seeded random bytes.
 */
#include "TestSupport.h"

#include "platform/Files.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace {

// The file tests again as on a file system that can neither rename without
// replacing nor make hard links (some FUSE file systems): set for the runs
// that tests/CMakeLists.txt names so.
[[maybe_unused]] const bool weakFileSystem = [] {
    // Evaluated during static initialization, before any test runs; with the variable set, both
    // hooks answer true on every call.
    if (!std::getenv("TARKU_TEST_WEAK_FILE_SYSTEM"))
        return false;
    RenameFlagsFailForTest = [] { return true; };
    LinksFailForTest = [] { return true; };
    return true;
}();

} // namespace

namespace testsupport {

std::string FixturePath(const std::string& name) { return std::string(TARKU_FIXTURES) + "/" + name; }

std::string DataPath(const std::string& name) { return std::string(TARKU_DATA) + "/" + name; }

std::string ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFileBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        throw std::runtime_error("cannot write " + path);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

TempDir::TempDir()
{
    // mkdtemp replaces the trailing XXXXXX in place, so the string's own buffer is passed writable
    // and afterwards holds the made name.
    std::string templ = (std::filesystem::temp_directory_path() / "tarku-test-XXXXXX").string();
    if (!mkdtemp(templ.data()))
        throw std::runtime_error("cannot create a temp folder");
    path_ = templ;
}

TempDir::~TempDir()
{
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
}

std::string RandomBytes(size_t size, unsigned seed)
{
    // Each byte is the low byte of one mt19937 output, and mt19937's sequence is fixed by the
    // standard, so a seed gives the same bytes on every run.
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random());
    return bytes;
}

} // namespace testsupport
