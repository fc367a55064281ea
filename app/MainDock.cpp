/*
 * Keeps the dock layout between runs in two kinds of file: one per site, holding the signature
 * line and then one "name height" line per panel, and one ini file of site widths and note-area
 * heights. ReadDockSite refuses a whole site file over any single bad line, and nothing is read
 * from it then. WriteDockSite deletes a site file when no panel is docked there; otherwise it
 * writes the file whole with CRLF line ends. A file that exists but cannot be read is reported in
 * a warning box by tellUnread.
 */
#include "app/MainDock.h"

#include "platform/Files.h"
#include "platform/IniFiles.h"
#include "platform/MessageBox.h"
#include "platform/SysUtils.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <sstream>

namespace {

// The first line of each site file; any other first line makes the file count as not ours, with no
// message.
const char* const Signature = "TarkuDockSite 1";

// Any height a screen can show; anything else is damage.
constexpr int MaxHeight = 100000;

// Only these two names pass; any other name refuses the whole file.
bool KnownPanel(const std::string& name) { return name == FileViewPanelName || name == CalcPanelName; }

void tellUnread(const std::string& unread)
{
    if (!unread.empty())
        ShowMessageBox(unread + " The panels take their default places.", "Tarku", MB_OK | MB_ICONWARNING);
}

} // namespace

std::optional<std::vector<TDockedPanel>> ReadDockSite(const std::string& nativePath)
{
    std::string bytes;
    // A failed read is told with its reason, and no panel list is returned.
    if (const TReadOutcome read = ReadWholeFile(nativePath, bytes, MaxTextFileSize); !read) {
        tellUnread(UnreadFileText(nativePath, read, MaxTextFileSize));
        return std::nullopt;
    }
    std::istringstream in(bytes);
    std::string line;
    // TrimRight lets a CRLF file match, since getline leaves the '\r' on the line.
    if (!std::getline(in, line) || TrimRight(line) != Signature)
        return std::nullopt;
    std::vector<TDockedPanel> panels;
    while (std::getline(in, line)) {
        line = Trim(line);
        if (line.empty())
            continue;
        // The name ends at the first blank: "CalcPanel 230" gives name "CalcPanel" and height 230.
        const size_t blank = line.find(' ');
        if (blank == std::string::npos)
            return std::nullopt;
        TDockedPanel panel{line.substr(0, blank), 0};
        const std::optional<int32_t> height = TryStrToInt(Trim(line.substr(blank + 1)));
        if (!KnownPanel(panel.Name) || !height || *height < 0 || *height > MaxHeight)
            return std::nullopt;
        // A second line for the same panel refuses the file rather than letting either line win.
        for (const TDockedPanel& p : panels)
            if (p.Name == panel.Name)
                return std::nullopt;
        panel.Height = *height;
        panels.push_back(panel);
    }
    return panels;
}

bool WriteDockSite(const std::string& nativePath, const std::vector<TDockedPanel>& panels, int* error)
{
    int why = 0;
    bool written = true;
    if (panels.empty()) {
        // No panel docked there: the file goes, unless it is read-only,
        // which is told as the safe writer tells one it refuses.
        if (FileExists(nativePath) && !FileWritable(nativePath))
            why = ReadOnlyFileError;
        else if (FileExists(nativePath) && std::remove(nativePath.c_str()) != 0)
            why = errno;
        // A missing file counts as already gone, so it is no failure.
        written = why == 0;
    } else {
        // CRLF line ends, which the reader's trims take off again.
        std::string text = std::string(Signature) + "\r\n";
        for (const TDockedPanel& p : panels)
            text += p.Name + " " + IntToStr(p.Height) + "\r\n";
        written = WriteWholeFileSafely(nativePath, text, &why);
    }
    if (error)
        *error = why;
    return written;
}

TDockSizes ReadDockSizes(const std::string& nativePath)
{
    const TIniFile ini(nativePath);
    tellUnread(ini.Unread());
    TDockSizes sizes;
    auto width = [&](const char* section) {
        const int32_t w = ini.ReadInteger(section, "Width", 150);
        // A width under 40 falls back to 150 (30 gives 150), while a height under 40 is raised to
        // 40 (20 gives 40).
        return w < 40 ? 150 : w;
    };
    auto height = [&](const char* section) { return std::max(40, int(ini.ReadInteger(section, "Height", 100))); };
    sizes.LeftWidth = width("LeftDock");
    sizes.RightWidth = width("RightDock");
    sizes.FileInfoHeight = height("FileInfo");
    sizes.CalcInfoHeight = height("CalcInfo");
    return sizes;
}

bool WriteDockSizes(const std::string& nativePath, const std::optional<int>& leftWidth,
                    const std::optional<int>& rightWidth, int fileInfoHeight, int calcInfoHeight, std::string* why)
{
    TIniFile ini(nativePath);
    if (leftWidth)
        ini.WriteInteger("LeftDock", "Width", *leftWidth);
    if (rightWidth)
        ini.WriteInteger("RightDock", "Width", *rightWidth);
    ini.WriteInteger("FileInfo", "Height", fileInfoHeight);
    ini.WriteInteger("CalcInfo", "Height", calcInfoHeight);
    const bool written = ini.UpdateFile();
    if (why && !written)
        *why = ini.Unread().empty() ? ini.OverBound() + SystemReasonLine(ini.WriteError()) : "\r\n" + ini.Unread();
    return written;
}
