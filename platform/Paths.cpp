#include "platform/Paths.h"

#include "platform/Cp1251.h"
#include "platform/Files.h"

#include <QFile>
#include <QStringList>
#include <cerrno>
#include <filesystem>
#include <string_view>
#include <unistd.h>

namespace {

std::string& folder()
{
    static std::string f;
    return f;
}

bool isSeparator(char c) { return c == '\\' || c == '/'; }

} // namespace

const std::string& ProgramFolder()
{
    if (folder().empty())
        InitProgramFolder();
    return folder();
}

void SetProgramFolder(const std::string& f)
{
    std::string s = f;
    while (s.size() > 1 && isSeparator(s.back()))
        s.pop_back();
    folder() = s;
}

void InitProgramFolder()
{
    // The executable's link, not the application's folder as a QString,
    // which would lose a byte of the path that is no UTF-8.
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    SetProgramFolder(ec ? std::string(".") : NativeNameToCp1251(exe.parent_path().string()));
}

std::string NativePath(const std::string& path) { return TNativePathResolver().Resolve(path); }

// Without regard to case means the page's letters only: marked characters
// and kept bytes match only themselves.
std::string TNativePathResolver::findEntry(const std::string& folder, const std::string& component)
{
    auto listing = listings_.find(folder);
    if (listing == listings_.end()) {
        std::vector<TEntry> entries;
        for (std::string& entry : ListFolder(folder, true, true))
            entries.push_back({std::move(entry), std::nullopt});
        listing = listings_.emplace(folder, std::move(entries)).first;
    }
    for (TEntry& entry : listing->second) {
        if (!entry.Page)
            entry.Page = NativeNameToCp1251(entry.Native);
        if (AnsiSameText(*entry.Page, component))
            return entry.Native;
    }
    return {};
}

std::string TNativePathResolver::Resolve(const std::string& path)
{
    // Only the program's own names are matched without regard to case: a
    // relative path, and what the program joined with "\\" to a folder (the
    // names after the first "\\", whatever separates them later, as in an
    // index entry "sub/x.cal"). A path a window gives has only "/" and names
    // its file exactly: "X.hex" typed beside "x.hex" is a file of its own.
    std::string p = path;
    size_t looseFrom = p.find('\\');
    if (p.empty() || !isSeparator(p[0])) {
        looseFrom = ProgramFolder().size() + 1;
        p = ProgramFolder() + "/" + p;
    }

    std::string out;
    // Once a component names nothing, nothing below it exists: the rest is
    // joined as written, without looking into folders that are not there.
    bool missing = false;
    size_t i = 0;
    while (i < p.size()) {
        while (i < p.size() && isSeparator(p[i]))
            ++i;
        size_t j = i;
        while (j < p.size() && !isSeparator(p[j]))
            ++j;
        if (j == i)
            break;
        const std::string comp = p.substr(i, j - i);
        const size_t parentEnd = out.size();
        out += '/';
        out += Cp1251ToUtf8(comp);
        const bool loose = i >= looseFrom;
        if (loose && !missing && comp != "." && comp != ".." && access(out.c_str(), F_OK) != 0) {
            const bool absent = errno == ENOENT || errno == ENOTDIR;
            if (std::string entry = findEntry(parentEnd == 0 ? "/" : out.substr(0, parentEnd), comp); !entry.empty()) {
                out.resize(parentEnd + 1);
                out += entry;
            } else {
                missing = absent;
            }
        }
        i = j;
    }
    return out.empty() ? "/" : out;
}

namespace {

// How a window may show a folder entry: as the program shows it, or as the
// class library's own file dialogs do.
bool shownAs(const std::string& entry, const QString& shown)
{
    return Cp1251ToQString(NativeNameToCp1251(entry)) == shown || QFile::decodeName(QByteArray::fromStdString(entry)) == shown;
}

} // namespace

namespace {

// The system's name of one component a window gave, in the system's folder
// `folder`.
std::string windowComponent(const std::string& folder, const QString& text, bool* ambiguous)
{
    // A byte that is no UTF-8 reaches a window as U+FFFD and comes back as
    // that character: the entries shown that way are candidates, that very
    // name among them.
    std::string bytes = QFile::encodeName(text).toStdString();
    if (!text.contains(QChar(QChar::ReplacementCharacter)))
        return bytes;
    std::vector<std::string> alike;
    for (const std::string& entry : ListFolder(folder.empty() ? std::string("/") : folder, true, true))
        if (shownAs(entry, text))
            alike.push_back(entry);
    if (alike.size() == 1)
        return alike.front();
    if (alike.size() > 1 && ambiguous)
        *ambiguous = true;
    return bytes;
}

} // namespace

std::string QStringToPath(const QString& path, bool* ambiguous)
{
    const QStringList parts = path.split(QLatin1Char('/'));
    std::string native;
    for (qsizetype k = 0; k < parts.size(); ++k)
        native += k == 0 ? QFile::encodeName(parts[0]).toStdString() : "/" + windowComponent(native, parts[k], ambiguous);
    return NativeNameToCp1251(native);
}

std::string QStringToPathIn(const std::string& folder, const QString& name, bool* ambiguous)
{
    return NativeNameToCp1251(folder + "/" + windowComponent(folder, name, ambiguous));
}

std::string ShownAlikeText(const std::string& path)
{
    return "\"" + path + "\" shows alike with other names in its folder: choose the file by another name.";
}

QString PathToQString(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(NativePath(path))); }

bool SystemArgumentToPath(const std::string& argument, std::string& path)
{
    if (argument.empty() || argument[0] == '/') {
        path = NativeNameToCp1251(argument);
        return true;
    }
    // "." would be taken from the program folder, as the program's own
    // relative names are.
    std::error_code ec;
    const std::string current = std::filesystem::current_path(ec).string();
    if (ec || current.empty() || current[0] != '/')
        return false;
    path = NativeNameToCp1251(current + "/" + argument);
    return true;
}

std::string LocalUrlToPath(const QUrl& url)
{
    // A file on another host is no file of this system.
    if (!url.isLocalFile() || !(url.host().isEmpty() || url.host() == QLatin1String("localhost")))
        return {};
    // The path's percent-encoded form keeps every byte of the name; its
    // decoded text would turn a byte that is no UTF-8 into U+FFFD.
    const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    return bytes.isEmpty() ? std::string() : NativeNameToCp1251(bytes.toStdString());
}

std::string DisplayPath(const std::string& path)
{
    std::string out = path;
    for (char& c : out)
        if (c == '\\')
            c = '/';
    return out;
}

std::string ExtractFileName(const std::string& path)
{
    size_t i = path.size();
    while (i > 0 && !isSeparator(path[i - 1]))
        --i;
    return path.substr(i);
}

std::string ExtractFilePath(const std::string& path)
{
    size_t i = path.size();
    while (i > 0 && !isSeparator(path[i - 1]))
        --i;
    return path.substr(0, i);
}

std::string ExtractFileExt(const std::string& path)
{
    const std::string name = ExtractFileName(path);
    const auto dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string ChangeFileExt(const std::string& path, const std::string& ext)
{
    const std::string name = ExtractFileName(path);
    const auto dot = name.rfind('.');
    const std::string base = path.substr(0, path.size() - name.size()) + (dot == std::string::npos ? name : name.substr(0, dot));
    return base + ext;
}

std::string ValidFileName(const std::string& name)
{
    std::string out = name;
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 32 || std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos)
            c = '-';
    return out;
}
