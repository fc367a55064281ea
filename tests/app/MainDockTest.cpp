/*
 * Tests how dock layouts are kept on disk: a site's panel list written to and read back from a
 * small signed text file, the dock widths and info-panel heights kept in an ini file with defaults
 * and lower bounds, and the reasons told when a layout file cannot be saved or removed. Each test
 * works in a temporary folder of its own, so no case sees another's files.
 */
#include "app/MainDock.h"

#include "RefusedPlaces.h"
#include "TestSupport.h"
#include "platform/Files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

TEST(DockSiteFile, PanelsComeBackInOrderWithTheirHeights)
{
    testsupport::TempDir dir;
    const std::string file = dir.file("layoutl.dat");
    // WriteDockSite takes (name, height) pairs in display order, and ReadDockSite gives them back
    // as an optional list, empty when the file is refused.
    ASSERT_TRUE(WriteDockSite(file, {{"CalcPanel", 300}, {"pnFileView", 120}}));
    const auto panels = ReadDockSite(file);
    ASSERT_TRUE(panels);
    ASSERT_EQ(panels->size(), 2u);
    EXPECT_EQ((*panels)[0].Name, "CalcPanel");
    EXPECT_EQ((*panels)[0].Height, 300);
    EXPECT_EQ((*panels)[1].Name, "pnFileView");
    EXPECT_EQ((*panels)[1].Height, 120);
}

TEST(DockSiteFile, AnEmptySiteDeletesItsFile)
{
    testsupport::TempDir dir;
    const std::string file = dir.file("layoutr.dat");
    ASSERT_TRUE(WriteDockSite(file, {{"pnFileView", 100}}));
    ASSERT_TRUE(FileExists(file));
    // A site with no panels removes its file rather than writing an empty list. With no file left
    // to remove, the call still reports success.
    EXPECT_TRUE(WriteDockSite(file, {}));
    EXPECT_FALSE(FileExists(file));
    EXPECT_TRUE(WriteDockSite(file, {})); // nothing to delete
    // An absent file reads as no value at all, not as an empty list.
    EXPECT_FALSE(ReadDockSite(file));
}

TEST(DockSiteFile, ADamagedFileIsRefusedWhole)
{
    // A file is accepted only whole. It must open with the signature line, and each other
    // non-blank line must name a known panel once, with a height that is a non-negative number
    // within a bound. LF and CRLF line ends are both read.
    const struct {
        const char* what;
        std::string bytes;
        bool readable;
    } cases[] = {
        {"ours, empty", "TarkuDockSite 1\r\n", true},
        {"ours, blank lines", "TarkuDockSite 1\n\npnFileView 10\n\n", true},
        {"no signature", "pnFileView 10\n", false},
        {"another stream", std::string("TPF0\x01\x02\x00\xff", 8), false},
        {"empty file", "", false},
        {"unknown panel", "TarkuDockSite 1\nToolBar1 10\n", false},
        {"repeated panel", "TarkuDockSite 1\nCalcPanel 10\nCalcPanel 20\n", false},
        {"no height", "TarkuDockSite 1\nCalcPanel\n", false},
        {"bad height", "TarkuDockSite 1\nCalcPanel ten\n", false},
        {"negative height", "TarkuDockSite 1\nCalcPanel -5\n", false},
        {"huge height", "TarkuDockSite 1\nCalcPanel 99999999\n", false},
    };
    testsupport::TempDir dir;
    for (const auto& c : cases) {
        testsupport::WriteFileBytes(dir.file("layoutl.dat"), c.bytes);
        EXPECT_EQ(ReadDockSite(dir.file("layoutl.dat")).has_value(), c.readable) << c.what;
    }
    // A folder in the file's place cannot be read either.
    EXPECT_FALSE(ReadDockSite(dir.path()));
}

TEST(DockSizes, DefaultsAndMinimums)
{
    const struct {
        const char* ini;
        // Example: Width=30 for the left dock falls back to the default 150, while Height=30 and
        // Height=39 are raised to 40, so heights are clamped where widths are reset. A width of 40
        // is kept, and "junk" falls back to the default.
        int left, right, fileInfo, calcInfo;
    } cases[] = {
        {"", 150, 150, 100, 100},
        {"[LeftDock]\r\nWidth=30\r\n[FileInfo]\r\nHeight=30\r\n", 150, 150, 40, 100},
        {"[LeftDock]\r\nWidth=40\r\n[RightDock]\r\nWidth=260\r\n[CalcInfo]\r\nHeight=39\r\n", 40, 260, 100, 40},
        {"[RightDock]\r\nWidth=junk\r\n[FileInfo]\r\nHeight=180\r\n", 150, 150, 180, 100},
    };
    testsupport::TempDir dir;
    for (const auto& c : cases) {
        testsupport::WriteFileBytes(dir.file("layout.ini"), c.ini);
        const TDockSizes s = ReadDockSizes(dir.file("layout.ini"));
        EXPECT_EQ(s.LeftWidth, c.left) << c.ini;
        EXPECT_EQ(s.RightWidth, c.right) << c.ini;
        EXPECT_EQ(s.FileInfoHeight, c.fileInfo) << c.ini;
        EXPECT_EQ(s.CalcInfoHeight, c.calcInfo) << c.ini;
    }
}

TEST(DockSizes, WidthsOfEmptySitesAreLeftAsStored)
{
    testsupport::TempDir dir;
    const std::string file = dir.file("layout.ini");
    testsupport::WriteFileBytes(file, "[LeftDock]\r\nWidth=222\r\n");
    // std::nullopt for the left width leaves the stored 222 in place instead of writing a value
    // over it.
    ASSERT_TRUE(WriteDockSizes(file, std::nullopt, 180, 90, 120));
    const TDockSizes s = ReadDockSizes(file);
    EXPECT_EQ(s.LeftWidth, 222);
    EXPECT_EQ(s.RightWidth, 180);
    EXPECT_EQ(s.FileInfoHeight, 90);
    EXPECT_EQ(s.CalcInfoHeight, 120);
}

// A layout file read at its very bound is not saved past it: it is kept,
// and the writer says why.
TEST(DockSizes, ASaveThatWouldOutgrowTheReadBoundKeepsTheFile)
{
    testsupport::TempDir dir;
    const std::string file = dir.file("layout.ini");
    const std::string head = "[LeftDock]\r\nWidth=222\r\n;";
    // The file is sized to exactly MaxTextFileSize: head, then MaxTextFileSize - head.size() - 2
    // filler bytes, then the 2-byte line end. Any rewrite of the sizes would therefore make it
    // longer than the reader accepts.
    const std::string full = head + std::string(MaxTextFileSize - head.size() - 2, 'x') + "\r\n";
    testsupport::WriteFileBytes(file, full);
    std::string overBound;
    EXPECT_FALSE(WriteDockSizes(file, std::nullopt, 180, 90, 120, &overBound));
    EXPECT_NE(overBound.find("more than the " + std::to_string(MaxTextFileSize) + " bytes"), std::string::npos)
        << overBound;
    // The refusal happens before anything is written, so the old bytes survive unchanged.
    EXPECT_TRUE(testsupport::ReadFileBytes(file) == full) << "the layout file was changed";
    EXPECT_EQ(ReadDockSizes(file).LeftWidth, 222);
}

// Each layout file not saved tells why, as the system says it: the panels
// of a site and the sizes alike. A sizes file that is there but was not
// read (a folder at its name) is kept, and told so. Mended: only the name
// was told.
TEST(DockLayoutFiles, AFileNotSavedSaysWhy)
{
    testsupport::TempDir dir;
    // The cases that run as another user must be able to pass through this folder.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    int n = 0;
    for (const testsupport::TRefusedPlace& place : testsupport::RefusedPlaces())
        for (const std::string file : {LeftLayoutFile, LayoutIniFile}) {
            SCOPED_TRACE(std::string(place.Name) + ", " + file);
            // Each place and file pair gets a fresh numbered folder, so a refusal set up for one
            // case cannot leak into the next.
            const std::string folder = dir.file(std::to_string(n++));
            ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
            const std::string target = place.Make(folder, file);
            const std::string told = testsupport::SavedAs(place, [&] {
                std::string why;
                if (file == LayoutIniFile)
                    return WriteDockSizes(target, 150, 160, 90, 80, &why) ? "saved" : why;
                int error = 0;
                return WriteDockSite(target, {{CalcPanelName, 300}}, &error) ? "saved" : SystemReasonLine(error);
            });
            ::chmod(folder.c_str(), 0755);
            // A folder at the ini file's name stops the read that comes before the write, so the
            // reason told is that the file was not read, not the system's error.
            const bool unread = file == LayoutIniFile && place.Errno == EISDIR;
            EXPECT_EQ(told, unread ? "\r\nThe file \"" + target + "\" is not a regular file, and was not read."
                                   : testsupport::ReasonLine(place.Errno));
        }
}

// A site without panels whose file cannot be removed says why: a read-only
// file is kept (told as the safe writer tells one it refuses), and a folder
// the user may not write keeps it.
TEST(DockLayoutFiles, ASiteFileNotRemovedSaysWhy)
{
    testsupport::TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    const struct {
        const char* Name;
        const char* Made; // "file" or "folder": made read-only
        bool PermissionsBind;
    } cases[] = {
        {"a read-only file", "file", false},
        {"a folder the user may not write", "folder", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string folder = dir.file(c.Made);
        const std::string file = folder + "/" + RightLayoutFile;
        ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
        ASSERT_TRUE(WriteDockSite(file, {{FileViewPanelName, 100}}));
        // Only the folder refuses the user whom permissions bind, whoever
        // made the file.
        if (c.PermissionsBind)
            ::chmod(file.c_str(), 0666);
        ::chmod((std::string(c.Made) == "file" ? file : folder).c_str(), std::string(c.Made) == "file" ? 0444 : 0555);
        const auto removal = [&] {
            int error = 0;
            return WriteDockSite(file, {}, &error) ? std::string("removed") : SystemReasonLine(error);
        };
        const std::string told = c.PermissionsBind ? testsupport::AsUnprivilegedUser(removal) : removal();
        ::chmod(folder.c_str(), 0755);
        // A read-only file is refused by the writer's own rule, told as ReadOnlyFileError, while a
        // locked folder gives the system's EACCES.
        EXPECT_EQ(told, testsupport::ReasonLine(std::string(c.Made) == "file" ? ReadOnlyFileError : EACCES));
        // In both cases the old site file is kept.
        EXPECT_TRUE(FileExists(file));
    }
}

} // namespace
