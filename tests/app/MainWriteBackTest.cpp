// The main window's module defaults: the parameter controls' values and the
// supply voltage written into the module file, each into its own
// declaration, and nothing else of the file touched.
#include "app/ChipSelWriteBack.h"
#include "RefusedPlaces.h"
#include "app/MainWriteBack.h"

#include "app/ChipSel.h"
#include "app/MainModule.h"
#include "engine/Global.h"
#include "engine/Modules.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/SysUtils.h"

#include "AppStateGuard.h"
#include "AtOpen.h"
#include "FixedMetrics.h"
#include "TestSupport.h"
#include "UnprivilegedUser.h"
#include "WalkedElsewhere.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <vector>

using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

namespace {

using K = TParamKind;

TControlState Control(K kind, const char* name, uint32_t tag)
{
    TControlState c;
    c.Kind = kind;
    c.Name = name;
    c.Tag = tag;
    return c;
}
TControlState Check(const char* name, bool checked) { return Control(K::CheckBox, name, checked ? 1u : 0u); }
TControlState Combo(const char* name, int index) { return Control(K::ComboBox, name, 0x10000000u | unsigned(index)); }
TControlState Digit(const char* name, uint32_t value) { return Control(K::Digit, name, 0x30000000u | value); }

// A program folder of its own with a scripts folder, and the message boxes
// collected.
class MainWriteBack : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedFolder_ = ProgramFolder();
        SetProgramFolder(dir_.path());
        std::filesystem::create_directories(dir_.file("scripts"));
        previousHandler_ = SetMessageBoxHandler([this](const std::string& text, const std::string&, unsigned) {
            messages_.push_back(text);
            return IDOK;
        });
    }
    void TearDown() override
    {
        SetMessageBoxHandler(previousHandler_);
        SetProgramFolder(savedFolder_);
    }
    std::string Put(const std::string& bytes)
    {
        WriteFileBytes(dir_.file("scripts/m.chl"), bytes);
        return ScriptsFolder() + "\\m.chl";
    }
    std::string Read() { return ReadFileBytes(dir_.file("scripts/m.chl")); }

    testsupport::TAppStateGuard state_;
    TempDir dir_;
    std::string savedFolder_;
    MessageBoxHandler previousHandler_;
    std::vector<std::string> messages_;
};

TModuleInfo Parse(const std::string& bytes)
{
    TModuleInfo module;
    module.LoadFromText(bytes, "m.chl");
    return module;
}

const std::string Head = "// voltage: see the data sheet\r\n[DESCRIPTION]\r\n"
                         "INFO = \"Voltage 5.0 V only\";\r\nVOLTAGE = 5.0;\r\n";

struct Case {
    const char* Name;
    std::string Before;
    std::vector<TControlState> Controls;
    std::string VoltageItem; // of the voltage box; empty: none selected
    std::string After;
    // The module reader's view: the interface entries that change (old, new)
    // and the voltage read back.
    std::vector<std::pair<std::string, std::string>> Changed;
    std::string Voltage;
    const char* Added = nullptr; // a value the declaration lacked
};

// The interface entries that differ between two reads, as (old, new); an
// entry `added` that only the second holds is taken out first.
std::vector<std::pair<std::string, std::string>> Differences(const TStringList& before, TStringList after,
                                                             const char* added)
{
    if (added) {
        for (int i = 0; i < after.Count(); ++i)
            if (i >= before.Count() || before[i] != after[i]) {
                EXPECT_EQ(after[i], added);
                after.Delete(i);
                break;
            }
    }
    std::vector<std::pair<std::string, std::string>> changed;
    EXPECT_EQ(before.Count(), after.Count());
    for (int i = 0; i < std::min(before.Count(), after.Count()); ++i)
        if (before[i] != after[i])
            changed.push_back({before[i], after[i]});
    return changed;
}

TEST_F(MainWriteBack, OnlyTheNamedDeclarationsValueChanges)
{
    const std::vector<Case> cases = {
        {"CB1 beside CB10",
         Head + "[INTERFACE]\r\nCHECKBOX(CB10, \"Erase all\", 10, 20, 0);\r\nCHECKBOX(CB1, Erase, 10, 40, 0);\r\n",
         {Check("CB10", false), Check("CB1", true)}, "5.0 V",
         Head + "[INTERFACE]\r\nCHECKBOX(CB10, \"Erase all\", 10, 20, 0);\r\nCHECKBOX(CB1, Erase, 10, 40, 1);\r\n",
         {{"0", "1"}}, "5.0"},
        {"a one-letter name among keywords and captions",
         Head + "[INTERFACE]\r\nCHECKBOX(Ex, E, 1, 2, 0);\r\nCOMBOBOX(E, \"Erase mode E\", 10, 20, 120, E, Fast, 0);\r\n",
         {Check("Ex", false), Combo("E", 1)}, "",
         Head + "[INTERFACE]\r\nCHECKBOX(Ex, E, 1, 2, 0);\r\nCOMBOBOX(E, \"Erase mode E\", 10, 20, 120, E, Fast, 1);\r\n",
         {{"0", "1"}}, "5.0"},
        {"a caption holding another control's name",
         Head + "[INTERFACE]\r\nCHECKBOX(Speed, \"Mode; (Speed)\", 1, 2, 0);\r\nCHECKBOX(Mode, Speed, 1, 22, 0);\r\n",
         {Check("Speed", false), Check("Mode", true)}, "",
         Head + "[INTERFACE]\r\nCHECKBOX(Speed, \"Mode; (Speed)\", 1, 2, 0);\r\nCHECKBOX(Mode, Speed, 1, 22, 1);\r\n",
         {{"0", "1"}}, "5.0"},
        {"a declaration over two lines",
         Head + "[INTERFACE]\r\nCHECKBOX(CB1, Erase,\r\n    10, 20, 0);   // erase first\r\n",
         {Check("CB1", true)}, "",
         Head + "[INTERFACE]\r\nCHECKBOX(CB1, Erase,\r\n    10, 20, 1);   // erase first\r\n", {{"0", "1"}}, "5.0"},
        {"a DIGIT above 65535 keeps its hexadecimal notation",
         Head + "[INTERFACE]\r\nDIGIT(Addr, Start, 10, 20, 0x00010000);\r\nDIGIT(N, Count, 10, 40, 70000);\r\n",
         {Digit("Addr", 0x123456), Digit("N", 100000)}, "",
         Head + "[INTERFACE]\r\nDIGIT(Addr, Start, 10, 20, 0x00123456);\r\nDIGIT(N, Count, 10, 40, 100000);\r\n",
         {{"0x00010000", "0x00123456"}, {"70000", "100000"}}, "5.0"},
        {"lower-case hex stays lower-case",
         Head + "[INTERFACE]\r\nDIGIT(K, Key, 1, 2, 0x1f);\r\n", {Digit("K", 0xAB)}, "",
         Head + "[INTERFACE]\r\nDIGIT(K, Key, 1, 2, 0xab);\r\n", {{"0x1f", "0xab"}}, "5.0"},
        {"comments holding \"voltage\" stay, the statement changes",
         Head + "[INTERFACE]\r\nCHECKBOX(CB1, \"Voltage check\", 1, 2, 1);\r\n", {Check("CB1", true)}, "3.3 V",
         "// voltage: see the data sheet\r\n[DESCRIPTION]\r\nINFO = \"Voltage 5.0 V only\";\r\nVOLTAGE = 3.3;\r\n"
         "[INTERFACE]\r\nCHECKBOX(CB1, \"Voltage check\", 1, 2, 1);\r\n",
         {}, "3.3"},
        {"a check box without its value gets one",
         Head + "[INTERFACE]\r\nCHECKBOX(CB1, Erase, 10, 20);\r\n", {Check("CB1", true)}, "",
         Head + "[INTERFACE]\r\nCHECKBOX(CB1, Erase, 10, 20, 1);\r\n", {}, "5.0", "1"},
        {"the k-th control of a name takes the k-th declaration",
         Head + "[INTERFACE]\r\nCHECKBOX(X, A, 1, 2, 0);\r\nCHECKBOX(X, B, 1, 22, 0);\r\n",
         {Check("X", false), Check("X", true)}, "",
         Head + "[INTERFACE]\r\nCHECKBOX(X, A, 1, 2, 0);\r\nCHECKBOX(X, B, 1, 22, 1);\r\n", {{"0", "1"}}, "5.0"},
        {"the section the loader used, not an earlier [INTERFACE WINDOW]",
         Head + "[INTERFACE WINDOW]\r\nCHECKBOX(CB1, Erase, 1, 2, 0);\r\n[INTERFACE]\r\nCHECKBOX(CB1, Erase, 1, 2, 0);\r\n",
         {Check("CB1", true)}, "",
         Head + "[INTERFACE WINDOW]\r\nCHECKBOX(CB1, Erase, 1, 2, 0);\r\n[INTERFACE]\r\nCHECKBOX(CB1, Erase, 1, 2, 1);\r\n",
         {{"0", "1"}}, "5.0"},
        {"values read back unchanged leave the file as it was",
         Head + "[interface window]\r\nCHECKBOX(CB1, Erase, 1, 2, yes);\r\nCOMBOBOX(M, Mode, 1, 22, 90, A, B, 7);\r\n"
                "DIGIT(D, Delay, 1, 44, 0X10);\r\nHEXEDIT(H, Key, 1, 66, 4);\r\nBUTTON(GO, Go, 1, 88, 50, 20);\r\n",
         {Check("CB1", false), Combo("M", 1), Digit("D", 16), Control(K::HexEdit, "H", 0x20000004u),
          Control(K::Button, "btGO", 0)},
         "5.0 V",
         Head + "[interface window]\r\nCHECKBOX(CB1, Erase, 1, 2, yes);\r\nCOMBOBOX(M, Mode, 1, 22, 90, A, B, 7);\r\n"
                "DIGIT(D, Delay, 1, 44, 0X10);\r\nHEXEDIT(H, Key, 1, 66, 4);\r\nBUTTON(GO, Go, 1, 88, 50, 20);\r\n",
         {}, "5.0"},
        {"LF line ends and a last line without one are kept",
         "[DESCRIPTION]\nVOLTAGE = 5.0;\n[INTERFACE]\nCOMBOBOX(M, Mode, 1, 2, 90, A, B, C, \"0\");",
         {Combo("M", 2)}, "4.6 V",
         "[DESCRIPTION]\nVOLTAGE = 4.6;\n[INTERFACE]\nCOMBOBOX(M, Mode, 1, 2, 90, A, B, C, 2);", {{"0", "2"}}, "4.6"},
    };
    for (const Case& c : cases) {
        messages_.clear();
        const std::string file = Put(c.Before);
        TModuleDefaults defaults;
        defaults.Voltage = ModuleVoltageOfItem(c.VoltageItem);
        defaults.Controls = c.Controls;
        EXPECT_TRUE(WriteModuleDefaults(file, defaults)) << c.Name;
        EXPECT_TRUE(messages_.empty()) << c.Name;
        EXPECT_EQ(Read(), c.After) << c.Name;

        // The module reader sees exactly the intended values changed.
        const TModuleInfo before = Parse(c.Before);
        const TModuleInfo after = Parse(Read());
        EXPECT_EQ(after.Voltage, c.Voltage) << c.Name;
        EXPECT_TRUE(after.Warnings.Empty()) << c.Name << ": " << after.Warnings.Text();
        EXPECT_EQ(Differences(before.Interface, after.Interface, c.Added), c.Changed) << c.Name;
    }
}

// A module of many controls: each control finds its declaration through an
// index, in the write-back and in the reload that checks it, so the time
// grows with the number of controls, not with its square.
TEST_F(MainWriteBack, AModuleOfManyControlsIsWrittenBackInLinearTime)
{
    constexpr int Controls = 140000;
    std::string interface = Head + "[INTERFACE]\r\n";
    std::vector<TControlState> controls;
    for (int i = 0; i < Controls; ++i) {
        const std::string name = "C" + std::to_string(i);
        interface += "CHECKBOX(" + name + ",E,1,2,0);\r\n";
        controls.push_back(Check(name.c_str(), true));
    }
    ASSERT_LE(interface.size(), MaxTextFileSize);
    const std::string file = Put(interface);
    const auto work = [&] {
        TModuleDefaults defaults;
        defaults.Controls = controls;
        if (!WriteModuleDefaults(file, defaults))
            return false;
        const std::string after = Read();
        return after.find(",0);") == std::string::npos && after.find(",1);") != std::string::npos &&
               messages_.empty();
    };
    EXPECT_EQ(testsupport::WithinCeiling({.Seconds = 120, .MemoryBytes = 0},
                                          [&] { return std::string(work() ? "right" : "wrong"); }),
              "right");
}

TEST_F(MainWriteBack, RefusesWithoutTheInterfaceSectionAndSaysWhy)
{
    struct Refusal {
        const char* Name;
        std::string Bytes;
        const char* Why;
    };
    const std::vector<Refusal> cases = {
        {"no interface section: not even the voltage", "[DESCRIPTION]\r\nVOLTAGE = 5.0; // VOLTAGE\r\n",
         "[INTERFACE]"},
        {"the interface after [HOST] is no section of the description",
         "[DESCRIPTION]\r\nVOLTAGE = 5.0;\r\n[HOST]\r\n[INTERFACE]\r\nCHECKBOX(CB1, E, 1, 2, 0);\r\n", "[INTERFACE]"},
    };
    for (const Refusal& c : cases) {
        messages_.clear();
        const std::string file = Put(c.Bytes);
        EXPECT_FALSE(WriteModuleDefaults(file, TModuleDefaults{"3.3", std::nullopt, {{Check("CB1", true)}}}))
            << c.Name;
        EXPECT_EQ(Read(), c.Bytes) << c.Name;
        ASSERT_EQ(messages_.size(), 1u) << c.Name;
        EXPECT_NE(messages_[0].find(c.Why), std::string::npos) << messages_[0];
    }
}

TEST_F(MainWriteBack, AFailedSaveIsReportedAndTheFileStays)
{
    const std::string bytes = "[INTERFACE]\r\nCHECKBOX(CB1, E, 1, 2, 0);\r\n";
    const std::string file = Put(bytes);
    // A disk that fills up under the write.
    FailWritesForTest = [] { return true; };
    EXPECT_FALSE(WriteModuleDefaults(file, TModuleDefaults{"", std::nullopt, {{Check("CB1", true)}}}));
    FailWritesForTest = nullptr;
    EXPECT_EQ(Read(), bytes);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_NE(messages_[0].find("cannot be written"), std::string::npos) << messages_[0];
}

// A module file that cannot be written says why after its name, as the
// system does: a scripts folder the user may not write (also for root,
// whom the safe writer's own rule refuses), a read-only module file, a full
// disk. Mended: only that the file cannot be written was told.
TEST_F(MainWriteBack, AFileThatCannotBeWrittenSaysWhy)
{
    ASSERT_EQ(::chmod(dir_.path().c_str(), 0755), 0);
    const std::string bytes = "[INTERFACE]\r\nCHECKBOX(CB1, E, 1, 2, 0);\r\n";
    const std::string scripts = dir_.file("scripts");
    const std::string module = scripts + "/m.chl";
    const struct {
        const char* Name;
        const char* ReadOnly; // made mode 0555
        bool FullDisk;
        bool PermissionsBind;
        int Errno;
    } cases[] = {
        {"a scripts folder the user may not write", "scripts", false, true, EACCES},
        {"a read-only scripts folder, for root", "scripts", false, false, EACCES},
        {"a read-only module file", "scripts/m.chl", false, false, ReadOnlyFileError},
        {"a full disk", nullptr, true, false, ENOSPC},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string file = Put(bytes);
        // Only the folder refuses the user whom permissions bind, whoever
        // made the module.
        if (c.PermissionsBind)
            ::chmod(module.c_str(), 0666);
        if (c.ReadOnly)
            ::chmod(dir_.file(c.ReadOnly).c_str(), 0555);
        const auto save = [&] {
            messages_.clear();
            if (c.FullDisk)
                FailWritesForTest = [] { return true; };
            const bool saved = WriteModuleDefaults(file, TModuleDefaults{"", std::nullopt, {{Check("CB1", true)}}});
            FailWritesForTest = nullptr;
            return saved ? std::string("saved") : messages_.size() == 1 ? messages_[0] : "no single message";
        };
        const std::string told = c.PermissionsBind ? testsupport::AsUnprivilegedUser(save) : save();
        ::chmod(scripts.c_str(), 0755);
        ::chmod(module.c_str(), 0644);
        EXPECT_EQ(told, "The defaults were not saved: the file cannot be written; it was left as it was.\n" + file +
                            testsupport::ReasonLine(c.Errno));
        EXPECT_EQ(Read(), bytes);
    }
}

// A malformed module the fuzz target found, with its interface header on
// the line of a VOLTAGE statement that has no ";". No mention of a header
// is removed, so a second write-back of the same values finds the sections
// where the first did and changes nothing.
TEST_F(MainWriteBack, NoSectionHeaderIsLostAndASecondWriteBackChangesNothing)
{
    const std::string found = ReadFileBytes(testsupport::FixturePath("app/writeback-malformed.chl"));
    ASSERT_FALSE(found.empty());
    const TModuleDefaults defaults{"3.3", std::nullopt, std::vector<TControlState>{Check("FLAG", false)}};
    const std::string file = Put(found);
    ASSERT_TRUE(WriteModuleDefaults(file, defaults)) << (messages_.empty() ? "" : messages_[0]);
    const std::string once = Read();
    EXPECT_NE(once.find("Voltage = 3.3;  [INTERFACE WINDOW]\n"), std::string::npos);
    ASSERT_TRUE(WriteModuleDefaults(file, defaults)) << (messages_.empty() ? "" : messages_[0]);
    EXPECT_EQ(Read(), once);
}

// What the loader reads of a module but for what a write-back stores: the
// voltage, the pin test and the controls' values.
std::string OtherDeclarations(const TModuleInfo& m)
{
    std::string text = m.Locations.Text() + "|" + m.Info.Text() + "|" + m.Buffer1Name + IntToStr(m.Buffer1Size) + "|" +
                       m.Buffer2Name + IntToStr(m.Buffer2Size) + "|" + m.Picture + "|" + IntToStr(m.VccMask) + "," +
                       IntToStr(m.GndMask) + "|" + m.UserWindow.Text() + "|";
    for (int i = 1; i <= m.MenuCount; ++i)
        text += m.Menu[static_cast<size_t>(i)].Text() + "|";
    for (const TParameterControl& c : PlanModule(m, WorkParamDefault, TFixedMetrics()).Controls)
        text += IntToStr(static_cast<int>(c.Kind)) + c.Name + "|";
    return text;
}

// Module texts that a write-back could add to unseen (a list, string or
// control left open, headers sharing a line, a statement that ends the
// description early) and ordinary ones, saved from the chip selection
// (voltage and pin test) and from the main window (voltage and a check
// box). A save reported done reloads with what was saved and every other
// declaration as it was, and the same save again changes no byte; a save
// refused leaves the file byte for byte and tells why.
TEST_F(MainWriteBack, ASaveReloadsAsSavedOrIsRefusedAndTold)
{
    const std::string interface = "[INTERFACE]\r\nCHECKBOX(CB1, Erase, 10, 20, 0);\r\n";
    const std::string malformed = ReadFileBytes(testsupport::FixturePath("app/writeback-malformed.chl"));
    ASSERT_FALSE(malformed.empty());
    struct Row {
        const char* Name;
        std::string Bytes;
        bool SavedFromChipSelection;
        bool SavedFromMainWindow;
        const char* Why = ""; // in the message of a refusal
    };
    const std::vector<Row> rows = {
        {"an ordinary module",
         "[DESCRIPTION]\r\nINFO = \"24C02\";\r\nVOLTAGE = 5.0;\r\nPINTEST = 11111111;\r\n" + interface, true, true},
        {"statements to add", "[DESCRIPTION]\r\nLOCATION = A\\B;\r\nINFO = a, b;\r\n" + interface, true, true},
        {"a list over two lines", "[DESCRIPTION]\r\nINFO = \"first line\",\r\n  \"second line\";\r\n" + interface, true,
         true},
        {"LF line ends", "[DESCRIPTION]\nPICTURE = a.bmp;\n[INTERFACE]\nCHECKBOX(CB1, Erase, 10, 20, 0);\n", true,
         true},
        {"an open list at the end", interface + "[DESCRIPTION]\r\nINFO = \"first line\",\r\n", false, false,
         "line 4 goes on past the end"},
        {"an open list at the end without a line end", interface + "[DESCRIPTION]\r\nINFO = \"first line\",", false,
         false, "line 4 goes on past the end"},
        {"an open location list at the end", interface + "[DESCRIPTION]\r\nLOCATION = A\\B,\r\n", false, false,
         "line 4 goes on past the end"},
        {"an open menu entry at the end", "[DESCRIPTION]\r\n" + interface + "[MENU]\r\nREAD = Read,\r\n", false, false,
         "line 5 goes on past the end"},
        {"an open string", "[DESCRIPTION]\r\nINFO = \"first line;\r\n" + interface, true, true},
        {"an open string at the end", interface + "[DESCRIPTION]\r\nINFO = \"first line", true, true},
        {"an open control at the end",
         "[DESCRIPTION]\r\nVOLTAGE = 5.0;\r\n[INTERFACE]\r\nCHECKBOX(CB1, \"Erase, 1, 2);", false, false,
         "line 4 goes on past the end"},
        {"a section header with no line break", "[DESCRIPTION][INTERFACE]\r\nCHECKBOX(CB1, Erase, 10, 20, 0);\r\n",
         true, true},
        {"the description's header last, with no line break", interface + "[DESCRIPTION]", true, true},
        {"two headers on a line and an open list (a fuzz find)", "[DESCRIPTION][INTERFACE]\nINFO=2\", ", false, false,
         "line 2 goes on past the end"},
        {"a statement without \";\" ends the description before the voltage",
         "[DESCRIPTION]\r\nVCC = 3\r\nPICTURE = a.bmp;\r\n" + interface, false, false, "voltage or pin test"},
        {"a check box value holding a header",
         "[INTERFACE]\r\nCHECKBOX(CB1, E, 1, 2, 0[DESCRIPTION]);\r\nVOLTAGE = 5.0;\r\n", true, false, "value back"},
        {"a control running on over the description's end (a fuzz find)", malformed, false, true, "other declarations"},
    };
    const struct {
        const char* Name;
        TModuleDefaults Defaults;
        bool Row::*Saved;
    } saves[] = {
        {"chip selection", {"3.3", uint8_t(0x3B), std::nullopt}, &Row::SavedFromChipSelection},
        {"main window",
         {"3.3", std::nullopt, std::vector<TControlState>{Check("CB1", true)}},
         &Row::SavedFromMainWindow},
    };
    for (const Row& row : rows) {
        for (const auto& save : saves) {
            const std::string name = std::string(row.Name) + ", from the " + save.Name;
            const std::string file = Put(row.Bytes);
            messages_.clear();
            const bool saved = WriteModuleDefaults(file, save.Defaults);
            EXPECT_EQ(saved, row.*save.Saved) << name << ": " << (messages_.empty() ? "" : messages_[0]);
            if (!saved) {
                EXPECT_EQ(Read(), row.Bytes) << name;
                ASSERT_EQ(messages_.size(), 1u) << name;
                EXPECT_NE(messages_[0].find("not saved"), std::string::npos) << name << ": " << messages_[0];
                EXPECT_NE(messages_[0].find(row.Why), std::string::npos) << name << ": " << messages_[0];
                continue;
            }
            EXPECT_TRUE(messages_.empty()) << name << ": " << messages_[0];
            const std::string once = Read();
            const TModuleInfo before = Parse(row.Bytes);
            const TModuleInfo after = Parse(once);
            EXPECT_EQ(after.Voltage, "3.3") << name;
            if (save.Defaults.PinTestMask)
                EXPECT_EQ(after.PinTestMask, 0x3B) << name;
            else
                EXPECT_EQ(after.PinTestMask, before.PinTestMask) << name;
            for (const TParameterControl& c : PlanModule(after, WorkParamDefault, TFixedMetrics()).Controls)
                if (c.Name == "CB1")
                    EXPECT_EQ(c.Checked, save.Defaults.Controls.has_value()) << name;
            EXPECT_EQ(OtherDeclarations(after), OtherDeclarations(before)) << name;
            EXPECT_TRUE(WriteModuleDefaults(file, save.Defaults)) << name;
            EXPECT_EQ(Read(), once) << name;
        }
    }
}

// Another program that writes the module at the moment of the save: what
// the file holds afterwards is not what was saved, and the user is told.
TEST_F(MainWriteBack, AFileThatDoesNotReadBackAsWrittenIsTold)
{
    const std::string file = Put("[DESCRIPTION]\r\nVOLTAGE = 5.0;\r\n");
    static std::string scripts;
    scripts = dir_.file("scripts");
    // Before each step of the save, every other file of the folder (the
    // save's temporary) gets the other program's text.
    FileCallForTest = [] {
        for (const auto& entry : std::filesystem::directory_iterator(scripts))
            if (entry.path().filename() != "m.chl")
                WriteFileBytes(entry.path().string(), "written by another program\r\n");
    };
    const bool saved = WriteModuleDefaults(file, "3.3", 0xFF);
    FileCallForTest = nullptr;
    EXPECT_FALSE(saved);
    EXPECT_EQ(Read(), "written by another program\r\n");
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_NE(messages_[0].find("does not read back as written"), std::string::npos) << messages_[0];
}

// A scripts folder that all users share: a module name that is another
// user's link to a module of the user's is not written through (the
// write-back follows links itself, past the writer's own check of them); the
// user's own link is, as anywhere else.
TEST_F(MainWriteBack, AnotherUsersLinkInASharedScriptsFolderIsNotWrittenThrough)
{
    const std::string scripts = dir_.file("scripts");
    ::chmod(dir_.path().c_str(), 0755);
    ::chmod(scripts.c_str(), 01777);
    const std::string module = "[DESCRIPTION]\r\nVOLTAGE = 5.0;\r\n";
    WriteFileBytes(dir_.file("scripts/own.chl"), module);
    if (!testsupport::LinkAsAnotherUser(scripts + "/own.chl", scripts + "/planted.chl"))
        GTEST_SKIP() << "another user's links are planted only when the tests run as root";
    EXPECT_FALSE(WriteModuleDefaults(ScriptsFolder() + "\\planted.chl", "3.3", 0xFF));
    EXPECT_EQ(ReadFileBytes(dir_.file("scripts/own.chl")), module);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_NE(messages_[0].find("\"" + scripts + "/planted.chl\" is a link to \"" + scripts + "/own.chl\""),
              std::string::npos)
        << messages_[0];

    std::filesystem::create_symlink(scripts + "/own.chl", scripts + "/mine.chl");
    EXPECT_TRUE(WriteModuleDefaults(ScriptsFolder() + "\\mine.chl", "3.3", 0xFF));
    EXPECT_NE(ReadFileBytes(dir_.file("scripts/own.chl")).find("VOLTAGE = 3.3;"), std::string::npos);
}

// The same folder, where another user swaps the name for a link to a
// module of the user's, or for a file of his own, at the moment the
// write-back opens what the name led to: the file judged is the one read
// and the only one written, so no other file changes and the save is not
// reported done.
TEST_F(MainWriteBack, ANameSwappedWhenTheModuleIsOpenedWritesNoOtherFile)
{
    const std::string scripts = dir_.file("scripts");
    ::chmod(dir_.path().c_str(), 0755);
    ::chmod(scripts.c_str(), 01777);
    const std::string module = "[DESCRIPTION]\r\nVOLTAGE = 5.0;\r\n";
    const std::string theirs = "[DESCRIPTION]\r\nVOLTAGE = 2.8;\r\n";
    const std::string other = scripts + "/other.chl", planted = scripts + "/planted.chl";
    const std::string link = scripts + "/their-link", own = scripts + "/their-own", second = scripts + "/their-second";
    struct TSwap {
        const char* Name;
        // What the name holds when the write-back looks, and what takes its
        // place when the file that leads to is opened.
        std::string Before, After;
    };
    for (const TSwap& swap : {TSwap{"a link, then a file of theirs", link, own},
                              TSwap{"a file of theirs, then a link", own, link},
                              TSwap{"a file of theirs, then another", own, second}}) {
        WriteFileBytes(other, module);
        // All made by the other user: the link to the user's module and two
        // modules of his own; one is moved over the name, another at the
        // open.
        if (!testsupport::LinkAsAnotherUser(other, link))
            GTEST_SKIP() << "another user's links are planted only when the tests run as root";
        ASSERT_EQ(testsupport::AsUnprivilegedUser([&] {
                      WriteFileBytes(own, module);
                      WriteFileBytes(second, theirs);
                      return std::string("made");
                  }),
                  "made");
        ASSERT_EQ(::rename(swap.Before.c_str(), planted.c_str()), 0) << swap.Name;
        const std::string after = swap.After, afterBytes = ReadFileBytes(after);
        // The file the name leads to when the write-back looks.
        const std::string watched = swap.Before == link ? other : planted;
        testsupport::TAtOpen atOpen(watched, [after, planted] { ::rename(after.c_str(), planted.c_str()); });
        if (!atOpen.Armed())
            GTEST_SKIP() << "the kernel holds opens for a test only when the tests run as root";
        messages_.clear();
        EXPECT_FALSE(WriteModuleDefaults(ScriptsFolder() + "\\planted.chl", "3.3", 0xFF)) << swap.Name;
        EXPECT_EQ(ReadFileBytes(other), module) << swap.Name;
        if (atOpen.Acted())
            EXPECT_EQ(ReadFileBytes(planted), afterBytes) << swap.Name;
        EXPECT_EQ(messages_.size(), 1u) << swap.Name;
        for (const std::string& name : {planted, link, own, second})
            ::unlink(name.c_str());
    }
}

// Two module folders of another user in a shared scripts folder, exchanged
// (no link at all) by him at the moment the write-back opens the module:
// the defaults go into the module that was read, in the folder its walk
// held, and the other folder's module keeps its text.
TEST_F(MainWriteBack, ModuleFoldersExchangedWhenTheModuleIsOpenedLeaveTheOtherModuleAlone)
{
    const std::string scripts = dir_.file("scripts");
    ::chmod(dir_.path().c_str(), 0755);
    ::chmod(scripts.c_str(), 01777);
    const std::string read = "[DESCRIPTION]\r\nVOLTAGE = 5.0;\r\n", other = "[DESCRIPTION]\r\nVOLTAGE = 2.8;\r\n";
    const std::string a = scripts + "/a", b = scripts + "/b";
    ASSERT_EQ(testsupport::AsUnprivilegedUser([&] {
                  if (::mkdir(a.c_str(), 0755) != 0 || ::mkdir(b.c_str(), 0755) != 0)
                      return std::string("no folders");
                  WriteFileBytes(a + "/m.chl", read);
                  WriteFileBytes(b + "/m.chl", other);
                  return std::string("made");
              }),
              "made");
    testsupport::TAtOpen atOpen(a + "/m.chl", [a, b] {
        testsupport::AsUnprivilegedUser([&] {
            return std::to_string(::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE));
        });
    });
    if (!atOpen.Armed())
        GTEST_SKIP() << "the kernel holds opens for a test only when the tests run as root";
    const bool saved = WriteModuleDefaults(ScriptsFolder() + "\\a\\m.chl", "3.3", 0xFF);
    ASSERT_TRUE(atOpen.Acted());
    EXPECT_TRUE(saved);
    EXPECT_EQ(ReadFileBytes(a + "/m.chl"), other);
    EXPECT_EQ(ReadFileBytes(b + "/m.chl"), "[DESCRIPTION]\r\nVOLTAGE = 3.3;\r\nPINTEST = 11111111;\r\n");
    EXPECT_EQ(messages_, std::vector<std::string>{});
}

// Once the module is opened, its folder is exchanged with another and its
// name given to a link to the other folder's module; once the writer has
// walked through that link, the module is put back. The check before the
// rename is made where the writer would rename: the other module is left
// alone.
TEST_F(MainWriteBack, AModulePutBackAfterTheWriterWalkedElsewhereIsNotWrittenElsewhere)
{
    const std::string scripts = dir_.file("scripts");
    const std::string read = "[DESCRIPTION]\r\nVOLTAGE = 5.0;\r\n", other = "[DESCRIPTION]\r\nVOLTAGE = 2.8;\r\n";
    std::filesystem::create_directories(scripts + "/a");
    std::filesystem::create_directories(scripts + "/b");
    WriteFileBytes(scripts + "/a/m.chl", read);
    WriteFileBytes(scripts + "/b/m.chl", other);
    bool saved = false;
    {
        testsupport::TWalkedElsewhere swap(scripts + "/a", scripts + "/b", "m.chl");
        if (!swap.Armed())
            GTEST_SKIP() << "the kernel holds opens for a test only when the tests run as root";
        saved = WriteModuleDefaults(ScriptsFolder() + "\\a\\m.chl", "3.3", 0xFF);
        ASSERT_TRUE(swap.PutBack());
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(ReadFileBytes(scripts + "/a/m.chl"), other);
    EXPECT_EQ(ReadFileBytes(scripts + "/b/m.chl"), read);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_NE(messages_[0].find("replaced while it was saved"), std::string::npos) << messages_[0];
}

TEST(ModuleVoltageOfItem, TheVoltageBoxItemsToModuleVoltages)
{
    const std::pair<const char*, const char*> cases[] = {
        {"5.0 V", "5.0"}, {"2.8 V", "2.8"}, {"4.6 V", "4.6"}, {"4.5 V", ""}, {"", ""}, {"3.3", "3.3"}, {"V", ""},
    };
    for (auto [item, voltage] : cases)
        EXPECT_EQ(ModuleVoltageOfItem(item), voltage) << item;
}

} // namespace
