/*
 * Tests how the program's settings are loaded from and saved to the settings file in its program
 * folder. Before each test, SetUp points the program folder at a fresh temporary directory,
 * records every message box instead of showing it, and fills each setting with a value that no
 * default has. A test then either writes raw bytes and calls LoadSettings to check the globals, or
 * changes globals and calls SaveSettings to check the file. The file is checked through TIniFile,
 * against fixture bytes, or by its inode. TearDown puts the old message handler and program folder
 * back.
 */
#include "app/IniFile.h"
#include "RefusedPlaces.h"
#include "app/MainRecentFiles.h"

#include "engine/Global.h"
#include "engine/GlobalSettings.h"
#include "platform/Files.h"
#include "platform/IniFiles.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"

#include "AppStateGuard.h"
#include "SmallDisk.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <functional>

using testsupport::FixturePath;
using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

namespace {

// Each test gets its own program folder, holding the settings file.
class Settings : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The current folder is kept so TearDown can restore it after SetProgramFolder has
        // redirected every settings path into dir_.
        savedFolder_ = ProgramFolder();
        SetProgramFolder(dir_.path());
        // Each message box call is recorded with its text, caption and flags, and answered with
        // IDOK so nothing waits for a user. The handler it replaces is kept for TearDown.
        previousHandler_ = SetMessageBoxHandler([this](const std::string& text, const std::string& caption,
                                                       unsigned flags) {
            messages_.push_back({text, caption, flags});
            return IDOK;
        });
        // Scrambling comes last so that every later check of a value shows what LoadSettings set,
        // not what an earlier test left.
        scrambleSettings();
    }
    void TearDown() override
    {
        // Restores state in the reverse order of SetUp.
        SetMessageBoxHandler(previousHandler_);
        SetProgramFolder(savedFolder_);
    }

    // The name is upper case. FileNameIsFoundWhateverItsCase shows that a file of another case is
    // also found.
    std::string iniPath() const { return dir_.file("TARKU.INI"); }
    // Writes exactly the given bytes over the settings file, then loads from it. Calling it again
    // in a loop replaces the whole file each time.
    void LoadSettingsFrom(const std::string& bytes)
    {
        WriteFileBytes(iniPath(), bytes);
        LoadSettings();
    }

    // Values that differ from every default, so a test sees what loading set.
    static void scrambleSettings()
    {
        // Each entry's variant pointer gets a value unlike its default: "scrambled", -12345,
        // 0xDEADBEEF, or true. Any alternative other than the three tested is taken as bool*, and
        // std::get throws if it is not.
        for (const TSetting& s : SettingsTable) {
            if (auto* text = std::get_if<std::string*>(&s.Variable))
                **text = "scrambled";
            else if (auto* integer = std::get_if<int32_t*>(&s.Variable))
                **integer = -12345;
            else if (auto* bits = std::get_if<uint32_t*>(&s.Variable))
                **bits = 0xDEADBEEF;
            else
                *std::get<bool*>(s.Variable) = true;
        }
        // Non-empty lists make the later checks that the lists are empty after a load meaningful.
        RecentSourceFiles = {"scrambled"};
        RecentFiles = {"scrambled"};
    }

    // One recorded message box call.
    struct Message {
        std::string text, caption;
        unsigned flags;
    };
    // Members are destroyed in reverse order, so dir_ is removed before state_ is destroyed.
    testsupport::TAppStateGuard state_;
    TempDir dir_;
    std::string savedFolder_;
    MessageBoxHandler previousHandler_;
    std::vector<Message> messages_;
};

// The values LoadSettings gives to keys that are absent or unreadable. SaveDirectory defaults to
// the program folder, which here is the test's own temporary directory.
void expectDefaults()
{
    EXPECT_EQ(WorkParam, 0x3B713BFFu);
    EXPECT_EQ(ConfigFile, "scripts.cfg");
    EXPECT_EQ(ComName, "COM1");
    EXPECT_EQ(SaveDirectory, ProgramFolder());
    EXPECT_EQ(LibraryFolder, "");
    EXPECT_EQ(LanguageName, "");
    EXPECT_EQ(DumpFontName, "FixedSys");
    EXPECT_FALSE(ShowCodeSize);
    // The names are the keys as stored, such as "State" for MainWindowState. Each is streamed into
    // the failure message so that a mismatch names its key.
    const struct {
        const char* name;
        int32_t value;
        int32_t expected;
    } integers[] = {
        {"DelayValue", DelayValue, 1000},
        {"ChipNameFontStyle", ChipNameFontStyle, 1},
        {"SwapBytesInWordMode", SwapBytesInWordMode, 1},
        {"UserInterface", UserInterface, 0},
        {"HidedButtons", HidedButtons, 8191},
        {"PowerOnDelay", PowerOnDelay, 200},
        {"OpenFileExtension", OpenFileExtension, 1},
        {"SaveFileExtension", SaveFileExtension, 1},
        {"DumpViewWidth", DumpViewWidth, 100},
        {"DumpViewHeight", DumpViewHeight, 100},
        {"CalcViewWidth", CalcViewWidth, 100},
        {"CalcViewHeight", CalcViewHeight, 100},
        {"CheckPowerVoltage", CheckPowerVoltage, 1},
        {"ChipTreeWidth", ChipTreeWidth, 200},
        {"CalcTreeWidth", CalcTreeWidth, 225},
        {"CompilerLongStrings", CompilerLongStrings, 0},
        {"State", MainWindowState, 1},
        {"BuiltInCalcH", BuiltInCalcH, 200},
        {"Serial TimeOut", SerialTimeOut, 100},
        {"Serial BufferSize", SerialBufferSize, 256},
        {"USB TimeOut", UsbTimeOut, 200},
        {"USB BlockMode", UsbBlockModeSetting, 0},
        {"FontSize", DumpFontSize, 10},
        {"FontStyle", DumpFontStyle, 0},
        {"DefaultBackGround", DefaultBackGround, 0xFFFFFF},
        {"DefaultFontColor", DefaultFontColor, 0},
        {"SelectionFontColor", SelectionFontColor, 0xFFFFFF},
        {"SelectionBackGround", SelectionBackGround, 0x800000},
        {"AddressFontColor", AddressFontColor, 0xFF0000},
        {"MismatchFontColor", MismatchFontColor, 0xFF8000},
        {"EditorMode", EditorMode, 1},
        {"Print Parameters", PrintParameters, 0},
        {"MemoH", CalcWindowMemoH, 60},
        {"UndockHeight", CalcTreeUndockHeight, 400},
        {"UndockWidth", CalcTreeUndockWidth, 300},
        {"Left", CalcTreeLeft, 30},
        {"Top", CalcTreeTop, 30},
    };
    for (const auto& c : integers)
        EXPECT_EQ(c.value, c.expected) << c.name;
    // Text settings whose default is empty.
    for (const std::string* text : {&XorFileName, &DumpFileName, &LastCalc, &ChipName, &PrintFolder, &PrintFileName})
        EXPECT_EQ(*text, "");
    EXPECT_TRUE(RecentSourceFiles.Empty());
    EXPECT_TRUE(RecentFiles.Empty());
}

} // namespace

// A file with no bytes reads the same as a file with no keys.
TEST_F(Settings, EmptyFileYieldsAllDefaults)
{
    LoadSettingsFrom("");
    expectDefaults();
}

// No file is written first, so this covers the path where the file cannot be found at all.
TEST_F(Settings, MissingFileYieldsAllDefaults)
{
    LoadSettings();
    expectDefaults();
    EXPECT_FALSE(std::filesystem::exists(iniPath())) << "loading must not create the file";
}

// Each value can only be read in part: a word, an empty value, trailing letters, a number past the
// int32 range, and a hex prefix with no digits. Each falls back to its default rather than to a
// partial parse, so "12abc" gives 1000, not 12.
TEST_F(Settings, GarbageValuesReadAsDefaults)
{
    LoadSettingsFrom("[Parameters]\r\nWorkParam=lots\r\nPowerOnDelay=\r\nDelayValue=12abc\r\n"
                     "[USB]\r\nTimeOut=99999999999\r\n[Dump]\r\nFontSize=0x\r\n");
    EXPECT_EQ(WorkParam, WorkParamDefault);
    EXPECT_EQ(PowerOnDelay, 200);
    EXPECT_EQ(DelayValue, 1000);
    EXPECT_EQ(UsbTimeOut, 200);
    EXPECT_EQ(DumpFontSize, 10);
}

// Section and key names match in any case. Within a section the first key wins, so "a.cfg" is kept
// over "b.cfg". A second header of an already seen section is not read, so COM5 is ignored. The
// same key name in [usb] and [Serial] stays apart.
TEST_F(Settings, NamesIgnoreCaseAndFirstOccurrenceWins)
{
    LoadSettingsFrom("[PARAMETERS]\nconfigfile=a.cfg\nConfigFile=b.cfg\nlanguage=English\n"
                     "[parameters]\nComName=COM5\n[usb]\ntimeout=7\n[Serial]\nTIMEOUT=9\n");
    EXPECT_EQ(ConfigFile, "a.cfg");
    EXPECT_EQ(LanguageName, "English");
    EXPECT_EQ(ComName, "COM1") << "a second section of the same name is not read";
    EXPECT_EQ(UsbTimeOut, 7);
    EXPECT_EQ(SerialTimeOut, 9);
}

// The dump view sizes below 20, including 0 and negative values, read as 100, while 20 itself is
// kept. The key "DumpViewwidth" is spelled with a lower-case w on purpose, which also checks that
// key names match in any case.
TEST_F(Settings, TwoSizesUnder20ReadAs100)
{
    const struct {
        const char* value;
        int32_t expected;
    } cases[] = {{"5", 100}, {"19", 100}, {"20", 20}, {"640", 640}, {"-30", 100}, {"0", 100}};
    for (const auto& c : cases) {
        LoadSettingsFrom(std::string("[Parameters]\r\nDumpViewwidth=") + c.value + "\r\nDumpViewHeight=" + c.value +
                         "\r\nCalcViewWidth=" + c.value + "\r\nCalcViewHeight=" + c.value + "\r\n");
        EXPECT_EQ(DumpViewWidth, c.expected) << c.value;
        EXPECT_EQ(DumpViewHeight, c.expected) << c.value;
        // The calculator sizes take whatever is stored.
        EXPECT_EQ(CalcViewWidth, std::stoi(c.value));
        EXPECT_EQ(CalcViewHeight, std::stoi(c.value));
    }
}

// Each key is clamped to its own range. For Serial BufferSize, 2147483647 reads as 65536, and both
// -2147483648 and 0 read as 16. A value equal to the upper bound is kept as it is.
TEST_F(Settings, ExtremeValuesAreBroughtIntoRange)
{
    const struct {
        const char* section;
        const char* key;
        int32_t& variable;
        int32_t low, high;
    } cases[] = {
        {"Parameters", "PowerOnDelay", PowerOnDelay, 1, 1000},
        {"USB", "TimeOut", UsbTimeOut, 1, 1000},
        {"Serial", "TimeOut", SerialTimeOut, 1, 60000},
        {"Serial", "BufferSize", SerialBufferSize, 16, 65536},
        {"Dump", "FontSize", DumpFontSize, 6, 72},
    };
    for (const auto& c : cases) {
        // The section header and the key are built once per case. Each load then rewrites the file
        // with only that one key.
        const std::string head = std::string("[") + c.section + "]\r\n" + c.key + "=";
        LoadSettingsFrom(head + "2147483647\r\n");
        EXPECT_EQ(c.variable, c.high) << c.section << " " << c.key;
        LoadSettingsFrom(head + "-2147483648\r\n");
        EXPECT_EQ(c.variable, c.low) << c.section << " " << c.key;
        LoadSettingsFrom(head + "0\r\n");
        EXPECT_EQ(c.variable, c.low) << c.section << " " << c.key;
        LoadSettingsFrom(head + std::to_string(c.high) + "\r\n");
        EXPECT_EQ(c.variable, c.high) << "the window's own limit stays";
    }
    // Clamping is silent: no message box is shown for any case.
    EXPECT_TRUE(messages_.empty()) << "said nowhere";
}

// WorkParam is read as decimal, as "0x" hex, as "$" hex, or as a negative decimal taken in two's
// complement, so "-1" gives 0xFFFFFFFF. Each value must also survive a save followed by a reload.
TEST_F(Settings, EveryOptionBitSurvivesTheFile)
{
    const struct {
        const char* stored;
        uint32_t expected;
    } cases[] = {
        {"997276671", 0x3B713BFF}, {"0x3B713BFF", 0x3B713BFF}, {"$FFFFFFFF", 0xFFFFFFFF},
        {"-1", 0xFFFFFFFF},        {"-2147483648", 0x80000000}, {"0", 0},
    };
    for (const auto& c : cases) {
        LoadSettingsFrom(std::string("[Parameters]\r\nWorkParam=") + c.stored + "\r\n");
        EXPECT_EQ(WorkParam, c.expected) << c.stored;
        ASSERT_TRUE(SaveSettings());
        // The value is overwritten so the second load has to set it from the saved file.
        WorkParam = 12345;
        LoadSettings();
        EXPECT_EQ(WorkParam, c.expected) << c.stored << " after a round trip";
    }
}

// Entries are read as File1, File2 and so on by number, up to File16. Reading stops at the first
// number whose key is missing, so File1 then File3 gives only a.bin, and File3 alone gives
// nothing. An empty value is skipped without stopping the count. A key such as "Other" is ignored.
TEST_F(Settings, FilesCountDecidesHowManyAreRead)
{
    std::string twenty = "[Files]\r\n";
    for (int i = 1; i <= 20; ++i)
        twenty += "File" + std::to_string(i) + "=f" + std::to_string(i) + ".bin\r\n";
    const struct {
        const char* name;
        std::string file;
        TStringList expected;
    } cases[] = {
        {"at most 16", twenty,
         {"f1.bin", "f2.bin", "f3.bin", "f4.bin", "f5.bin", "f6.bin", "f7.bin", "f8.bin", "f9.bin", "f10.bin",
          "f11.bin", "f12.bin", "f13.bin", "f14.bin", "f15.bin", "f16.bin"}},
        {"one key reads only File1", "[Files]\r\nFile3=c.bin\r\n", {}},
        {"empty values are skipped", "[Files]\r\nFile1=a.bin\r\nFile2=\r\nFile3=c.bin\r\n", {"a.bin", "c.bin"}},
        {"numbers, not file order", "[Files]\r\nFile2=b.bin\r\nOther=x\r\nFile1=a.bin\r\n", {"a.bin", "b.bin"}},
        {"gaps lose the last entries", "[Files]\r\nFile1=a.bin\r\nFile3=c.bin\r\n", {"a.bin"}},
    };
    for (const auto& c : cases) {
        LoadSettingsFrom(c.file);
        EXPECT_EQ(RecentSourceFiles, c.expected) << c.name;
    }
}

TEST_F(Settings, FilesAreRenumberedFromOne)
{
    // The lower-case [files] section is read, since it comes first. The later [Files] section with
    // File9 is not read.
    LoadSettingsFrom("[files]\r\nFile1=a.bin\r\nFile2=\r\nFile3=c.bin\r\n[Files]\r\nFile9=old.bin\r\n");
    RecentSourceFiles.Add("d.bin");
    ASSERT_TRUE(SaveSettings());
    TIniFile ini(iniPath());
    // The empty File2 is dropped and the rest are numbered from File1 with no gaps. The entry
    // added after loading comes last.
    EXPECT_EQ(ini.ReadSectionValues("Files"), (TStringList{"File1=a.bin", "File2=c.bin", "File3=d.bin"}));
    const std::string saved = ReadFileBytes(iniPath());
    // "iles]" matches both "[files]" and "[Files]", so equal first and last positions mean the
    // saved file has a single such header.
    EXPECT_EQ(saved.find("iles]"), saved.rfind("iles]")) << "one Files section: " << saved;
    EXPECT_EQ(saved.find("old.bin"), std::string::npos) << saved;
}

// Every line of [Recent files] is taken in file order, whatever its key. Repeated keys are kept
// and the comment line is skipped. The value is split only at the first '=', so "C:\d=e.bin" keeps
// its '='.
TEST_F(Settings, RecentFilesTakeEveryLineInOrder)
{
    LoadSettingsFrom("[Recent files]\r\n0=a.bin\r\n7=b.bin\r\n0=c.bin\r\n; comment\r\nx=C:\\d=e.bin\r\n");
    EXPECT_EQ(RecentFiles, (TStringList{"a.bin", "b.bin", "c.bin", "C:\\d=e.bin"}));

    LoadSettingsFrom("[Recent files]\r\n0=a.bin\r\n7=b.bin\r\n");
    EXPECT_EQ(RecentFiles, (TStringList{"a.bin", "b.bin"}));
    ASSERT_TRUE(SaveSettings());
    const std::string saved = ReadFileBytes(iniPath());
    // On save the header is written as "[Recent Files]", keys are renumbered 0, 1, and lines end
    // in CRLF.
    EXPECT_NE(saved.find("[Recent Files]\r\n0=a.bin\r\n1=b.bin\r\n"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("Recent files"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("7=b.bin"), std::string::npos) << saved;
}

// A long list (a hand-edited or damaged file) is cut to what the File menu
// keeps when a file is added, at load and so in the file written back.
TEST_F(Settings, RecentFilesAreCutToTheMenuCountAtLoad)
{
    std::string text = "[Recent Files]\r\n";
    TStringList first;
    // Thirty entries are written, and the expected list holds only the first MaxRecentFiles of
    // them.
    for (int i = 0; i < 30; ++i) {
        const std::string file = "f" + std::to_string(i) + ".bin";
        text += std::to_string(i) + "=" + file + "\r\n";
        if (i < MaxRecentFiles)
            first.Add(file);
    }
    LoadSettingsFrom(text);
    EXPECT_EQ(RecentFiles, first);
    ASSERT_TRUE(SaveSettings());
    TIniFile ini(iniPath());
    EXPECT_EQ(ini.ReadSection("Recent Files").Count(), MaxRecentFiles);
}

// Clearing both lists and saving removes their sections entirely rather than leaving empty
// headers.
TEST_F(Settings, EmptyListsLeaveNoSection)
{
    LoadSettingsFrom("[Files]\r\nFile1=a.bin\r\n[Recent Files]\r\n0=a.bin\r\n");
    RecentSourceFiles.Clear();
    RecentFiles.Clear();
    ASSERT_TRUE(SaveSettings());
    TIniFile ini(iniPath());
    EXPECT_FALSE(ini.SectionExists("Files"));
    EXPECT_FALSE(ini.SectionExists("Recent Files"));
}

// Load a hand-edited file and save it unchanged: unknown keys, comments,
// other sections and line ends stay; every key is written, read-only keys
// keep their stored text, the written-only keys appear.
TEST_F(Settings, RoundTripKeepsTheRestOfTheFile)
{
    // The fixture is copied into the temporary folder so that saving changes only the copy.
    WriteFileBytes(iniPath(), ReadFileBytes(FixturePath("app/roundtrip.ini")));
    LoadSettings();
    EXPECT_EQ(ComName, "COM7");
    EXPECT_EQ(ConfigFile, "my.cfg");
    EXPECT_EQ(DumpViewWidth, 100);
    EXPECT_EQ(SwapBytesInWordMode, 0);
    EXPECT_EQ(DumpFontName, "Courier New");
    EXPECT_EQ(EditorMode, 0);
    // The language name is compared as raw bytes, with no conversion of its encoding.
    EXPECT_EQ(LanguageName, "Russian(\xD0\xF3\xF1\xF1\xEA\xE8\xE9)");
    EXPECT_EQ(RecentSourceFiles, (TStringList{"C:\\work\\a.bin", "C:\\work\\b.bin"}));
    EXPECT_EQ(RecentFiles, (TStringList{"x.bin", "y.bin"}));

    // Setting the read-only variable shows that its changed value is not what gets written.
    SwapBytesInWordMode = 5; // read-only: its stored text stays
    ASSERT_TRUE(SaveSettings());
    EXPECT_TRUE(messages_.empty());
    EXPECT_EQ(ReadFileBytes(iniPath()), ReadFileBytes(FixturePath("app/roundtrip-saved.ini")));

    // Saving what was just loaded changes nothing more.
    LoadSettings();
    ASSERT_TRUE(SaveSettings());
    EXPECT_EQ(ReadFileBytes(iniPath()), ReadFileBytes(FixturePath("app/roundtrip-saved.ini")));
}

TEST_F(Settings, NewFileHoldsEveryWrittenKey)
{
    LoadSettings();
    ASSERT_TRUE(SaveSettings());
    TIniFile ini(iniPath());
    // Every table key is present after saving except those flagged sfReadOnly.
    for (const TSetting& s : SettingsTable)
        EXPECT_EQ(ini.ValueExists(s.Section, s.Key), !(s.Flags & sfReadOnly)) << s.Section << " " << s.Key;
    // These keys are written as "0" and as an empty name. The default WorkParam is written in
    // decimal.
    for (const char* key : {"ChipNameFontSize", "ChipNameFontColor", "ChipNameBackColor"})
        EXPECT_EQ(ini.ReadString("Parameters", key, "-"), "0") << key;
    EXPECT_EQ(ini.ReadString("Parameters", "ChipNameFontName", "-"), "");
    EXPECT_EQ(ini.ReadString("Parameters", "WorkParam", ""), "997276671");
    EXPECT_EQ(ini.ReadString("Parameters", "SaveDirectory", ""), ProgramFolder());

    // What was written reads back as the same values.
    scrambleSettings();
    LoadSettings();
    expectDefaults();
}

TEST_F(Settings, ChangedValuesAreWrittenBack)
{
    LoadSettings();
    // Clears one option bit from the default. The negative CalcTreeLeft shows that this value is
    // not clamped.
    WorkParam = WorkParamDefault & ~wpToolBarVisible;
    LibraryFolder = "D:\\Lib\\";
    MainWindowState = 0;
    EditorMode = 0;
    CalcTreeLeft = -5;
    PrintFolder = "C:\\Print\\";
    RecentFiles = {"one.bin", "two.hex"};
    ASSERT_TRUE(SaveSettings());
    scrambleSettings();
    LoadSettings();
    EXPECT_EQ(WorkParam, WorkParamDefault & ~wpToolBarVisible);
    EXPECT_EQ(LibraryFolder, "D:\\Lib\\");
    EXPECT_EQ(MainWindowState, 0);
    EXPECT_EQ(EditorMode, 0);
    EXPECT_EQ(CalcTreeLeft, -5);
    EXPECT_EQ(PrintFolder, "C:\\Print\\");
    EXPECT_EQ(RecentFiles, (TStringList{"one.bin", "two.hex"}));
}

TEST_F(Settings, FailedWriteIsReportedAndKeepsTheOldFile)
{
    // A folder in the settings file's place: reading finds nothing, and the
    // finished temporary cannot be renamed over it.
    std::filesystem::create_directory(iniPath());
    // A directory where the file should be gives exactly one message on load, and the load still
    // completes.
    LoadSettings();
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_NE(messages_[0].text.find("TARKU.INI\" is not a regular file"), std::string::npos) << messages_[0].text;
    messages_.clear();
    EXPECT_FALSE(SaveSettings());
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].caption, "Tarku");
    EXPECT_NE(messages_[0].text.find("TARKU.INI"), std::string::npos) << messages_[0].text;
    // A failed save shows one error box captioned "Tarku" and naming the file. It leaves the
    // directory in place and leaves no ".tarku~" temporary behind.
    EXPECT_EQ(messages_[0].flags, MB_OK | MB_ICONERROR);
    EXPECT_TRUE(std::filesystem::is_directory(iniPath()));
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
        EXPECT_EQ(entry.path().string().find(".tarku~"), std::string::npos) << entry.path();

    messages_.clear();
    // A program folder that does not exist also fails the save with one message.
    SetProgramFolder(dir_.file("no such folder"));
    EXPECT_FALSE(SaveSettings());
    EXPECT_EQ(messages_.size(), 1u);
}

// Settings that cannot be written say why, as the system tells it, also
// where the program's own rule refuses the file (a read-only one, which
// permissions do not keep root from). Mended: only the name.
TEST_F(Settings, AFailedSaveTellsTheSystemsReason)
{
    // Make sets up each failure before the save and Undo removes it. FailWritesForTest returning
    // true stands for a full disk, and ReadOnlyFileError is the program's own code for a read-only
    // file.
    const struct {
        const char* Name;
        std::function<void(const std::string& folder)> Make, Undo;
        int Errno;
    } cases[] = {
        {"a full disk", [](const std::string&) { FailWritesForTest = [] { return true; }; },
         [](const std::string&) { FailWritesForTest = nullptr; }, ENOSPC},
        {"a read-only file", [](const std::string& f) { ::chmod((f + "/TARKU.INI").c_str(), 0444); },
         [](const std::string& f) { ::chmod((f + "/TARKU.INI").c_str(), 0644); }, ReadOnlyFileError},
        {"a read-only folder", [](const std::string& f) { ::chmod(f.c_str(), 0555); },
         [](const std::string& f) { ::chmod(f.c_str(), 0755); }, EACCES},
    };
    const std::string old = "[Parameters]\r\nComName=COM2\r\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        LoadSettingsFrom(old);
        messages_.clear();
        c.Make(dir_.path());
        EXPECT_FALSE(SaveSettings());
        // Undo runs before any ASSERT can end the test, so the file and folder are writable again
        // for the next case and for cleanup.
        c.Undo(dir_.path());
        ASSERT_EQ(messages_.size(), 1u);
        // The exact text is the path, a full stop, then the line that ReasonLine gives for the
        // case's error code.
        EXPECT_EQ(messages_[0].text,
                  "Can not save the settings to " + iniPath() + "." + testsupport::ReasonLine(c.Errno));
        // Whatever failed, the old file keeps its bytes.
        EXPECT_EQ(ReadFileBytes(iniPath()), old);
    }
}

// On a disk whose file entries are all taken no temporary can be made: the
// reason is the system's own.
TEST_F(Settings, ASaveOnAFullDiskTellsTheSystemsReason)
{
    // A tmpfs of 64k with 16 file entries. If it cannot be mounted, the test is skipped.
    testsupport::TSmallDisk disk(dir_.file("small"), "size=64k,nr_inodes=16");
    if (!disk.Mounted())
        GTEST_SKIP() << "no tmpfs can be mounted here; the injected failure above stands for it";
    const std::string settings = disk.Folder() + "/TARKU.INI";
    const std::string old = "[Parameters]\r\nComName=COM2\r\n";
    WriteFileBytes(settings, old);
    SetProgramFolder(disk.Folder());
    LoadSettings();
    // Taking every free entry leaves no room for the temporary that a save creates.
    ASSERT_GT(disk.TakeEveryEntry(), 0);
    EXPECT_FALSE(SaveSettings());
    SetProgramFolder(dir_.path());
    ASSERT_EQ(messages_.size(), 1u);
    // The reason is the system's own strerror(ENOSPC) text, placed after a CRLF.
    EXPECT_EQ(messages_[0].text, "Can not save the settings to " + settings + ".\r\n" + std::strerror(ENOSPC) + ".");
    EXPECT_EQ(ReadFileBytes(settings), old);
}

TEST_F(Settings, FileIsReplacedNotRewrittenInPlace)
{
    LoadSettingsFrom("[Parameters]\r\nComName=COM2\r\n");
    struct stat before {};
    ASSERT_EQ(stat(iniPath().c_str(), &before), 0);
    ASSERT_TRUE(SaveSettings());
    struct stat after {};
    ASSERT_EQ(stat(iniPath().c_str(), &after), 0);
    // A new file was renamed into place, so a crash while writing leaves the
    // old one whole.
    EXPECT_NE(before.st_ino, after.st_ino);
    // Exactly one entry remains in the folder, the settings file, so no temporary was left behind.
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir_.path()))
        ++entries;
    EXPECT_EQ(entries, 1) << "no temporary left behind";
}

TEST_F(Settings, FileNameIsFoundWhateverItsCase)
{
    // Only a lower-case file exists, and it is found under the upper-case name.
    WriteFileBytes(dir_.file("tarku.ini"), "[Parameters]\r\nComName=COM4\r\n");
    LoadSettings();
    EXPECT_EQ(ComName, "COM4");
    ASSERT_TRUE(SaveSettings());
    // The save writes back to the file that was found rather than creating an upper-case one.
    EXPECT_FALSE(std::filesystem::exists(iniPath()));
    EXPECT_NE(ReadFileBytes(dir_.file("tarku.ini")).find("WorkParam="), std::string::npos);
}

TEST_F(Settings, ReadOnlyKeysAreReadButNeverWritten)
{
    LoadSettingsFrom("[Parameters]\r\nShowCodeSize=3\r\nSwapBytesInWordMode=0\r\nCompilerLongStrings=2\r\n"
                     "[USB]\r\nBlockMode=4\r\n");
    // A stored value of 3 reads as true.
    EXPECT_TRUE(ShowCodeSize);
    EXPECT_EQ(SwapBytesInWordMode, 0);
    EXPECT_EQ(CompilerLongStrings, 2);
    EXPECT_EQ(UsbBlockModeSetting, 4);
    ShowCodeSize = false;
    SwapBytesInWordMode = 9;
    CompilerLongStrings = 9;
    UsbBlockModeSetting = 9;
    // Every read-only variable was changed, yet each stored text is written back as it was read.
    ASSERT_TRUE(SaveSettings());
    TIniFile ini(iniPath());
    EXPECT_EQ(ini.ReadString("Parameters", "ShowCodeSize", ""), "3");
    EXPECT_EQ(ini.ReadString("Parameters", "SwapBytesInWordMode", ""), "0");
    EXPECT_EQ(ini.ReadString("Parameters", "CompilerLongStrings", ""), "2");
    EXPECT_EQ(ini.ReadString("USB", "BlockMode", ""), "4");
}

// A line break inside a value would split it into lines of their own, which
// could read as keys.
TEST_F(Settings, ValuesWithLineBreaksAreNotWritten)
{
    LoadSettingsFrom("[Parameters]\r\nXorFileName=old.bin\r\n");
    // The embedded "WorkParam=0" line would change WorkParam if it were written as its own line.
    XorFileName = "x.bin\n[Parameters]\nWorkParam=0";
    LastCalc = "a\rb";
    RecentFiles = {"a.bin", "evil\r\n5=b.bin", "c.bin"};
    RecentSourceFiles = {"bad\nname", "d.bin"};
    ASSERT_TRUE(SaveSettings());
    scrambleSettings();
    LoadSettings();
    // A value holding a line break leaves that key's stored text unchanged. XorFileName keeps
    // "old.bin", and LastCalc, which had nothing stored, reads back empty.
    EXPECT_EQ(XorFileName, "old.bin");
    EXPECT_EQ(LastCalc, "");
    EXPECT_EQ(WorkParam, WorkParamDefault);
    // Only the list entries that hold a break are dropped; the others keep their order.
    EXPECT_EQ(RecentFiles, (TStringList{"a.bin", "c.bin"}));
    EXPECT_EQ(RecentSourceFiles, (TStringList{"d.bin"}));
}

// A settings file read at its very bound would outgrow it at the save: the
// save is refused and says so, the file stays as it was, and the next start
// still reads it instead of running on defaults.
TEST_F(Settings, ASaveThatWouldOutgrowTheReadBoundKeepsTheFile)
{
    const std::string head = "[Parameters]\r\nComName=COM2\r\n;";
    // The file is the header, then 'x' padding, then CRLF. The 2 subtracted is the CRLF, so the
    // total is exactly MaxTextFileSize.
    const std::string full = head + std::string(MaxTextFileSize - head.size() - 2, 'x') + "\r\n";
    ASSERT_EQ(full.size(), MaxTextFileSize);
    LoadSettingsFrom(full);
    // gtest builds the streamed message only when the check fails, so messages_[0] is read only
    // when a message exists.
    EXPECT_TRUE(messages_.empty()) << messages_[0].text;
    EXPECT_EQ(ComName, "COM2");
    struct stat before {};
    ASSERT_EQ(stat(iniPath().c_str(), &before), 0);

    // Writing every key would make the file larger than the bound, so the save is refused.
    EXPECT_FALSE(SaveSettings());
    ASSERT_EQ(messages_.size(), 1u);
    const std::string& told = messages_[0].text;
    EXPECT_NE(told.find(iniPath()), std::string::npos) << told;
    EXPECT_NE(told.find("more than the " + std::to_string(MaxTextFileSize) + " bytes"), std::string::npos) << told;
    EXPECT_NE(told.find("kept as it was"), std::string::npos) << told;
    struct stat after {};
    ASSERT_EQ(stat(iniPath().c_str(), &after), 0);
    // The same inode and the same bytes show the file was neither replaced nor rewritten.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_TRUE(ReadFileBytes(iniPath()) == full) << "the settings file was changed";

    messages_.clear();
    scrambleSettings();
    // The untouched file still loads at its bound, so ComName is COM2 again rather than a default.
    LoadSettings();
    EXPECT_TRUE(messages_.empty()) << messages_[0].text;
    EXPECT_EQ(ComName, "COM2");
}
