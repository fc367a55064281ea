// The calculator panel with the real program: the index made at start-up,
// choosing folders and calculators, descriptions saved into the script,
// calculators opened in the panel or in their own window, Apply, the
// picture viewer, and the index refresh with its sort-mode question.
#include "AppStateGuard.h"
#include "Screenshot.h"
#include "TestSupport.h"
#include "ModalAnswer.h"
#include "app/forms/Main.h"
#include "app/forms/MainCalc.h"
#include "app/forms/MainDock.h"
#include "app/forms/MainProgram.h"
#include "buffer/forms/HDump.h"
#include "calc/forms/DevView.h"
#include "calc/forms/ShowImage.h"
#include "calc/forms/SortMode.h"
#include "calc/forms/Templ.h"
#include "calc/uCalcCompiler.h"
#include "calc/uCreateCalcIndex.h"
#include "engine/Global.h"
#include "platform/Cp1251.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "skin/forms/sTreeView.h"

#include <QDockWidget>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidgetItem>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

constexpr const char* Entry24C02 = "Serial EEPROM\\I2C 8 bit address\\24C02";
// Only a window nobody closes waits this long.
constexpr int CeilingMs = 30000;

// Each test runs the real program on a copy of the data folder whose calculator tree holds just
// two scripts, and it records message-box texts instead of showing them.
class MainCalcPanelTest : public ::testing::Test {
protected:
    // Declared first, so it is built before the other members and destroyed after them.
    testsupport::TAppStateGuard state_;
    // Temporary copy of the data folder, which stands as the program folder while a test runs.
    testsupport::TempDir dir_;
    // Captured when the fixture is built, before SetUp moves the program folder; TearDown puts it
    // back.
    std::string savedFolder_ = ProgramFolder();
    // Handler that was in place before SetUp; TearDown restores it.
    MessageBoxHandler previous_;
    // Text of every message box the program raised, in the order it was raised.
    std::vector<std::string> boxes_;
    QObject guard_;
    // Null while no program runs; tests that start the program more than once finish it and reset
    // this themselves.
    TMainForm* form_ = nullptr;

    void SetUp() override
    {
        // Recursive copy, so the language files and settings of the data folder come along.
        fs::copy(testsupport::DataPath(""), dir_.path(), fs::copy_options::recursive);
        // The tree holds this test's calculators alone, not the shipped ones.
        fs::remove_all(dir_.file("Calculators"));
        // Checksum sits in a Memory folder while writer.cal sits at the top, yet the index lists
        // Writer under Tests, so a calculator's place in the tree follows the section name in its
        // script.
        fs::create_directories(dir_.file("Calculators/Memory"));
        fs::copy_file(testsupport::FixturePath("calc/checksum.cal"), dir_.file("Calculators/Memory/checksum.cal"));
        fs::copy_file(testsupport::FixturePath("calc/writer.cal"), dir_.file("Calculators/writer.cal"));
        // Must come before StartProgram, which reads the settings and calculators from this
        // folder.
        SetProgramFolder(dir_.path());
        // The low four bits of the flags pick the button set: a box with only OK gets IDOK, and
        // any question gets IDNO, so it is declined.
        previous_ = SetMessageBoxHandler([this](const std::string& text, const std::string&, unsigned flags) {
            boxes_.push_back(text);
            return (flags & 0xF) == MB_OK ? int{IDOK} : int{IDNO};
        });
    }
    void TearDown() override
    {
        // A test that ended while the program ran still gets it finished here, before the folder
        // and handler are restored.
        if (form_)
            FinishProgram();
        // Global that a refresh with "folders first" may leave set; cleared so the next test
        // starts from the default order.
        FoldersFirst = false;
        // Restored before the program folder, mirroring the order in which SetUp set them.
        SetMessageBoxHandler(previous_);
        SetProgramFolder(savedFolder_);
    }
    // An empty argument writes nothing, so the start uses whatever TARKU.INI the folder already
    // holds.
    void Start(const std::string& ini = "")
    {
        if (!ini.empty())
            WriteFileBytes(dir_.file("TARKU.INI"), ini);
        form_ = StartProgram({});
        form_->show();
    }
    TCalcPanel& Panel() const { return *form_->CalcPanel; }
    void Choose(const std::string& path) const
    {
        // The assertion catches a path the tree does not hold; it returns only from this helper,
        // and the test goes on.
        Panel().CalcTree->SetCurrentItem(path);
        ASSERT_EQ(Panel().CalcTree->CurrentItem(), path);
    }
    // Refresh, with the sort-mode dialog answered: `foldersFirst`, or
    // Cancel when absent.
    void Refresh(std::optional<bool> foldersFirst)
    {
        // Shows that the dialog really came up; a refresh that asked nothing would leave it false.
        bool answered = false;
        QObject guard;
        // The callback is armed for the next TfmSortMode dialog and lives only as long as the
        // local guard.
        testsupport::AnswerNextModal<TfmSortMode>(&guard, [&](TfmSortMode& dialog) {
            answered = true;
            if (!foldersFirst) {
                // SpeedButton2 is the cancel answer.
                dialog.SpeedButton2->click();
                return;
            }
            (*foldersFirst ? dialog.RadioButton1 : dialog.RadioButton2)->setChecked(true);
            dialog.SpeedButton1->click();
        });
        // The dialog is modal inside this call, so the callback has run before the call returns.
        Panel().RefreshCalculatorIndex();
        EXPECT_TRUE(answered);
    }
};

// LastCalc in the settings selects Writer at start, while the panel stays hidden. In index.ini a
// folder has the value "\" and a calculator an empty one.
TEST_F(MainCalcPanelTest, StartupBuildsTheIndexAndSelectsLastCalc)
{
    Start("[Parameters]\r\nLastCalc=Tests\\Writer\r\nBuiltInCalcH=150\r\n");
    EXPECT_TRUE(fs::exists(dir_.file("Calculators/index.txt")));
    EXPECT_EQ(ReadFileBytes(dir_.file("Calculators/index.ini")),
              "[Root]\r\nMemory=\\\r\nTests=\\\r\n[Memory]\r\nChecksum=\r\n[Tests]\r\nWriter=\r\n");
    EXPECT_EQ(Panel().CalcTree->CurrentItem(), "Tests\\Writer");
    EXPECT_FALSE(Panel().isVisible());
    EXPECT_TRUE(boxes_.empty());
}

// When index.txt and index.ini disagree, the start rebuilds both; when they agree, it keeps
// index.ini as it stands, even with folders in another order.
TEST_F(MainCalcPanelTest, StartupRebuildsAPairThatPartedAndKeepsOneThatAgrees)
{
    const std::string built = "[Root]\r\nMemory=\\\r\nTests=\\\r\n[Memory]\r\nChecksum=\r\n[Tests]\r\nWriter=\r\n";
    const std::string txt = "[Memory\\Checksum]\r\nFile=Memory\\checksum.cal\r\n[Tests\\Writer]\r\nFile=writer.cal\r\n";
    struct Case {
        const char* name;
        std::string txt;
        std::string ini;
        std::string iniAfter;
    } cases[] = {
        {"new index.txt beside the old index.ini", txt, "[Root]\r\nMemory=\\\r\n[Memory]\r\nChecksum=\r\n", built},
        {"old index.txt beside a new index.ini", "[Memory\\Checksum]\r\nFile=Memory\\checksum.cal\r\n", built, built},
        {"a pair that agrees, folders in another order", txt,
         "[Root]\r\nTests=\\\r\nMemory=\\\r\n[Tests]\r\nWriter=\r\n[Memory]\r\nChecksum=\r\n",
         "[Root]\r\nTests=\\\r\nMemory=\\\r\n[Tests]\r\nWriter=\r\n[Memory]\r\nChecksum=\r\n"},
    };
    // Each case starts and finishes its own program, so each start reads the pair freshly written
    // just above.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileBytes(dir_.file("Calculators/index.txt"), c.txt);
        WriteFileBytes(dir_.file("Calculators/index.ini"), c.ini);
        Start();
        EXPECT_EQ(ReadFileBytes(dir_.file("Calculators/index.ini")), c.iniAfter);
        EXPECT_EQ(ReadFileBytes(dir_.file("Calculators/index.txt")), txt);
        // Shows that the tree loaded from the kept or rebuilt index.
        Choose("Tests\\Writer");
        FinishProgram();
        form_ = nullptr;
    }
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(MainCalcPanelTest, ClosingKeepsTheSizesOfAPanelThatShowed)
{
    // Unshown, the panel leaves the stored sizes 310×420 and 150 as read; shown and floated,
    // closing stores the dock's window size 330×450 and Panel6's real height.
    for (bool show : {false, true}) {
        SCOPED_TRACE(show);
        Start("[Parameters]\r\nBuiltInCalcH=150\r\n[CalcTree]\r\nUndockWidth=310\r\nUndockHeight=420\r\n");
        if (show) {
            // Command finds a menu action by its name; this one shows the calculator panel.
            form_->Command("mmCalculatorswindow")->trigger();
            // Floated by the user: the dock's window has the size.
            form_->Docks->CalcPanel->setFloating(true);
            form_->Docks->CalcPanel->resize(330, 450);
        }
        ASSERT_TRUE(form_->close());
        EXPECT_EQ(CalcTreeUndockWidth, show ? 330 : 310);
        EXPECT_EQ(CalcTreeUndockHeight, show ? 450 : 420);
        EXPECT_EQ(BuiltInCalcH, show ? Panel().Panel6->height() : 150);
        EXPECT_GT(BuiltInCalcH, 0);
        FinishProgram();
        form_ = nullptr;
    }
}

// Choosing a folder clears and disables the description and the picture button, but LastCalc keeps
// the last calculator.
TEST_F(MainCalcPanelTest, FolderDisablesTheDescriptionACalculatorShowsIt)
{
    Start();
    Choose("Memory\\Checksum");
    EXPECT_EQ(Panel().memCalcInfo->toPlainText().toStdString(),
              " Sum of the bytes of buffer 1 from START to END.\n"
              " The result is shown in hexadecimal and written at TARGET.");
    EXPECT_TRUE(Panel().memCalcInfo->isEnabled());
    EXPECT_TRUE(Panel().btCalcImage->isEnabled());
    EXPECT_FALSE(Panel().btSaveCalcInfo->isEnabled());
    EXPECT_EQ(LastCalc, "Memory\\Checksum");

    QTreeWidget* tree = Panel().CalcTree->Tree;
    // Top-level item 0 is the Memory folder, since Root lists Memory first.
    tree->setCurrentItem(tree->topLevelItem(0));
    EXPECT_EQ(Panel().memCalcInfo->toPlainText(), "");
    EXPECT_FALSE(Panel().memCalcInfo->isEnabled());
    EXPECT_FALSE(Panel().btCalcImage->isEnabled());
    EXPECT_FALSE(Panel().btSaveCalcInfo->isEnabled());
    EXPECT_EQ(LastCalc, "Memory\\Checksum");
}

// Saving writes the section line, then a "!" line holding the description, then the script from
// "SIZE(" on, unchanged; the old description lines are gone, and the lines end with "\n".
TEST_F(MainCalcPanelTest, SavedDescriptionKeepsTheCode)
{
    const std::string before = ReadFileBytes(dir_.file("Calculators/Memory/checksum.cal"));
    Start();
    Choose("Memory\\Checksum");
    Panel().memCalcInfo->setPlainText("Adds bytes up.");
    ASSERT_TRUE(Panel().btSaveCalcInfo->isEnabled());
    Panel().btSaveCalcInfo->click();
    EXPECT_FALSE(Panel().btSaveCalcInfo->isEnabled());
    const std::string after = ReadFileBytes(dir_.file("Calculators/Memory/checksum.cal"));
    // In the fixture, "SIZE(" marks where the code begins after the description.
    const size_t code = before.find("SIZE(");
    ASSERT_NE(code, std::string::npos);
    EXPECT_EQ(after, "[Memory\\Checksum]\n!Adds bytes up.\n" + before.substr(code));
    // Chosen again, it shows the saved text.
    Choose("Tests\\Writer");
    Choose("Memory\\Checksum");
    EXPECT_EQ(Panel().memCalcInfo->toPlainText(), "Adds bytes up.");
}

// WorkParam=0 clears every option bit, bit 28 among them, so the calculator opens inside the
// panel.
TEST_F(MainCalcPanelTest, CalculatorOpensInThePanelAndApplyWritesBuffer1)
{
    Start("[Parameters]\r\nWorkParam=0\r\n");
    // Loading this module gives buffer 1 a size of 256 bytes, which the checksum script sums.
    form_->LoadModule(Entry24C02);
    ASSERT_EQ(form_->HexDump1->GetSize(), 256);
    form_->Command("mmCalculatorswindow")->trigger();
    ASSERT_TRUE(Panel().isVisible());
    Choose("Memory\\Checksum");
    Panel().OpenChosenCalculator();
    ASSERT_TRUE(CalcBuilt);
    EXPECT_TRUE(CalculatorOpen);
    EXPECT_TRUE(Panel().clcPanel->isVisible());
    EXPECT_FALSE(Panel().pnCalcInfo->isVisible());
    EXPECT_TRUE(fmTemplate == nullptr || !fmTemplate->isVisible());
    // CalcControls maps control names from the script to the built widgets; "B3" is the checkbox
    // that makes Apply write the result.
    auto* write = qobject_cast<QCheckBox*>(CalcControls["B3"].data());
    ASSERT_NE(write, nullptr);
    EXPECT_TRUE(Panel().pnCalc->isAncestorOf(write));
    EXPECT_EQ(Panel().lbCalcCaption->text(), "Checksum");
    SaveScreenshot(Panel(), "calc_panel_calculator_en");

    write->setChecked(true);
    // The sum includes byte 255 as it was before Apply; only the low byte is kept, so a sum of
    // 0x1A3 writes 0xA3.
    unsigned sum = 0;
    for (int i = 0; i < 256; ++i)
        sum += form_->HexDump1->Buffer().Data[size_t(i)];
    // Cleared so that the check after Apply shows that Apply itself marked the buffer changed.
    form_->HexDump1->Buffer().Modified = false;
    // Button6 applies the calculator, and Button7 closes it and brings the description back.
    Panel().Button6->click();
    EXPECT_EQ(form_->HexDump1->Buffer().Data[255], uint8_t(sum));
    EXPECT_TRUE(form_->HexDump1->Buffer().Modified);

    Panel().Button7->click();
    EXPECT_FALSE(CalculatorOpen);
    EXPECT_FALSE(Panel().clcPanel->isVisible());
    EXPECT_TRUE(Panel().pnCalcInfo->isVisible());
}

// The mnCalcInWindow menu item toggles wpCalcOwnWindow in WorkParam; with it set, the calculator
// opens in fmTemplate while the panel keeps showing the description.
TEST_F(MainCalcPanelTest, WithOptionBit28TheCalculatorOpensInItsOwnWindow)
{
    Start("[Parameters]\r\nWorkParam=0\r\n");
    EXPECT_FALSE(form_->Command("mnCalcInWindow")->isChecked());
    form_->Command("mmCalculatorswindow")->trigger();
    form_->Command("mnCalcInWindow")->trigger();
    EXPECT_TRUE(WorkParam & wpCalcOwnWindow);
    EXPECT_TRUE(form_->Command("mnCalcInWindow")->isChecked());
    Choose("Tests\\Writer");
    Panel().OpenChosenCalculator();
    ASSERT_TRUE(CalcBuilt);
    ASSERT_NE(fmTemplate, nullptr);
    EXPECT_TRUE(fmTemplate->isVisible());
    EXPECT_TRUE(Panel().pnCalcInfo->isVisible());
    EXPECT_FALSE(Panel().clcPanel->isVisible());
    // Toggled back so that the bit is shown to clear as well.
    form_->Command("mnCalcInWindow")->trigger();
    EXPECT_FALSE(WorkParam & wpCalcOwnWindow);
}

// With no settings and the panel never shown, opening still works, in the calculator's own window.
TEST_F(MainCalcPanelTest, HiddenPanelOpensTheCalculatorInItsOwnWindow)
{
    Start();
    Choose("Tests\\Writer");
    Panel().OpenChosenCalculator();
    ASSERT_NE(fmTemplate, nullptr);
    EXPECT_TRUE(fmTemplate->isVisible());
}

// The picture's name is the calculator path with its backslash turned into a space, kept in
// Calculators\Pictures as a BMP.
TEST_F(MainCalcPanelTest, PictureFollowsTheChoiceAndRightClickShowsIt)
{
    fs::create_directories(dir_.file("Calculators/Pictures"));
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(QString::fromStdString(dir_.file("Calculators/Pictures/Memory Checksum.bmp")), "BMP"));
    Start();
    form_->Command("mmCalculatorswindow")->trigger();
    Choose("Memory\\Checksum");
    // The path is built with backslashes, whatever the platform.
    EXPECT_EQ(Panel().CalcPictureFile, ProgramFolder() + "\\Calculators\\Pictures\\Memory Checksum.bmp");
    Panel().btCalcImage->click();
    ASSERT_TRUE(fmShowImage && fmShowImage->isVisible());
    EXPECT_EQ(fmShowImage->windowTitle(), "Memory Checksum");
    EXPECT_TRUE(fmShowImage->Image1->isVisible());
    EXPECT_TRUE(fmShowImage->SpeedButton2->isVisible());
    // It follows the tree: a calculator without a picture shows none.
    Choose("Tests\\Writer");
    EXPECT_EQ(fmShowImage->windowTitle(), "Tests Writer");
    EXPECT_FALSE(fmShowImage->Image1->isVisible());
    fmShowImage->close();

    Choose("Memory\\Checksum");
    QTreeWidget* tree = Panel().CalcTree->Tree;
    QTreeWidgetItem* item = tree->currentItem();
    // Right-clicking an item shows the viewer again; the wait allows for it coming up through the
    // event loop.
    QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, tree->visualItemRect(item).center());
    QTRY_VERIFY_WITH_TIMEOUT(fmShowImage->isVisible(), CeilingMs);
    EXPECT_EQ(fmShowImage->windowTitle(), "Memory Checksum");
}

// Cancel leaves index.ini byte for byte as it was, though alpha.cal was added; OK rebuilds it.
// Folders first puts Alpha after Memory and Tests, and the other order puts it first.
TEST_F(MainCalcPanelTest, RefreshCancelledLeavesTheIndexAndOkRebuildsItInTheChosenOrder)
{
    Start();
    Choose("Memory\\Checksum");
    // Its section names no folder, so Alpha lands in Root.
    WriteFileBytes(dir_.file("Calculators/alpha.cal"), "[Alpha]\r\nSIZE(100,100);\r\n");
    const std::string before = ReadFileBytes(dir_.file("Calculators/index.ini"));
    Refresh(std::nullopt);
    EXPECT_EQ(ReadFileBytes(dir_.file("Calculators/index.ini")), before);

    Refresh(true);
    EXPECT_EQ(ReadFileBytes(dir_.file("Calculators/index.ini")),
              "[Root]\r\nMemory=\\\r\nTests=\\\r\nAlpha=\r\n[Memory]\r\nChecksum=\r\n[Tests]\r\nWriter=\r\n");
    EXPECT_EQ(Panel().CalcTree->Tree->topLevelItemCount(), 3);
    // The choice made before the refresh survives the rebuild.
    EXPECT_EQ(Panel().CalcTree->CurrentItem(), "Memory\\Checksum");
    Refresh(false);
    EXPECT_EQ(Panel().CalcTree->Tree->topLevelItem(0)->text(0), "Alpha");
}

// The script's section holds a doubled backslash; one box names the file after the rebuild, and
// the tree keeps only its two folders.
TEST_F(MainCalcPanelTest, BadScriptsAreNamedAfterTheRebuild)
{
    WriteFileBytes(dir_.file("Calculators/bad.cal"), "[Memory\\\\Size]\r\n");
    Start();
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_NE(boxes_[0].find("bad.cal"), std::string::npos);
    EXPECT_EQ(Panel().CalcTree->Tree->topLevelItemCount(), 2);
}

TEST_F(MainCalcPanelTest, ScriptNamesOutsideTheCodePageReachOnlyTheirOwnFile)
{
    // Every name that the code page keeps is listed, shows its own text,
    // opens itself and takes its own description; any other is named after
    // the rebuild and reaches no file at all (two names lost to "?"s would
    // otherwise stand for each other).
    const std::string writer = ReadFileBytes(testsupport::FixturePath("calc/writer.cal"));
    // The fixture's code, from "SIZE(" on, so that every script differs from the others only in
    // its section and description.
    const std::string code = writer.substr(writer.find("SIZE("));
    struct Case {
        std::string file; // as the file system holds it
        const char* name;
    } cases[] = {
        {"\u65E5\u672C.cal", "Alpha"},         // Japanese
        {"\u4E2D\u56FD.cal", "Beta"},          // Japanese
        {"caf\u00E9.cal", "Gamma"},             // accented Latin
        {"\u00C4rger.cal", "Delta"},            // accented Latin
        {"\u041A\u043E\u0434.cal", "Epsilon"}, // Cyrillic: in the page
        {"\xff.cal", "Zeta"},                  // no UTF-8 at all
        {"\xfe.cal", "Eta"},
    };
    // Each script puts its calculator under Names, with its own description line.
    for (const Case& c : cases)
        WriteFileBytes(dir_.file("Calculators/" + c.file),
                       std::string("[Names\\") + c.name + "]\n!Own text of " + c.name + "\n" + code);
    Start();
    std::string notes;
    for (const std::string& box : boxes_)
        notes += box;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = std::string("Names\\") + c.name;
        const std::string file = dir_.file("Calculators/" + c.file);
        // A file name that comes back changed from the round trip through the code page is one the
        // program cannot address; only those are expected in the notes and kept out of the tree.
        if (Cp1251ToUtf8(Utf8ToCp1251(c.file)) != c.file) {
            EXPECT_NE(notes.find("[" + path + "]"), std::string::npos) << notes;
            // An empty string means that the index maps this path to no file.
            EXPECT_EQ(CalculatorFile(path), "");
            Panel().CalcTree->SetCurrentItem(path);
            // Selecting a path that is not listed leaves some other item current.
            EXPECT_NE(Panel().CalcTree->CurrentItem(), path);
            continue;
        }
        EXPECT_EQ(notes.find("[" + path + "]"), std::string::npos) << notes;
        Choose(path);
        EXPECT_EQ(Panel().memCalcInfo->toPlainText().toStdString(), std::string("Own text of ") + c.name);
        // Cleared so that the check below proves that this very open set the title.
        CalcTitle.clear();
        Panel().OpenChosenCalculator();
        ASSERT_TRUE(CalcBuilt);
        EXPECT_EQ(CalcTitle, c.name);
        Panel().memCalcInfo->setPlainText(QString("Saved for ") + c.name);
        Panel().btSaveCalcInfo->click();
        EXPECT_FALSE(Panel().btSaveCalcInfo->isEnabled());
        // The save reaches the script's own file, whose name is outside plain ASCII.
        EXPECT_EQ(ReadFileBytes(file), std::string("[Names\\") + c.name + "]\n!Saved for " + c.name + "\n" + code);
    }
    // The scripts left out are as they were.
    for (const Case& c : cases)
        if (Cp1251ToUtf8(Utf8ToCp1251(c.file)) != c.file)
            EXPECT_EQ(ReadFileBytes(dir_.file("Calculators/" + c.file)),
                      std::string("[Names\\") + c.name + "]\n!Own text of " + c.name + "\n" + code);
}

// Without a Calculators folder, the start makes one with an index.ini and shows an empty tree.
TEST_F(MainCalcPanelTest, MissingCalculatorsFolderIsMadeAtStartup)
{
    fs::remove_all(dir_.file("Calculators"));
    Start();
    EXPECT_TRUE(fs::exists(dir_.file("Calculators/index.ini")));
    EXPECT_EQ(Panel().CalcTree->Tree->topLevelItemCount(), 0);
}

// At the first start (no settings but the language: the window's first
// size) every button of the panel shows its whole text, in the description
// area and in the calculator area: each is as wide and high as it asks to
// be and lies inside the panel, none over another.
TEST_F(MainCalcPanelTest, EveryButtonIsWholeAtTheFirstStart)
{
    // The buttons are checked in order: each must be visible, at least its size hint, inside the
    // panel, and clear of the one before it.
    auto whole = [this](std::initializer_list<QPushButton*> pair, const std::string& where) {
        QRect previous;
        for (QPushButton* button : pair) {
            const std::string what = where + ": " + button->objectName().toStdString();
            EXPECT_TRUE(button->isVisible()) << what;
            EXPECT_GE(button->width(), button->sizeHint().width()) << what;
            EXPECT_GE(button->height(), button->sizeHint().height()) << what;
            const QRect inPanel(button->mapTo(&Panel(), QPoint(0, 0)), button->size());
            EXPECT_TRUE(Panel().rect().contains(inPanel)) << what;
            // For the first button, previous is an empty QRect, and an empty rectangle intersects
            // nothing.
            EXPECT_FALSE(inPanel.intersects(previous)) << what;
            previous = inPanel;
        }
    };
    for (const bool russian : {false, true}) {
        const std::string language =
            russian ? "[Parameters]\r\nLanguage=" + Utf8ToCp1251("Russian(Русский)") + "\r\n" : "";
        const std::string suffix = russian ? "_ru" : "_en";
        // Removed so that the start really is a first start; Start writes nothing for English.
        fs::remove(dir_.file("TARKU.INI"));
        Start(language);
        form_->Command("mmCalculatorswindow")->trigger();
        QApplication::processEvents();
        ASSERT_TRUE(Panel().isVisible());
        EXPECT_TRUE(SaveScreenshot(*form_, "main_first_start" + suffix));
        whole({Panel().btCalcImage, Panel().btSaveCalcInfo}, "description" + suffix);
        FinishProgram();
        form_ = nullptr;

        // The calculator area shows only with option bit 28 clear.
        fs::remove(dir_.file("TARKU.INI"));
        // The Russian text already has a [Parameters] header, and English needs one. 0x10000000 is
        // bit 28, cleared from the defaults so that the calculator opens in the panel.
        Start(language + (russian ? "" : "[Parameters]\r\n") + "WorkParam=" +
              std::to_string(WorkParamDefault & ~0x10000000u) + "\r\n");
        form_->Command("mmCalculatorswindow")->trigger();
        Choose("Memory\\Checksum");
        Panel().OpenChosenCalculator();
        ASSERT_TRUE(Panel().clcPanel->isVisible());
        QApplication::processEvents();
        EXPECT_TRUE(SaveScreenshot(*form_, "main_first_start_calculator" + suffix));
        whole({Panel().Button6, Panel().Button7}, "calculator" + suffix);
        FinishProgram();
        form_ = nullptr;
    }
}

// The picture button's caption shows that the language from the settings took effect.
TEST_F(MainCalcPanelTest, ScreenshotsInEnglishAndRussian)
{
    for (bool russian : {false, true}) {
        Start(russian ? "[Parameters]\r\nLanguage=" + Utf8ToCp1251("Russian(Русский)") + "\r\n" : "");
        form_->Command("mmCalculatorswindow")->trigger();
        Choose("Memory\\Checksum");
        EXPECT_EQ(Panel().btCalcImage->text(), russian ? QString::fromUtf8("Рисунок") : QString("Picture"));
        EXPECT_TRUE(SaveScreenshot(Panel(), russian ? "calc_panel_ru" : "calc_panel_en"));
        FinishProgram();
        form_ = nullptr;
    }
}

} // namespace
