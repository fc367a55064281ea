// The chip selection dialog on a program folder of its own: what a chip and
// a folder show, preselection, the modal road, Save and the catalogue box.
#include "app/ChipSel.h"
#include "app/forms/ChipSel.h"
#include "app/forms/HotLabel.h"
#include "app/uLoadLanguages.h"

#include "Screenshot.h"
#include "AppStateGuard.h"
#include "TestSupport.h"
#include "engine/Global.h"
#include "engine/Modules.h"
#include "platform/Cp1251.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "ModalAnswer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using testsupport::TempDir;
using testsupport::WriteFileBytes;

namespace fs = std::filesystem;

namespace {

const char* const PictureModule = "[DESCRIPTION]\r\n"
                                  "LOCATION = Memory\\24Cxx\\24C02, Memory\\24Cxx\\24C04;\r\n"
                                  "INFO = \"Serial EEPROM\", \"Pin 8 supply\";\r\n"
                                  "PICTURE = dip8.bmp;\r\n"
                                  "VOLTAGE = 3.3;\r\n"
                                  "PINTEST = 11111100;\r\n";
// The picture named here is never created, and VOLTAGE and PINTEST are absent, so selecting this
// chip shows the defaults: "2.8 V" and every pin box checked.
const char* const LostPictureModule = "[DESCRIPTION]\r\n"
                                      "LOCATION = Flash\\24C02;\r\n"
                                      "PICTURE = gone.bmp;\r\n";

class SelectWindow : public ::testing::Test {
protected:
    // Each test gets a program folder of its own, holding scripts/ with a nested flash/ folder and
    // bmps/ with a 120x60 picture.
    void SetUp() override
    {
        // Saved before SetProgramFolder changes it, so that TearDown can put it back.
        savedFolder_ = ProgramFolder();
        SetProgramFolder(dir_.path());
        fs::create_directories(dir_.file("scripts/flash"));
        fs::create_directories(dir_.file("bmps"));
        WriteFileBytes(dir_.file("scripts/mem.chl"), PictureModule);
        WriteFileBytes(dir_.file("scripts/flash/lost.chl"), LostPictureModule);
        QImage picture(120, 60, QImage::Format_RGB32);
        picture.fill(QColor(30, 30, 30));
        picture.save(QString::fromStdString(dir_.file("bmps/dip8.bmp")));
        // Cleared so that BuildChipList reads the modules themselves rather than a catalogue. This
        // is also why CheckBox1 starts unchecked in the catalogue test.
        WorkParam &= ~wpUseConfigFile;
        // Every message box is recorded and answered with IDOK at once, so no box waits for a
        // user. The save test relies on messages_ staying empty.
        previousHandler_ = SetMessageBoxHandler([this](const std::string& text, const std::string&, unsigned) {
            messages_.push_back(text);
            return IDOK;
        });
    }
    // Undoes SetUp in reverse: the handler first, then the program folder.
    void TearDown() override
    {
        SetMessageBoxHandler(previousHandler_);
        SetProgramFolder(savedFolder_);
    }

    // PreselectEntry finds the node by its path, and the assertion makes sure a tree item really
    // became current.
    static void Select(TSelectForm& form, const std::string& entry)
    {
        form.PreselectEntry(entry);
        ASSERT_NE(form.TreeView1->currentItem(), nullptr) << entry;
    }

    // Runs SelectChip with `answer` played once the dialog shows. A dialog
    // that is not closed by then is closed after a ceiling that only a hang
    // reaches, and the test fails instead of hanging.
    std::string SelectChipAnswered(TSelectForm& form, const std::string& preselect,
                                   const std::function<void()>& answer)
    {
        // The sentinel shows whether SelectChip wrote the output at all: Cancel and Close write
        // "", which differs from "unchanged".
        std::string chosen = "unchanged";
        testsupport::RunModalAnswered(form, answer, [&] {
            form.SelectChip(preselect, chosen);
            return 0;
        });
        return chosen;
    }

    // Declared before dir_, so it is built before the temporary folder and destroyed after it.
    testsupport::TAppStateGuard state_;
    TempDir dir_;
    std::vector<std::string> messages_;

private:
    std::string savedFolder_;
    MessageBoxHandler previousHandler_;
};

TEST_F(SelectWindow, AChipShowsItsInformationPictureVoltageAndPins)
{
    // The form builds its tree from ChipList when it is constructed, so the list must be built
    // first.
    BuildChipList();
    TSelectForm form;
    Select(form, "Memory\\24Cxx\\24C04");
    EXPECT_EQ(form.SelectedEntry, "Memory\\24Cxx\\24C04");
    // The note shows the module path relative to scripts, a blank line, then each INFO string on a
    // line of its own.
    EXPECT_EQ(form.Memo1->toPlainText(), "Module file: \\mem.chl\n\nSerial EEPROM\nPin 8 supply");
    EXPECT_EQ(form.ModulePath, ModuleFilePath("\\mem.chl"));
    EXPECT_TRUE(form.BitBtn1->isEnabled());
    EXPECT_TRUE(form.HotLabel1->isEnabled());
    // PicturePath is the native path of the bitmap under bmps; it is empty when the file is
    // missing.
    EXPECT_EQ(form.PicturePath, NativePath(dir_.file("bmps/dip8.bmp")));
    EXPECT_FALSE(form.ScrollBox1->isHidden());
    EXPECT_TRUE(form.Label1->isHidden());
    EXPECT_EQ(form.Image1->pixmap().size(), QSize(120, 60));
    EXPECT_EQ(form.ComboBox1->currentText(), "3.3 V");
    // From PINTEST = 11111100 box i follows bit i: boxes 0 and 1 are clear, and 2 to 7 are set.
    for (size_t i = 0; i < form.PinBoxes.size(); ++i)
        EXPECT_EQ(form.PinBoxes[i]->isChecked(), i >= 2) << "line " << i + 1;

    // The next chip's picture is missing: the previous one goes.
    Select(form, "Flash\\24C02");
    EXPECT_TRUE(form.PicturePath.empty());
    EXPECT_TRUE(form.ScrollBox1->isHidden());
    EXPECT_FALSE(form.Label1->isHidden());
    EXPECT_EQ(form.Label1->text(), "No picture");
    EXPECT_TRUE(form.Image1->pixmap().isNull());
    // With no VOLTAGE in the module, the voltage box falls back to 2.8 V.
    EXPECT_EQ(form.ComboBox1->currentText(), "2.8 V"); // the module names none
    for (QCheckBox* box : form.PinBoxes)
        EXPECT_TRUE(box->isChecked());
}

// A program folder whose name holds a byte that is no UTF-8: the chip's
// picture is read from it all the same.
TEST_F(SelectWindow, ThePictureOfAProgramFolderNamedWithAByteThatIsNoUtf8Shows)
{
    // Both scripts and bmps move into a folder whose name holds byte 0xFF. The program folder is
    // then given in its code page form, as NativeNameToCp1251 returns it.
    fs::create_directories(dir_.file("p\xFF"));
    fs::rename(dir_.file("scripts"), dir_.file("p\xFF/scripts"));
    fs::rename(dir_.file("bmps"), dir_.file("p\xFF/bmps"));
    SetProgramFolder(NativeNameToCp1251(dir_.file("p\xFF")));
    BuildChipList();
    TSelectForm form;
    Select(form, "Memory\\24Cxx\\24C04");
    EXPECT_EQ(form.Image1->pixmap().size(), QSize(120, 60));
}

// Selecting a node that has children leaves the chip unselectable: the select button, the save
// label and the parameters group are disabled, and ModulePath is empty.
TEST_F(SelectWindow, AFolderCannotBeSelected)
{
    BuildChipList();
    TSelectForm form;
    Select(form, "Memory\\24Cxx");
    EXPECT_EQ(form.Memo1->toPlainText(), "Folder \"Memory\\24Cxx\"");
    EXPECT_FALSE(form.BitBtn1->isEnabled());
    EXPECT_FALSE(form.HotLabel1->isEnabled());
    EXPECT_FALSE(form.GroupBox2->isEnabled());
    EXPECT_TRUE(form.ModulePath.empty());
    EXPECT_FALSE(form.Label1->isHidden());
}

TEST_F(SelectWindow, TheTreeFollowsTheChipList)
{
    BuildChipList();
    TSelectForm form;
    // Sorted: Flash before Memory; one folder branch for both locations.
    ASSERT_EQ(form.TreeView1->topLevelItemCount(), 2);
    EXPECT_EQ(form.TreeView1->topLevelItem(0)->text(0), "Flash");
    // Memory's only child is 24Cxx, whose children are 24C02 and 24C04 in that order.
    QTreeWidgetItem* cxx = form.TreeView1->topLevelItem(1)->child(0);
    ASSERT_EQ(cxx->childCount(), 2);
    EXPECT_EQ(cxx->child(1)->text(0), "24C04");
    EXPECT_EQ(form.windowTitle(), "Select device");
    EXPECT_FALSE(form.SpeedButton3->isEnabled()); // no help file
    // No .cfg file exists in the fresh scripts folder, so the catalogue box is disabled.
    EXPECT_FALSE(form.CheckBox1->isEnabled());    // no catalogue
}

TEST_F(SelectWindow, SelectChipPreselectsByTheWholePath)
{
    BuildChipList();
    TSelectForm form;
    // Two chips are named 24C02; the whole path tells them apart.
    std::string shown;
    // The preselection is given in lower case, yet it is matched to "Memory\\24Cxx\\24C02", so
    // path matching ignores case.
    const std::string chosen = SelectChipAnswered(form, "memory\\24cxx\\24c02", [&] {
        shown = form.SelectedEntry;
        form.BitBtn1->click();
    });
    EXPECT_EQ(shown, "Memory\\24Cxx\\24C02");
    EXPECT_EQ(chosen, "Memory\\24Cxx\\24C02");
    // BitBtn1 gives DialogResult 1; in the next test Cancel gives -1 and closing the window gives
    // 0.
    EXPECT_EQ(form.DialogResult, 1);
    EXPECT_FALSE(form.TreeView1->topLevelItem(0)->isExpanded()); // Flash stays collapsed

    // A path that no longer exists falls back to the first chip of that name.
    EXPECT_EQ(SelectChipAnswered(form, "Old\\24C02", [&] { form.BitBtn1->click(); }), "Flash\\24C02");
}

TEST_F(SelectWindow, CancelAndCloseChooseNothing)
{
    BuildChipList();
    TSelectForm form;
    // Both ways out write "" into the output, not leaving "unchanged", and only DialogResult tells
    // them apart.
    EXPECT_EQ(SelectChipAnswered(form, "Flash\\24C02", [&] { form.BitBtn2->click(); }), "");
    EXPECT_EQ(form.DialogResult, -1);
    EXPECT_EQ(SelectChipAnswered(form, "Flash\\24C02", [&] { form.close(); }), "");
    EXPECT_EQ(form.DialogResult, 0);
}

TEST_F(SelectWindow, NothingShowsDuringStartUp)
{
    BuildChipList();
    TSelectForm form;
    // While StartupFlag is set, SelectChip returns without showing the dialog and without touching
    // its output.
    StartupFlag = true;
    std::string chosen = "kept";
    form.SelectChip("Flash\\24C02", chosen);
    EXPECT_EQ(chosen, "kept");
    EXPECT_FALSE(form.isVisible());
}

TEST_F(SelectWindow, SaveWritesTheChosenDefaultsIntoTheModule)
{
    BuildChipList();
    TSelectForm form;
    Select(form, "Memory\\24Cxx\\24C02");
    // Changing box 0 to checked and box 2 to clear turns 0xFC (11111100) into 0xF9 (11111001), the
    // mask checked below.
    form.ComboBox1->setCurrentText("4.0 V");
    form.PinBoxes[0]->setChecked(true);
    form.PinBoxes[2]->setChecked(false);
    // The click writes the chosen voltage and pins into the module file. messages_ staying empty
    // shows no message box was raised.
    form.HotLabel1Click();
    EXPECT_TRUE(messages_.empty());
    TModuleInfo module;
    ASSERT_EQ(module.LoadFromFile(form.ModulePath), 1);
    EXPECT_EQ(module.Voltage, "4.0");
    EXPECT_EQ(module.PinTestMask, 0xF9);
    // The value is written back into the file's own line, keeping the CRLF ending.
    EXPECT_NE(testsupport::ReadFileBytes(dir_.file("scripts/mem.chl")).find("VOLTAGE = 4.0;\r\n"), std::string::npos);
}

TEST_F(SelectWindow, UseConfigFileRebuildsAndKeepsTheSelection)
{
    // The catalogue lists mem.chl under two sections, so it yields 2 entries. small.cfg yields 1,
    // and the modules alone yield 3: the two LOCATION paths plus Flash\\24C02.
    WriteFileBytes(dir_.file("scripts/scripts.cfg"), "[Catalog\\Memory]\r\n24C02=mem.chl\r\n[Memory\\24Cxx]\r\n24C02=mem.chl\r\n");
    WriteFileBytes(dir_.file("scripts/small.cfg"), "[Small]\r\nX=mem.chl\r\n");
    ConfigFile = "scripts.cfg";
    BuildChipList();
    TSelectForm form;
    EXPECT_TRUE(form.CheckBox1->isEnabled());
    EXPECT_FALSE(form.CheckBox1->isChecked());
    EXPECT_EQ(form.ComboBox2->count(), 2);
    EXPECT_EQ(form.ComboBox2->currentText(), "scripts.cfg");
    Select(form, "Memory\\24Cxx\\24C02");

    // Checking the box sets wpUseConfigFile and rebuilds the list and the tree, while the selected
    // entry survives because it exists in the catalogue too.
    form.CheckBox1->setChecked(true);
    EXPECT_NE(WorkParam & wpUseConfigFile, 0u);
    EXPECT_EQ(ChipList.Count(), 2);
    EXPECT_EQ(form.TreeView1->topLevelItem(0)->text(0), "Catalog"); // the catalogue's order
    EXPECT_EQ(form.SelectedEntry, "Memory\\24Cxx\\24C02");

    // Choosing another catalogue in the combo box stores its name in ConfigFile and rebuilds from
    // it at once.
    form.ComboBox2->setCurrentText("small.cfg");
    EXPECT_EQ(ConfigFile, "small.cfg");
    EXPECT_EQ(ChipList.Count(), 1);
    EXPECT_EQ(form.TreeView1->topLevelItemCount(), 1);

    // Unchecking goes back to the modules: 3 chips under Flash and Memory.
    form.CheckBox1->setChecked(false);
    EXPECT_EQ(ChipList.Count(), 3);
    EXPECT_EQ(form.TreeView1->topLevelItemCount(), 2);
}

// A catalogue whose name holds a backslash, a character of a name here, is
// the one chosen: not the file of that name in the folder before it.
TEST_F(SelectWindow, ACatalogueWithABackslashInItsNameIsItself)
{
    std::filesystem::create_directories(dir_.file("scripts/z"));
    WriteFileBytes(dir_.file("scripts/scripts.cfg"), "[Whole]\r\nA=mem.chl\r\n");
    // On this system the file "z\\b.cfg" is distinct from "b.cfg" inside folder z. The box counts
    // 2 entries, so the file inside the subfolder is not listed.
    WriteFileBytes(dir_.file("scripts/z\\b.cfg"), "[Backslash]\r\nB=mem.chl\r\n");
    WriteFileBytes(dir_.file("scripts/z/b.cfg"), "[Folder]\r\nC=mem.chl\r\n");
    // ConfigFile holds the name in the form QStringToPath gives, the same form the combo box
    // stores back.
    ConfigFile = QStringToPath(QStringLiteral("z\\b.cfg"));
    WorkParam |= wpUseConfigFile;
    BuildChipList();
    EXPECT_EQ(ChipList.Items(), (std::vector<std::string>{"Backslash\\B"}));
    TSelectForm form;
    EXPECT_EQ(form.ComboBox2->count(), 2);
    EXPECT_EQ(form.ComboBox2->currentText(), QStringLiteral("z\\b.cfg"));
    EXPECT_EQ(ConfigFile, QStringToPath(QStringLiteral("z\\b.cfg")));
}

// Catalogues whose names show alike (a byte that is no UTF-8, a real
// U+FFFD): the one chosen is the one built from and stored.
TEST_F(SelectWindow, TheCatalogueChosenIsTheOneListed)
{
    // The byte 0xFF and a real U+FFFD are displayed alike, so only the raw bytes tell these two
    // catalogues apart.
    WriteFileBytes(dir_.file("scripts/scripts.cfg"), "[Whole]\r\nA=mem.chl\r\n");
    WriteFileBytes(dir_.file("scripts/c\xFF.cfg"), "[Byte]\r\nB=mem.chl\r\n");
    WriteFileBytes(dir_.file("scripts/c\xEF\xBF\xBD.cfg"), "[Mark]\r\nM=mem.chl\r\n");
    WorkParam |= wpUseConfigFile;
    for (const std::string name : {"c\xFF.cfg", "c\xEF\xBF\xBD.cfg"}) {
        SCOPED_TRACE(name);
        // Starting from the other one, shown alike.
        ConfigFile = NativeNameToCp1251(name[1] == '\xFF' ? "c\xEF\xBF\xBD.cfg" : "c\xFF.cfg");
        BuildChipList();
        TSelectForm form;
        form.CheckBox1->setChecked(true);
        // Each item's data holds the raw name bytes. The item is picked by comparing the native
        // path they resolve to, not the text shown.
        for (int i = 0; i < form.ComboBox2->count(); ++i)
            if (NativePath("scripts\\" + form.ComboBox2->itemData(i).toByteArray().toStdString()) ==
                dir_.file("scripts/" + name))
                form.ComboBox2->setCurrentIndex(i);
        EXPECT_EQ(NativePath("scripts\\" + ConfigFile), dir_.file("scripts/" + name));
        EXPECT_EQ(ChipList.Items(),
                  (std::vector<std::string>{name[1] == '\xFF' ? "Byte\\B" : "Mark\\M"}));
        // And again at the next start.
        TSelectForm next;
        EXPECT_EQ(NativePath("scripts\\" + next.ComboBox2->currentData().toByteArray().toStdString()),
                  dir_.file("scripts/" + name));
    }
}

// The shipped modules in both languages, for a person to look at.
TEST_F(SelectWindow, Screenshots)
{
    // The fixture's own modules are replaced by the shipped scripts and languages.
    fs::remove_all(dir_.file("scripts"));
    fs::copy(testsupport::DataPath("scripts"), dir_.file("scripts"), fs::copy_options::recursive);
    fs::copy(testsupport::DataPath("Languages"), dir_.file("Languages"), fs::copy_options::recursive);
    BuildChipList();
    for (const char* language : {"English", "Russian"}) {
        if (std::string(language) == "Russian") {
            ScanLanguageFiles();
            ASSERT_GE(LanguageList.Count(), 2);
            // The first language file found is loaded, and the checks below expect it to yield the
            // Russian texts.
            ASSERT_TRUE(LoadLanguageFile(LanguageList[0]));
        }
        TSelectForm form;
        form.show();
        form.PreselectEntry("Serial EEPROM\\I2C 8 bit address\\24C02");
        // Every node is expanded so that the whole tree appears in the screenshot.
        for (QTreeWidgetItemIterator it(form.TreeView1); *it; ++it)
            (*it)->setExpanded(true);
        ASSERT_FALSE(form.Memo1->toPlainText().isEmpty());
        if (std::string(language) == "Russian") {
            EXPECT_EQ(form.windowTitle(), QString::fromUtf8("Выбор устройства"));
            EXPECT_EQ(form.BitBtn1->text(), QString::fromUtf8("&Выбрать"));
        }
        SaveScreenshot(form, std::string("ChipSelect-") + language);
        // The second and third screenshots show page 2 with the chip selected, then page 1 after a
        // folder is preselected.
        form.PageControl1->setCurrentIndex(2);
        SaveScreenshot(form, std::string("ChipSelect-") + language + "-parameters");
        form.PreselectEntry("Serial EEPROM\\I2C 8 bit address");
        form.PageControl1->setCurrentIndex(1);
        SaveScreenshot(form, std::string("ChipSelect-") + language + "-folder");
    }
}

} // namespace
