#include "app/MainBackup.h"

#include "engine/Global.h"
#include "platform/Cp1251.h"
#include "platform/DateTime.h"
#include "platform/FileTemporaries.h"
#include "platform/Files.h"
#include "platform/LinkRule.h"
#include "platform/LinkWalk.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/StringList.h"
#include "platform/SysUtils.h"

#include <QDateTime>

#include <cerrno>
#include <fcntl.h>

namespace {

std::string chipNameOf(const std::string& chipEntry)
{
    const auto slash = chipEntry.rfind('\\');
    return slash == std::string::npos ? chipEntry : chipEntry.substr(slash + 1);
}

std::string noteText(const std::string& chip, const std::string& command, const TBackupMoment& moment)
{
    const TStringList lines = {
        "CHIP=" + chip, "", "--  Autobackup file  --", "", "   Command: " + command + " " + chip, "",
        "   Date: " + moment.Date, "   Time: " + moment.Time,
    };
    return lines.Text();
}

// The first of "<base>", "<base> (2)", "<base> (3)" ... that names nothing
// yet as note or data file in the folder held at `folderFd`, claimed by
// creating its note: two programs backing up in one second never take the
// same name. Empty when none can be made, `error` telling why.
std::string claimBaseName(int folderFd, const std::string& base, int& error)
{
    std::string candidate = base;
    error = EEXIST;
    for (int n = 2; n < 10000; candidate = base + " (" + IntToStr(n++) + ")") {
        if (NameTaken(candidate + ".bin", folderFd))
            continue;
        if (CreateNewFile(candidate + ".txt", folderFd))
            return candidate;
        error = errno;
        if (!NameTaken(candidate + ".txt", folderFd))
            break;
    }
    return {};
}

// Tells what was not made, with the system's reason `error`.
bool reportFailure(const std::string& what, const std::string& nativePath, int error)
{
    ShowMessageBox(what + " \"" + Utf8ToCp1251(nativePath) + "\"." + SystemReasonLine(error) +
                       LinkRefusalLine(nativePath),
                   "Tarku", MB_OK | MB_ICONERROR);
    return false;
}

// Writes `name` in the folder held by `folder`; where it fails, `error`
// tells why.
bool writeFile(const TWalkedFile& folder, const std::string& name, const void* data, size_t size, int& error)
{
    TSafeFileWriter writer(folder.Fd, folder.Path, name);
    const bool written = writer.Write(data, size) && writer.Commit();
    error = writer.Errno();
    return written;
}

} // namespace

bool AutoBackupWanted(int32_t exitValue, uint32_t workParam)
{
    return exitValue == BackupExitValue && (workParam & wpBackupControl) != 0;
}

TBackupMoment BackupMomentNow()
{
    // One reading of the clock for folder, names and note alike, so that a
    // backup at midnight does not file a note dated one day into the
    // folder of the other.
    const QDateTime now = QDateTime::currentDateTime();
    return {DateToStr(now.date()), TimeToStr(now.time())};
}

bool AutoBackup(const TBackupSource& source, const TBackupMoment& moment)
{
    const std::string folder =
        NativePath(source.ProgramFolder + "\\Dumps\\Backup\\" + ValidFileName(moment.Date));
    if (!ForceDirectories(folder)) {
        const int why = errno;
        return reportFailure("Cannot create folder", folder, why);
    }
    // The note and the data belong side by side: both are made in the one
    // folder a walk holds, whatever its path leads to meanwhile.
    const TWalkedFile held = OpenByOneWalk(folder, O_PATH | O_DIRECTORY);
    if (held.Fd < 0)
        return reportFailure("Cannot create folder", folder, held.Errno);
    const std::string chip = chipNameOf(source.CurrentChip);
    const std::string wanted = Cp1251ToUtf8(ValidFileName(chip + " " + moment.Time));
    int error = 0;
    const std::string base = claimBaseName(held.Fd, wanted, error);
    if (base.empty())
        return reportFailure("Cannot create file", folder + "/" + wanted + ".txt", error);
    const std::string note = noteText(chip, source.LastCommand, moment);
    if (!writeFile(held, base + ".txt", note.data(), note.size(), error)) {
        RemoveSaveFileAt(held.Fd, base + ".txt");
        return reportFailure("Cannot create file", folder + "/" + base + ".txt", error);
    }
    if (!writeFile(held, base + ".bin", source.Data.data(), source.Data.size(), error)) {
        RemoveSaveFileAt(held.Fd, base + ".txt");
        return reportFailure("Cannot create file", folder + "/" + base + ".bin", error);
    }
    return true;
}
