#include "platform/PairJournal.h"

#include "platform/FileTemporaries.h"
#include "platform/Files.h"

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

namespace {

constexpr const char* JournalSuffix = ".tarku~pair";
// Version 1 named absolute paths; version 2 names them relative to the
// journal's folder and keeps the old file's and the folders' identities.
constexpr const char* HeadV1 = "tarku~pair 1\n";
constexpr const char* HeadV2 = "tarku~pair 2\n";
// No commit has more files than this; a journal claiming more is not ours.
constexpr size_t MostFiles = 16;

size_t length(const char* s)
{
    return std::char_traits<char>::length(s);
}

// `path` named from `folder` (both canonical).
std::string relativeTo(const std::string& path, const std::string& folder)
{
    if (path.empty())
        return {};
    return std::filesystem::path(CanonicalPath(path)).lexically_relative(CanonicalFolder(folder)).string();
}

// Fields end in NUL: paths hold any byte but that.
class TFields {
public:
    explicit TFields(const std::string& text, size_t at) : text_(text), at_(at) {}
    std::string Next()
    {
        const size_t end = text_.find('\0', at_);
        if (end == std::string::npos) {
            ok_ = false;
            return {};
        }
        std::string s = text_.substr(at_, end - at_);
        at_ = end + 1;
        return s;
    }
    unsigned long long Number() { return std::strtoull(Next().c_str(), nullptr, 10); }
    TFileIdentity Identity()
    {
        TFileIdentity id;
        id.Dev = dev_t(Number());
        id.Ino = ino_t(Number());
        return id;
    }
    bool Ok() const { return ok_; }

private:
    const std::string& text_;
    size_t at_;
    bool ok_ = true;
};

// Version 2: each path from the journal's folder.
bool decodeV2(const std::string& text, const std::string& folder, TJournal& j)
{
    TFields in(text, length(HeadV2));
    const auto place = [&](const std::string& relative) {
        return relative.empty() ? relative : folder + "/" + relative;
    };
    const size_t files = in.Number();
    for (size_t k = 0; in.Ok() && k < files && k < MostFiles; ++k) {
        TJournalFile f;
        f.Target = place(in.Next()), f.Temp = place(in.Next()), f.Backup = place(in.Next());
        f.New = in.Identity(), f.Old = in.Identity(), f.Folder = in.Identity();
        j.Files.push_back(f);
    }
    const size_t copies = in.Number();
    for (size_t k = 0; in.Ok() && k < copies && k < MostFiles; ++k)
        j.Copies.push_back(place(in.Next()));
    return in.Ok() && in.Next() == "end" && j.Files.size() == files && j.Copies.size() == copies;
}

// Version 1: absolute paths, taken as written where the journal lies in
// the folder it names; out of place otherwise, its files of that folder
// looked for by name here, only to be kept and judged.
bool decodeV1(const std::string& text, const std::string& path, TJournal& j)
{
    TFields in(text, length(HeadV1));
    const size_t files = in.Number();
    for (size_t k = 0; in.Ok() && k < files && k < MostFiles; ++k) {
        TJournalFile f;
        f.Target = in.Next(), f.Temp = in.Next(), f.Backup = in.Next();
        f.New = in.Identity();
        j.Files.push_back(f);
    }
    const size_t copies = in.Number();
    for (size_t k = 0; in.Ok() && k < copies && k < MostFiles; ++k)
        j.Copies.push_back(in.Next());
    if (!in.Ok() || in.Next() != "end" || j.Files.size() != files || j.Copies.size() != copies)
        return false;

    const std::string here = NativeFolderOf(path);
    std::string named;
    for (const std::string& c : j.Copies)
        if (BaseName(c) == BaseName(path))
            named = NativeFolderOf(c);
    const TFileIdentity own = FolderIdentity(here);
    if (!named.empty() && own.Known() && FolderIdentity(named) == own) {
        for (TJournalFile& f : j.Files)
            f.Folder = FolderIdentity(NativeFolderOf(f.Target));
        return true;
    }
    j.OutOfPlaceFrom = named.empty() ? std::string("?") : named;
    const auto relocate = [&](std::string& p) {
        if (!p.empty())
            p = here + "/" + BaseName(p);
    };
    for (TJournalFile& f : j.Files) {
        f.Placed = NativeFolderOf(f.Target) == named;
        if (f.Placed)
            relocate(f.Target), relocate(f.Temp), relocate(f.Backup);
    }
    std::vector<std::string> placed;
    for (std::string c : j.Copies)
        if (NativeFolderOf(c) == named)
            relocate(c), placed.push_back(c);
    j.Copies = placed;
    return true;
}

} // namespace

TFileIdentity IdentityOf(const std::string& path)
{
    struct stat st {};
    if (path.empty() || ::lstat(path.c_str(), &st) != 0)
        return {};
    return {st.st_dev, st.st_ino};
}

TFileIdentity FolderIdentity(const std::string& path)
{
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return {};
    return {st.st_dev, st.st_ino};
}

bool IsJournalName(const std::string& name)
{
    return name.size() > length(JournalSuffix) && name[0] == '.' && name.ends_with(JournalSuffix);
}

std::vector<std::string> JournalsAmong(const std::string& folder, const std::vector<std::string>& names)
{
    std::vector<std::string> found;
    for (const std::string& name : names)
        if (IsJournalName(name))
            found.push_back(folder + "/" + name);
    return found;
}

std::string NewJournalName()
{
    return BaseName(NewTemporaryStem(".")) + JournalSuffix;
}

std::string EncodeJournal(const TJournal& j, const std::string& folder)
{
    std::string text = HeadV2;
    const auto field = [&](const std::string& s) { text += s, text += '\0'; };
    const auto identity = [&](const TFileIdentity& id) {
        field(std::to_string(id.Dev)), field(std::to_string(id.Ino));
    };
    field(std::to_string(j.Files.size()));
    for (const TJournalFile& f : j.Files) {
        field(relativeTo(f.Target, folder)), field(relativeTo(f.Temp, folder)), field(relativeTo(f.Backup, folder));
        identity(f.New), identity(f.Old), identity(f.Folder);
    }
    field(std::to_string(j.Copies.size()));
    for (const std::string& c : j.Copies)
        field(relativeTo(c, folder));
    field("end");
    return text;
}

bool ReadJournal(const std::string& path, TJournal& j)
{
    std::string text;
    j = TJournal();
    if (!ReadWholeFile(path, text))
        return false;
    if (text.starts_with(HeadV2))
        return decodeV2(text, NativeFolderOf(path), j);
    if (text.starts_with(HeadV1))
        return decodeV1(text, path, j);
    return false;
}

std::string CanonicalPath(const std::string& path)
{
    const std::string resolved = CanonicalFolder(NativeFolderOf(path));
    return (resolved == "/" ? resolved : resolved + "/") + BaseName(path);
}

std::string CanonicalFolder(const std::string& folder)
{
    char* resolved = ::realpath(folder.c_str(), nullptr);
    if (!resolved)
        return folder;
    std::string whole = resolved;
    std::free(resolved);
    return whole;
}

std::string BaseName(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
