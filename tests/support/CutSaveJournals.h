#pragma once
// The journal a save cut short left, as found in its folder and changed in
// one field at a time, for the tests of what a recovery trusts in it.
#include "TestSupport.h"
#include "platform/PairJournal.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace testsupport {

// The name of the one journal in `folder` (empty: none).
inline std::string JournalNameIn(const std::string& folder)
{
    std::string found;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (IsJournalName(e.path().filename().string()))
            found = e.path().filename().string();
    return found;
}

// A journal's text as its fields after its first line: its number of
// files, each file's fields, its copies, "end".
class TJournalFields {
public:
    explicit TJournalFields(const std::string& text)
    {
        const size_t line = text.find('\n') + 1;
        head_ = text.substr(0, line);
        for (size_t at = line; at < text.size();) {
            const size_t end = text.find('\0', at);
            fields_.push_back(text.substr(at, end - at));
            at = end + 1;
        }
        perFile_ = head_ == "tarku~pair 3\n" ? 15 : head_ == "tarku~pair 2\n" ? 9 : 5;
    }
    std::string Text() const
    {
        std::string text = head_;
        for (const std::string& f : fields_)
            text += f, text += '\0';
        return text;
    }
    // Of file `file`, field `k`: 0 its target, 1 its temporary, 2 the second
    // name of its old file.
    std::string& Of(size_t file, size_t k) { return fields_.at(1 + file * perFile_ + k); }
    // The first `n` files alone named.
    void KeepFiles(size_t n)
    {
        const size_t files = std::stoul(fields_.at(0));
        ASSERT_LE(n, files);
        fields_.erase(fields_.begin() + long(1 + n * perFile_), fields_.begin() + long(1 + files * perFile_));
        fields_[0] = std::to_string(n);
    }
    // The names the journal gives itself, in place of those it gave.
    void SetCopies(const std::vector<std::string>& copies)
    {
        const long at = long(1 + std::stoul(fields_.at(0)) * perFile_);
        fields_.erase(fields_.begin() + at, fields_.end() - 1); // "end" stays
        fields_.insert(fields_.begin() + at, std::to_string(copies.size()));
        fields_.insert(fields_.begin() + at + 1, copies.begin(), copies.end());
    }

private:
    std::string head_;
    std::vector<std::string> fields_;
    size_t perFile_;
};

// The journal `name` in `folder` rewritten by `change`, keeping its times
// (as written when the save was).
template <typename Change>
void ChangeJournal(const std::string& folder, const std::string& name, Change change)
{
    const std::string path = folder + "/" + name;
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0) << path;
    ASSERT_NE(st.st_size, 0) << path;
    const std::string text = ReadFileBytes(path);
    ASSERT_EQ(text.back(), '\0') << path;
    const std::string fresh = change(text);
    WriteFileBytes(path, fresh);
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// The journal a save cut short left in `folder`, as a build before stamps
// wrote it, at the time it was written: version 2 (names in its folder, no
// sizes, no modification times) or version 1 (absolute paths, and only the
// new files' identities).
inline void AsVersion(const std::string& folder, int version)
{
    const std::string name = JournalNameIn(folder);
    ASSERT_FALSE(name.empty()) << "no journal in " << folder;
    TJournal j;
    ASSERT_TRUE(ReadJournal(folder + "/" + name, j));
    const auto named = [&](const std::string& path) { return version == 1 ? path : BaseName(path); };
    ChangeJournal(folder, name, [&](const std::string&) {
        std::string text = "tarku~pair " + std::to_string(version) + "\n";
        const auto field = [&](const std::string& s) { text += s, text += '\0'; };
        const auto identity = [&](const TFileIdentity& id) {
            field(std::to_string(id.Dev)), field(std::to_string(id.Ino));
        };
        field(std::to_string(j.Files.size()));
        for (const TJournalFile& f : j.Files) {
            field(named(f.Target)), field(named(f.Temp)), field(f.Backup.empty() ? "" : named(f.Backup));
            identity(f.New);
            if (version == 2)
                identity(f.Old), identity(f.Folder);
        }
        field("1"), field(named(folder + "/" + name)), field("end");
        return text;
    });
}

inline void AsVersion2(const std::string& folder)
{
    AsVersion(folder, 2);
}

// Waits until a file changed now in `folder` is stamped later than every
// file there was modified or changed: what a test does next stands, as
// anything a user does after a save, at a later tick of the file system's
// clock. A ceiling only a stopped clock reaches fails it.
inline void AfterEveryStampIn(const std::string& folder)
{
    struct timespec last {};
    const auto later = [](const struct timespec& a, const struct timespec& b) {
        return a.tv_sec > b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec > b.tv_nsec);
    };
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        struct stat st {};
        if (::lstat(e.path().c_str(), &st) != 0)
            continue;
        for (const struct timespec& t : {st.st_mtim, st.st_ctim})
            if (later(t, last))
                last = t;
    }
    const std::string probe = folder + "/probe-of-the-clock";
    for (long tries = 0;; ++tries) {
        ASSERT_LT(tries, 1000000L) << "the file system's clock stands still";
        WriteFileBytes(probe, "x");
        struct stat st {};
        ASSERT_EQ(::stat(probe.c_str(), &st), 0);
        if (later(st.st_ctim, last))
            break;
    }
    ASSERT_EQ(::unlink(probe.c_str()), 0);
}

} // namespace testsupport
