// The main window's buffer commands through its Edit menu, the views'
// popups, the status labels, the size label and the marker panel, on the
// real program started on a copy of the program folder. Message boxes are
// answered by the platform's handler, dialogs by a timer with a ceiling
// that fails the test instead of hanging it.
#include "app/forms/MainEdit.h"
#include "AppStateGuard.h"
#include "LookAlikes.h"
#include "ModalAnswer.h"
#include "Screenshot.h"
#include "TestSupport.h"
#include "app/forms/Main.h"
#include "app/forms/MainProgram.h"
#include "buffer/FileServ.h"
#include "buffer/forms/HDump.h"
#include "buffer/forms/uFileForCompare.h"
#include "buffer/forms/uFill.h"
#include "buffer/forms/uFind.h"
#include "buffer/forms/uGotoAdr.h"
#include "buffer/forms/uInsertFromFile.h"
#include "buffer/forms/uShowSelection.h"
#include "engine/Global.h"
#include "platform/Cp1251.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

namespace {

using Bytes = std::vector<uint8_t>;
using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

// Fixture for every test below. SetUp copies the data folder into a temporary folder, points the
// program at that copy and routes every message box into boxes_. TearDown undoes these steps in
// reverse order, after any waiting dialog answers have been dropped. Start launches the program on
// demand, so a test can first choose the language it starts in.
class MainEditWindow : public ::testing::Test {
protected:
    // Declared first, so it is built before every other member and destroyed after all of them,
    // the temporary folder included.
    testsupport::TAppStateGuard state_;
    // Receives a recursive copy of the test data, so whatever the program writes lands here and
    // the source data stays as it is.
    TempDir dir_;
    // Read when the fixture is constructed, before SetUp moves the program folder, so TearDown can
    // put the original back.
    std::string savedFolder_ = ProgramFolder();
    // The handler that SetMessageBoxHandler returned, reinstalled in TearDown so later tests get
    // it back.
    MessageBoxHandler previous_;
    // One message box as the handler saw it. Text and caption are converted from CP1251 to UTF-8,
    // so tests compare them with plain UTF-8 literals; Flags is kept as passed.
    struct Box {
        std::string Text, Caption;
        unsigned Flags;
    };
    // Every box shown since the last clear, in order. Tests that count boxes clear it first,
    // because earlier steps may have added some.
    std::vector<Box> boxes_;
    // Timers of the answers still waiting for their dialog; dropped after
    // each command, so that no answer reaches a later dialog.
    std::unique_ptr<QObject> answers_ = std::make_unique<QObject>();
    // Counts the answers that actually reached a dialog. It is raised before the test's action
    // runs, so a dialog counts as opened even when the action itself fails.
    int answered_ = 0;
    // Stays null until Start; TearDown shuts the program down only when Start produced a form.
    TMainForm* form_ = nullptr;
    TMainEdit* edit_ = nullptr;

    // Redirects the program folder and message boxes before any test code runs; the program itself
    // is not started here.
    void SetUp() override
    {
        // A recursive copy, so subfolders come along and the program finds its files in the same
        // layout inside dir_.
        std::filesystem::copy(testsupport::DataPath(""), dir_.path(), std::filesystem::copy_options::recursive);
        SetProgramFolder(dir_.path());
        // Every box is recorded and answered with IDOK. A question box therefore proceeds as if
        // confirmed, and nothing ever blocks on user input.
        previous_ = SetMessageBoxHandler([this](const std::string& text, const std::string& caption, unsigned flags) {
            boxes_.push_back({Cp1251ToUtf8(text), Cp1251ToUtf8(caption), flags});
            return int{IDOK};
        });
    }
    // Teardown order matters: pending answer timers go first, so none can fire on a dialog that
    // opens while the program shuts down; the handler and folder are restored last.
    void TearDown() override
    {
        answers_.reset();
        if (form_)
            FinishProgram();
        SetMessageBoxHandler(previous_);
        SetProgramFolder(savedFolder_);
    }

    // With russian set, a TARKU.INI naming the Russian language is written into the copied folder
    // before the program starts, so it is read at startup. The value is converted to CP1251 first,
    // matching how the rest of this file passes text to the program.
    void Start(bool russian = false)
    {
        if (russian)
            WriteFileBytes(dir_.file("TARKU.INI"), "[Parameters]\r\nLanguage=" + Utf8ToCp1251("Russian(Русский)") + "\r\n");
        form_ = StartProgram({});
        form_->show();
        form_->SetEditorOnlyMode();
        // The edit part is looked up by object name. This ASSERT ends only Start, but it still
        // marks the test as failed.
        edit_ = form_->findChild<TMainEdit*>("MainEdit");
        ASSERT_NE(edit_, nullptr);
    }

    // The view of buffer 1 or 2, made active, holding `bytes`, every byte
    // normal, unmodified, no selection, the caret on byte 0.
    THexDump& Buffer(int which, const Bytes& bytes, bool wordMode = false)
    {
        // The second buffer needs a second tab to be chosen. When fewer than two tabs exist, two
        // are added and the tab bar is shown.
        if (which == 2 && form_->TabControl1->count() < 2) {
            form_->TabControl1->addTab(QStringLiteral("Buffer 1"));
            form_->TabControl1->addTab(QStringLiteral("Buffer 2"));
            form_->TabControl1->setVisible(true);
        }
        // The tab is switched only when there is more than one, so with a single tab buffer 1
        // stays the shown one.
        if (form_->TabControl1->count() > 1)
            form_->TabControl1->setCurrentIndex(which == 2 ? 1 : 0);
        THexDump& view = which == 2 ? *form_->HexDump2 : *form_->HexDump1;
        // After the size is set, the bytes are copied in and 0xAA is placed at index size, one
        // past the end. Tests check that byte afterwards to show a command wrote nothing beyond
        // the buffer.
        view.SetSize(int64_t(bytes.size()));
        std::copy(bytes.begin(), bytes.end(), view.Buffer().Data.begin());
        view.Buffer().Data[bytes.size()] = 0xAA;
        // Clears the mismatch marks, markers, selection, modified flag and caret, and sets the
        // word mode. Each case then starts from the state the comment above describes, whatever
        // the previous case left behind.
        view.HideMismatch();
        view.ClearMarkers();
        view.Buffer().ClearSelection();
        view.Buffer().Modified = false;
        view.Edit().WordMode = wordMode;
        view.Edit().CaretNibble = 0;
        // BuffersChanged lets the form pick up the new size and tab. The check is non-fatal, so
        // the reference is still returned when it fails.
        form_->BuffersChanged();
        EXPECT_EQ(form_->ActiveView(), &view);
        return view;
    }
    // Only the first GetSize() bytes, so the 0xAA sentinel never shows up in comparisons.
    static Bytes Contents(const THexDump& view)
    {
        const TDumpBuffer& b = view.Buffer();
        return Bytes(b.Data.begin(), b.Data.begin() + b.GetSize());
    }
    // One character per byte: '1' where GetMatchBit is false, '0' where it is true. For example, a
    // five-byte paste at bytes 3 and 4 yields "00011".
    static std::string Marks(const THexDump& view)
    {
        std::string s;
        for (int64_t i = 0; i < view.GetSize(); ++i)
            s += view.GetMatchBit(i) ? '0' : '1';
        return s;
    }
    // The range is inclusive: Select(v, 1, 3) covers three bytes. UpdateCommands runs afterwards,
    // so Edit actions that depend on a selection are enabled before Run checks them.
    static void Select(THexDump& view, int64_t first, int64_t last)
    {
        view.Buffer().SetSelectRange(first, last, true);
        view.Buffer().SelStart = first;
        view.Buffer().SelEnd = last;
        MainForm->UpdateCommands();
    }
    // Chosen by comparing addresses with HexDump1.
    THexDump& Other(const THexDump& view) const
    {
        return &view == form_->HexDump1 ? *form_->HexDump2 : *form_->HexDump1;
    }

    // The next modal dialog of type T gets `act`; one still open after the
    // ceiling is rejected and fails the test.
    template <class T>
    void Answer(std::function<void(T&)> act)
    {
        // The answer is tied to the current answers_ object. If the dialog never opens during the
        // next command, Run's replacement of answers_ discards it.
        testsupport::AnswerNextModal<T>(answers_.get(), [this, act](T& dialog) {
            ++answered_;
            act(dialog);
        });
    }

    // A command from the Edit menu or from the view's popup.
    void Run(THexDump& view, const char* item, TDumpPopupCommand popup, bool viaPopup)
    {
        // The popup item is found by object name, "pi" followed by the command's numeric value.
        // Unlike the menu path, it does not check whether the action is enabled.
        if (viaPopup) {
            auto* action = view.PopupMenu()->findChild<QAction*>(QStringLiteral("pi%1").arg(int(popup)));
            ASSERT_NE(action, nullptr) << popup;
            action->trigger();
        }
        else {
            // A menu command must be enabled; a disabled one fails here instead of silently doing
            // nothing on trigger.
            QAction* action = form_->Command(item);
            ASSERT_TRUE(action->isEnabled()) << item;
            action->trigger();
        }
        // A modal dialog opened by the command has already run and closed inside trigger.
        // Replacing answers_ now deletes any timer still waiting, so it cannot answer a dialog
        // from a later step.
        answers_ = std::make_unique<QObject>();
    }
    void Press(QWidget* widget, Qt::MouseButton button = Qt::LeftButton)
    {
        // The status labels and marker panels react to a mouse press. The press lands at (2, 2),
        // just inside the widget's corner.
        QTest::mousePress(widget, button, {}, QPoint(2, 2));
        answers_ = std::make_unique<QObject>();
    }
    // May be null until the Find or Insert form has been opened once; it is found by object name
    // under the main form.
    TFindForm* FindForm() const { return form_->findChild<TFindForm*>("FindForm"); }
};

// The commands without a dialog, on either buffer, from the menu and the
// popup, on odd sizes and in word mode.
TEST_F(MainEditWindow, CommandsWithoutDialogWorkOnTheActiveBufferOnly)
{
    Start();
    struct Case {
        const char* name;
        const char* item;
        TDumpPopupCommand popup;
        Bytes before;
        bool wordMode;
        std::function<void(THexDump&)> prepare;
        Bytes after;
        std::function<void(THexDump&)> check;
    };
    // Five bytes, so swapping and word-mode cases have a leftover odd byte at index 4.
    const Bytes five = {0x12, 0x34, 0x56, 0x78, 0x9A};
    // Swapping an odd size leaves 0x9A alone. Erase fills with 0xFF and expects Modified cleared.
    // Select all gives SelStart 0 and SelEnd 4, the last byte included.
    const Case cases[] = {
        {"swap bytes, odd size", "Swapbytes1", pcSwapBytes, five, false, {}, {0x34, 0x12, 0x78, 0x56, 0x9A},
         [](THexDump& v) { EXPECT_TRUE(v.Buffer().Modified); }},
        {"hide mismatch", "Hidemismatch1", pcHideMismatch, five, false, [](THexDump& v) { v.SetMatchBit(3); }, five,
         [](THexDump& v) { EXPECT_EQ(Marks(v), "00000"); }},
        {"erase", "mmErase", pcEraseBuffer, five, false, [](THexDump& v) { v.Buffer().Modified = true; },
         {0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, [](THexDump& v) { EXPECT_FALSE(v.Buffer().Modified); }},
        {"hide markers", "Hidemarkers1", pcHideMarkers, five, false,
         [](THexDump& v) { v.Buffer().Markers[2] = 5; }, five,
         [](THexDump& v) { EXPECT_EQ(v.Buffer().Markers[2], 0); }},
        {"select all", "Selectall1", pcSelectAll, five, false, {}, five,
         [](THexDump& v) {
             EXPECT_EQ(v.Buffer().SelStart, 0);
             EXPECT_EQ(v.Buffer().SelEnd, 4);
         }},
        {"copy", "Copy1", pcCopy, five, false, [](THexDump& v) { Select(v, 1, 3); }, five,
         [](THexDump&) { EXPECT_EQ(QGuiApplication::clipboard()->text(), "34 56 78 "); }},
        {"paste at the caret, up to the end", "Paste1", pcPaste, five, false,
         [](THexDump& v) {
             QGuiApplication::clipboard()->setText("AA BB CC DD");
             v.Edit().CaretNibble = 7;
         },
         {0x12, 0x34, 0x56, 0xAA, 0xBB},
         [](THexDump& v) {
             EXPECT_EQ(Marks(v), "00011");
             EXPECT_TRUE(v.Buffer().Modified);
         }},
        {"paste in word mode starts at the word", "Paste1", pcPaste, {0, 0, 0, 0, 0, 0}, true,
         [](THexDump& v) {
             QGuiApplication::clipboard()->setText("AA BB");
             v.Edit().CaretNibble = 7; // the low digit of byte 3, in word 1
         },
         {0, 0, 0xAA, 0xBB, 0, 0}, {}},
        {"paste of no hex text changes nothing", "Paste1", pcPaste, five, false,
         [](THexDump&) { QGuiApplication::clipboard()->setText("hello"); }, five,
         [](THexDump& v) { EXPECT_FALSE(v.Buffer().Modified); }},
    };
    // Nine cases times two buffers times two paths gives 36 runs.
    for (int which : {1, 2})
        for (bool viaPopup : {false, true})
            for (const Case& c : cases) {
                const std::string name =
                    std::string(c.name) + (which == 2 ? ", buffer 2" : ", buffer 1") + (viaPopup ? ", popup" : ", menu");
                // The other buffer is prepared first because Buffer makes its view active. The
                // view under test, set up second, is the active one when the command runs.
                THexDump& other = Buffer(which == 1 ? 2 : 1, {1, 2, 3, 4});
                THexDump& view = Buffer(which, c.before, c.wordMode);
                if (c.prepare)
                    c.prepare(view);
                // The copy case refreshes the commands once more, so the menu's Copy action is
                // enabled before Run asserts it.
                if (c.item == std::string("Copy1"))
                    form_->UpdateCommands();
                Run(view, c.item, c.popup, viaPopup);
                EXPECT_EQ(Contents(view), c.after) << name;
                EXPECT_EQ(view.Buffer().Data[c.before.size()], 0xAA) << name << ": the byte past the end";
                if (c.check)
                    c.check(view);
                // Commands act on the active view only; the other buffer keeps its four bytes and
                // stays unmodified.
                EXPECT_EQ(Contents(other), (Bytes{1, 2, 3, 4})) << name << ": the other buffer";
                EXPECT_FALSE(other.Buffer().Modified) << name;
            }
    // None of these commands may show a message box.
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(MainEditWindow, EditMenuFollowsSelectionAndClipboard)
{
    Start();
    THexDump& view = Buffer(2, {1, 2, 3, 4, 5, 6});
    // The Edit menu refreshes its items when aboutToShow is emitted, so emitting the signal stands
    // in for opening the menu.
    auto opened = [this] { emit form_->mmEdit->aboutToShow(); };
    // "GG" is not hex, and with no selection the paste, copy, selection and copy-from-file items
    // are all disabled.
    QGuiApplication::clipboard()->setText("GG");
    opened();
    EXPECT_FALSE(form_->Command("Paste1")->isEnabled());
    EXPECT_FALSE(form_->Command("Copy1")->isEnabled());
    EXPECT_FALSE(form_->Command("mmSlection")->isEnabled());
    EXPECT_FALSE(form_->Command("mmSelInserFromFile")->isEnabled());
    // Hex clipboard text enables Paste. The five-byte selection enables Copy and the selection
    // submenu.
    QGuiApplication::clipboard()->setText("12 ab");
    Select(view, 0, 4);
    opened();
    EXPECT_TRUE(form_->Command("Paste1")->isEnabled());
    EXPECT_TRUE(form_->Command("Copy1")->isEnabled());
    EXPECT_TRUE(form_->Command("mmSlection")->isEnabled());
    EXPECT_TRUE(form_->Command("mmSelConvertToDigit")->isEnabled()) << "five bytes";
    view.Buffer().ClearSelection();
    // Four selected bytes also enable the conversion to a number.
    Select(view, 1, 4);
    opened();
    EXPECT_TRUE(form_->Command("mmSelConvertToDigit")->isEnabled()) << "four bytes";
    // Save-as-file lives only in the selection submenu, not directly in the Edit menu.
    ASSERT_NE(form_->Command("mmSlection")->menu(), nullptr);
    EXPECT_TRUE(form_->Command("mmSlection")->menu()->actions().contains(form_->Command("mmSelSaveAsFile")));
    EXPECT_FALSE(form_->mmEdit->actions().contains(form_->Command("mmSelSaveAsFile")));
    EXPECT_EQ(view.PopupMenu()->findChild<QAction*>("pi5")->text(), "Find...") << "English keeps the popup's captions";
}

// Fill and XOR: the area and the word mode of the view they run on, only
// inside the selection and the buffer.
TEST_F(MainEditWindow, FillAndXorClipToSelectionAndBuffer)
{
    Start();
    struct Case {
        const char* name;
        int which;
        bool xorMode;
        Bytes before;
        bool wordMode;
        int64_t selFirst, selLast; // -1: none
        const char* pattern;
        Bytes after;
    };
    // Worked values: over selection 1..4 in word mode, "1234" writes 12 34 12 34. Over a whole
    // odd-sized buffer in word mode it writes 34 12 34 12 34. "123" repeats as 12 03. XOR of 01
    // with 0F0E gives 0E 0F.
    const Case cases[] = {
        {"fill word mode over an odd selection", 2, false, {0, 0, 0, 0, 0, 0}, true, 1, 4, "1234",
         {0, 0x12, 0x34, 0x12, 0x34, 0}},
        {"fill word mode, odd size", 1, false, {0, 0, 0, 0, 0}, true, -1, -1, "1234", {0x34, 0x12, 0x34, 0x12, 0x34}},
        {"fill 123", 1, false, {0, 0, 0, 0, 0}, false, -1, -1, "123", {0x12, 0x03, 0x12, 0x03, 0x12}},
        {"xor word mode over an odd selection", 1, true, {1, 1, 1, 1, 1}, true, 1, 4, "0F0E",
         {1, 0x0E, 0x0F, 0x0E, 0x0F}},
        {"xor with 00", 2, true, {1, 2, 3}, false, -1, -1, "00", {1, 2, 3}},
    };
    for (const Case& c : cases) {
        THexDump& view = Buffer(c.which, c.before, c.wordMode);
        if (c.selFirst >= 0)
            Select(view, c.selFirst, c.selLast);
        QString seenCaption;
        bool areaEnabled = false;
        // The fill form serves both Fill and XOR. The caption shows which command opened it. The
        // selection-area radio button is enabled only when there is a selection.
        Answer<TFillForm>([&](TFillForm& d) {
            seenCaption = d.windowTitle();
            areaEnabled = d.RadioButton4->isEnabled();
            if (c.selFirst >= 0)
                d.RadioButton4->setChecked(true);
            d.Edit1->setText(QString::fromLatin1(c.pattern));
            SaveScreenshot(d, c.xorMode ? "main-xor-en" : "main-fill-en");
            d.SpeedButton2->click();
        });
        // Buffer 2 cases go through the popup and buffer 1 cases through the menu, so both paths
        // are covered.
        Run(view, c.xorMode ? "XOR1" : "mmFill", c.xorMode ? pcXor : pcFill, c.which == 2);
        EXPECT_EQ(Contents(view), c.after) << c.name;
        EXPECT_EQ(view.Buffer().Data[c.before.size()], 0xAA) << c.name;
        EXPECT_EQ(areaEnabled, c.selFirst >= 0) << c.name;
        EXPECT_EQ(seenCaption, c.xorMode ? "XOR" : "Fill") << c.name;
        // Holds even for XOR with 00, which leaves the bytes unchanged.
        EXPECT_TRUE(view.Buffer().Modified) << c.name;
    }
    // The fill form is reused, and after the final XOR case its caption is back to "Fill".
    EXPECT_EQ(form_->findChild<TFillForm*>("FillForm")->windowTitle(), "Fill") << "the caption is restored";
    EXPECT_EQ(answered_, int(std::size(cases)));
}

// Find stays open beside the window: each press searches on from the last
// match, a miss says so and starts over, and a number that does not
// convert searches nothing.
TEST_F(MainEditWindow, FindAgainNotFoundAndStartingOver)
{
    Start();
    // The pattern 41 42 occurs at bytes 0 and 3, so two presses find both and a third misses.
    THexDump& view = Buffer(1, {0x41, 0x42, 0x43, 0x41, 0x42, 0x44, 0x00});
    Run(view, "mmFind", pcFind, false);
    TFindForm* find = FindForm();
    ASSERT_NE(find, nullptr);
    ASSERT_TRUE(find->isVisible());
    EXPECT_FALSE(find->isModal());
    EXPECT_EQ(find->windowTitle(), "Find");
    EXPECT_TRUE(find->CheckBox1->isHidden());
    SaveScreenshot(*find, "main-find-en");
    find->Edit3->setText("0x4142");
    struct Step {
        int64_t selStart; // -1: not found
        const char* button;
    };
    // Each step: a hit selects the two matched bytes and the button reads "Find next". A miss
    // shows one box, resets the button to "Find" and leaves SelStart at -1. The next press starts
    // over and finds byte 0 again.
    const Step steps[] = {{0, "Find next"}, {3, "Find next"}, {-1, "Find"}, {0, "Find next"}};
    for (const Step& s : steps) {
        boxes_.clear();
        find->SpeedButton2->click();
        EXPECT_EQ(view.Buffer().SelStart, s.selStart);
        EXPECT_EQ(find->SpeedButton2->text(), s.button);
        if (s.selStart >= 0) {
            EXPECT_EQ(view.Buffer().SelEnd, s.selStart + 1);
            EXPECT_TRUE(view.IsSelected(s.selStart + 1));
            EXPECT_TRUE(boxes_.empty());
            // The caret went to the match, and the status line with it.
            EXPECT_EQ(form_->AdrLabel->text(), QStringLiteral("Address: %1 (0000%1H)").arg(s.selStart));
            EXPECT_EQ(form_->DataLabel->text(), "Data: 65 (41H)");
        }
        else {
            ASSERT_EQ(boxes_.size(), 1u);
            EXPECT_EQ(boxes_[0].Text, "Pattern not found");
            EXPECT_EQ(boxes_[0].Caption, "Find");
            EXPECT_FALSE(view.IsSelected(3)) << "the old match is no longer selected";
        }
    }
    // A number that does not convert: no search for the previous one.
    const int64_t before = view.Buffer().SelStart;
    boxes_.clear();
    // "xyz" does not convert. The panel reports the error, the previous selection stays and no box
    // appears.
    find->Edit3->setText("xyz");
    find->SpeedButton2->click();
    EXPECT_EQ(find->Panel1->text(), "Error pattern");
    EXPECT_EQ(view.Buffer().SelStart, before);
    EXPECT_TRUE(boxes_.empty());
    // -1 is a number like any other.
    Buffer(1, {0x00, 0xFF, 0x00});
    find->Edit3->setText("-1");
    find->SpeedButton2->click();
    EXPECT_EQ(form_->HexDump1->Buffer().SelStart, 1);
    // The buffer 2 tab: a search there starts at its beginning.
    THexDump& second = Buffer(2, {0xFF, 0x00, 0xFF}, true);
    find->SpeedButton2->click();
    EXPECT_EQ(second.Buffer().SelStart, 0);
    // SpeedButton1 hides the modeless form; it is not destroyed, so FindForm() still finds it
    // later.
    find->SpeedButton1->click();
    EXPECT_FALSE(find->isVisible());
}

// Paste special: the number page writes its bytes, the text page a text
// dump (read as the view in word mode shows words) or its characters, at
// the active view's caret byte.
TEST_F(MainEditWindow, InsertWritesAtTheActiveViewsCaretByte)
{
    Start();
    TDumpBuffer source;
    source.SetSize(32);
    for (int i = 0; i < 32; ++i)
        source.Data[size_t(i)] = uint8_t('A' + i);
    // A text dump of the 32 bytes 'A' onward. With the checkbox ticked, pasting this dump back
    // must write exactly those bytes.
    const QString dump = Cp1251ToQString(MakeTextDump(source, 0, 31, true));

    // Forty zero bytes leave room for 32 bytes starting at byte 2.
    THexDump& view = Buffer(1, Bytes(40, 0), true);
    view.Edit().CaretNibble = 7; // word 1: byte 2
    // Pressing the data label opens the same form as Find, captioned "Insert", with the dump
    // checkbox visible.
    Press(form_->DataLabel);
    TFindForm* find = FindForm();
    ASSERT_NE(find, nullptr);
    ASSERT_TRUE(find->isVisible());
    EXPECT_EQ(find->windowTitle(), "Insert");
    EXPECT_EQ(find->SpeedButton2->text(), "Insert");
    EXPECT_FALSE(find->CheckBox1->isHidden());
    find->PageControl1->setCurrentWidget(find->TabSheet2);
    find->Memo1->setPlainText(dump);
    find->CheckBox1->setChecked(true);
    SaveScreenshot(*find, "main-insert-en");
    find->SpeedButton2->click();
    Bytes expected(40, 0);
    // The 32 bytes land at 2..33, and the bytes on either side stay zero.
    std::copy(source.Data.begin(), source.Data.begin() + 32, expected.begin() + 2);
    EXPECT_EQ(Contents(view), expected);
    EXPECT_TRUE(view.Buffer().Modified);
    EXPECT_TRUE(boxes_.empty());

    // Not a dump: refused with the line, nothing written.
    Buffer(1, Bytes(24, 0));
    // The second line holds only two bytes and is reported as "Line: 1". The buffer keeps its 24
    // zeros.
    find->Memo1->setPlainText("00000: 41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50\n00010: 41 42\n"
                              "00020: 41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50");
    find->SpeedButton2->click();
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].Text, "Source text is not a hex dump. Line: 1");
    EXPECT_EQ(Contents(*form_->HexDump1), Bytes(24, 0));

    // Characters on buffer 2, at its own caret; buffer 1 keeps its bytes.
    THexDump& second = Buffer(2, Bytes(4, 0));
    // Nibble 4 is byte 2, so only 'x' and 'y' fit in the four bytes.
    second.Edit().CaretNibble = 4;
    find->CheckBox1->setChecked(false);
    find->Memo1->setPlainText("xyz");
    find->SpeedButton2->click();
    EXPECT_EQ(Contents(second), (Bytes{0, 0, 'x', 'y'}));
    EXPECT_EQ(Contents(*form_->HexDump1), Bytes(24, 0));
    // The number page on buffer 2.
    find->PageControl1->setCurrentWidget(find->TabSheet1);
    find->Edit3->setText("0x1234");
    second.Edit().CaretNibble = 0;
    find->SpeedButton2->click();
    EXPECT_EQ(Contents(second), (Bytes{0x12, 0x34, 'x', 'y'}));
    // Every byte written by the two inserts carries a mismatch mark.
    EXPECT_EQ(Marks(second), "1111");
    find->SpeedButton1->click();
}

// A 2 MiB dump against a 2 MiB buffer: the last byte is compared and
// XORed like every other.
TEST_F(MainEditWindow, CompareAndXorWithATwoMiBFile)
{
    Start();
    constexpr int64_t TwoMiB = 0x200000;
    // The file is 2 MiB of 5A with 01 first, so a compare against a buffer of 5A finds exactly one
    // mismatch, at byte 0.
    std::string dump(size_t(TwoMiB), '\x5A');
    dump[0] = '\x01';
    std::filesystem::create_directories(dir_.file("Dumps"));
    const std::string path = dir_.file("Dumps/big.bin");
    WriteFileBytes(path, dump);
    THexDump& view = Buffer(1, Bytes(size_t(TwoMiB), 0x5A));
    view.Buffer().Data[size_t(TwoMiB) - 1] = 0x5A;

    // The compare dialog takes the file as CP1251 program text.
    Answer<TfmFileForCompare>([&](TfmFileForCompare& d) {
        d.AddCompareFile(Utf8ToCp1251(path));
        SaveScreenshot(d, "main-compare-en");
        d.Button2Click();
    });
    Run(view, "mmCompareFile", pcCompareWithFile, false);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].Text, "Mismatch: 1");
    EXPECT_EQ(boxes_[0].Caption, "Compare");
    EXPECT_FALSE(view.GetMatchBit(0));
    // The last byte is compared too and matches, so its bit stays set.
    EXPECT_TRUE(view.GetMatchBit(TwoMiB - 1));
    EXPECT_FALSE(view.Buffer().Modified);

    Answer<QFileDialog>([&](QFileDialog& d) {
        testsupport::TypeFileName(d, QString::fromStdString(path));
        QMetaObject::invokeMethod(&d, "accept");
    });
    Run(view, "XORwithfile1", pcXorWithFile, true);
    // XOR: 5A ^ 01 = 5B at byte 0, and 5A ^ 5A = 00 at the last byte. The mismatch marks from the
    // compare are left as they were.
    EXPECT_EQ(view.Buffer().Data[0], 0x5B);
    EXPECT_EQ(view.Buffer().Data[size_t(TwoMiB) - 1], 0);
    EXPECT_TRUE(view.GetMatchBit(TwoMiB - 1));
    EXPECT_FALSE(view.GetMatchBit(0));
    EXPECT_TRUE(view.Buffer().Modified);
    // The chosen file name is kept in XorFileName.
    EXPECT_EQ(Cp1251ToUtf8(XorFileName), path);

    // An unreadable compare file is reported and leaves the marks.
    boxes_.clear();
    // After HideMismatch, every match bit is set. A compare that fails to open its file must leave
    // them that way.
    view.HideMismatch();
    Answer<TfmFileForCompare>([&](TfmFileForCompare& d) {
        d.AddCompareFile(Utf8ToCp1251(dir_.file("gone.bin")));
        d.Button2Click();
    });
    Run(view, "mmCompareFile", pcCompareWithFile, true);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].Text, "Error open file \"" + dir_.file("gone.bin") + "\"");
    EXPECT_TRUE(view.GetMatchBit(0));
}

TEST_F(MainEditWindow, SelectionCommands)
{
    Start();
    const std::string source = dir_.file("source.bin");
    WriteFileBytes(source, "\x10\x11\x12\x13\x14\x15");
    THexDump& view = Buffer(2, {0x12, 0x34, 0, 0, 0}, true);

    // Without a selection nothing asks for a file.
    Run(view, "mmSelInserFromFile", pcCopyFromFile, true);
    EXPECT_EQ(answered_, 0);
    EXPECT_EQ(Contents(view), (Bytes{0x12, 0x34, 0, 0, 0}));

    Select(view, 0, 1);
    Answer<TfmShowSelection>([&](TfmShowSelection& d) {
        EXPECT_EQ(d.Panel2->text(), "00001234");
        SaveScreenshot(d, "main-show-selection-en");
        d.SpeedButton1->click();
    });
    Run(view, "mmSelConvertToDigit", pcShowAsDecimal, false);
    EXPECT_EQ(answered_, 1);

    const std::string saved = dir_.file("part.bin");
    // The first name filter is chosen and the path typed in. The two selected bytes are saved as a
    // two-byte file.
    Answer<QFileDialog>([&](QFileDialog& d) {
        d.selectNameFilter(d.nameFilters()[0]);
        testsupport::TypeFileName(d, QString::fromStdString(saved));
        QMetaObject::invokeMethod(&d, "accept");
    });
    Run(view, "mmSelSaveAsFile", pcSaveSelection, true);
    EXPECT_EQ(ReadFileBytes(saved), "\x12\x34");

    Select(view, 2, 3);
    // With RadioButton2, the six-byte source's first two bytes, 10 11, fill selection 2..3.
    Answer<TfmInsertFromFile>([&](TfmInsertFromFile& d) {
        d.AddSourceFile(Utf8ToCp1251(source));
        d.RadioButton2->setChecked(true);
        SaveScreenshot(d, "main-copy-from-file-en");
        d.SpeedButton2Click();
    });
    Run(view, "mmSelInserFromFile", pcCopyFromFile, false);
    EXPECT_EQ(Contents(view), (Bytes{0x12, 0x34, 0x10, 0x11, 0}));
    EXPECT_TRUE(view.Buffer().Modified);

    Select(view, 3, 4);
    // With 5 in Edit1 and a two-byte selection, the six-byte file is reported too small and
    // nothing is written.
    Answer<TfmInsertFromFile>([&](TfmInsertFromFile& d) {
        d.RadioButton3->setChecked(true);
        d.Edit1->setText("5");
        d.SpeedButton2Click();
    });
    Run(view, "mmSelInserFromFile", pcCopyFromFile, true);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].Text, "File \"" + source + "\" too small");
    EXPECT_EQ(Contents(view), (Bytes{0x12, 0x34, 0x10, 0x11, 0}));
}

// The copy-from-file dialog's list keeps a name as program text: each of
// two names shown alike copies from its own file.
TEST_F(MainEditWindow, CopyFromFileReadsTheLookAlikeChosen)
{
    Start();
    const std::string root = dir_.file("look");
    testsupport::TLookAlikes::Make(root);
    // Two files whose names look alike. Each pass must copy bytes 8..11 from its own file, which
    // shows that the dialog keeps the exact name.
    for (const char* name : {testsupport::TLookAlikes::FileFF, testsupport::TLookAlikes::FileFFFD}) {
        SCOPED_TRACE(name);
        const std::string file = root + "/" + name;
        THexDump& view = Buffer(1, Bytes(12, 0));
        // Bytes 8 to 11, where the two files differ.
        Select(view, 8, 11);
        Answer<TfmInsertFromFile>([&](TfmInsertFromFile& d) {
            d.AddSourceFile(NativeNameToCp1251(file));
            d.RadioButton1->setChecked(true);
            d.SpeedButton2Click();
        });
        Run(view, "mmSelInserFromFile", pcCopyFromFile, false);
        EXPECT_TRUE(boxes_.empty()) << boxes_.front().Text;
        const std::string bytes = ReadFileBytes(file);
        Bytes expected(12, 0);
        std::copy(bytes.begin() + 8, bytes.begin() + 12, expected.begin() + 8);
        EXPECT_EQ(Contents(view), expected);
    }
    // The copies leave the look-alike folder exactly as TLookAlikes made it.
    EXPECT_EQ(testsupport::FolderContents(root), testsupport::TLookAlikes::Made());
}

TEST_F(MainEditWindow, GoToAddressCountsWordsInWordMode)
{
    Start();
    struct Case {
        int which;
        bool wordMode;
        const char* text;
        int32_t limit;
        int64_t caretNibble;
    };
    // Worked values on 40 bytes. In byte mode, "0x10" is byte 16, nibble 32, with limit 39. In
    // word mode, "3" is word 3, nibble 12, with limit 19 (20 words). In byte mode, "39" is the
    // last byte, nibble 78.
    const Case cases[] = {{1, false, "0x10", 39, 32}, {2, true, "3", 19, 12}, {2, false, "39", 39, 78}};
    for (const Case& c : cases) {
        THexDump& view = Buffer(c.which, Bytes(40, 0), c.wordMode);
        int32_t limit = -1;
        Answer<TfmGotoAdr>([&](TfmGotoAdr& d) {
            limit = d.AddressLimit;
            d.Edit1->setText(QString::fromLatin1(c.text));
            SaveScreenshot(d, "main-goto-en");
            d.SpeedButton2->click();
        });
        // Pressing the address label opens the go-to dialog on the active view.
        Press(form_->AdrLabel);
        EXPECT_EQ(limit, c.limit) << c.text;
        EXPECT_EQ(view.Edit().CaretNibble, c.caretNibble) << c.text;
    }
}

TEST_F(MainEditWindow, MarkerPanelsMarkBufferOneWhicheverTabIsShown)
{
    Start();
    // Buffer 1 is selected first, then buffer 2 is made active. The panels must still mark buffer
    // 1's selection 1..2.
    THexDump& first = Buffer(1, Bytes(6, 0));
    Select(first, 1, 2);
    THexDump& second = Buffer(2, Bytes(6, 0));
    ASSERT_NE(edit_->pnMarkers, nullptr);
    struct Case {
        const char* panel;
        uint8_t marker;
    };
    // Each panel writes its value over the selection, and Panel16 writes 0. Byte 3 and buffer 2
    // stay unmarked.
    const Case cases[] = {{"Panel13", 3}, {"Panel16", 0}, {"Panel18", 7}, {"Panel11", 1}};
    for (const Case& c : cases) {
        auto* panel = edit_->pnMarkers->findChild<QFrame*>(c.panel);
        ASSERT_NE(panel, nullptr) << c.panel;
        Press(panel);
        EXPECT_EQ(first.Buffer().Markers[1], c.marker) << c.panel;
        EXPECT_EQ(first.Buffer().Markers[2], c.marker) << c.panel;
        EXPECT_EQ(first.Buffer().Markers[3], 0) << c.panel;
        EXPECT_EQ(second.Buffer().Markers[1], 0) << c.panel;
    }
    // The View menu's item and the panel's "X".
    const bool shown = WorkParam & wpMarkersPanelVisible;
    form_->Command("mmMarkers")->trigger();
    EXPECT_NE(bool(WorkParam & wpMarkersPanelVisible), shown);
    EXPECT_EQ(edit_->pnMarkers->isVisible(), !shown);
    if (!shown) {
        SaveScreenshot(*form_, "main-markers-en");
        edit_->pnMarkers->findChild<QToolButton*>("Button8")->click();
        EXPECT_FALSE(edit_->pnMarkers->isVisible());
        EXPECT_FALSE(WorkParam & wpMarkersPanelVisible);
    }
}

// Every dialog the buffer commands open, in Russian, for a person to look
// at; each is cancelled.
TEST_F(MainEditWindow, DialogsInRussian)
{
    Start(true);
    // A two-byte selection enables the selection commands, so every dialog below can open.
    THexDump& view = Buffer(1, Bytes(32, 0x30));
    Select(view, 0, 1);
    Answer<TFillForm>([](TFillForm& d) {
        SaveScreenshot(d, "main-fill-ru");
        d.reject();
    });
    Run(view, "mmFill", pcFill, false);
    Answer<TfmFileForCompare>([](TfmFileForCompare& d) {
        SaveScreenshot(d, "main-compare-ru");
        d.reject();
    });
    Run(view, "mmCompareFile", pcCompareWithFile, false);
    Answer<TfmInsertFromFile>([](TfmInsertFromFile& d) {
        SaveScreenshot(d, "main-copy-from-file-ru");
        d.reject();
    });
    Run(view, "mmSelInserFromFile", pcCopyFromFile, false);
    Answer<TfmShowSelection>([](TfmShowSelection& d) {
        SaveScreenshot(d, "main-show-selection-ru");
        d.reject();
    });
    Run(view, "mmSelConvertToDigit", pcShowAsDecimal, false);
    Answer<TfmGotoAdr>([](TfmGotoAdr& d) {
        SaveScreenshot(d, "main-goto-ru");
        d.reject();
    });
    Press(form_->AdrLabel);
    // Five modal dialogs, each rejected. Insert and Find are modeless, so they are reached through
    // FindForm instead of an answer.
    EXPECT_EQ(answered_, 5);
    Run(view, "mmInsert", pcPasteSpecial, false);
    ASSERT_NE(FindForm(), nullptr);
    SaveScreenshot(*FindForm(), "main-insert-ru");
    FindForm()->SpeedButton1->click();
    Run(view, "mmFind", pcFind, true);
    SaveScreenshot(*FindForm(), "main-find-ru");
    EXPECT_NE(FindForm()->windowTitle(), "Find") << "the Russian caption";
    FindForm()->SpeedButton1->click();
    // Cancelling every dialog leaves the buffer unmodified.
    EXPECT_FALSE(view.Buffer().Modified);
    // The popups speak the language of the Edit menu.
    for (THexDump* v : {form_->HexDump1, form_->HexDump2}) {
        EXPECT_EQ(v->PopupMenu()->findChild<QAction*>("pi5")->text(), QString::fromUtf8("&Найти..."));
        EXPECT_EQ(v->PopupMenu()->findChild<QMenu*>("miSelection")->title(), QString::fromUtf8("&Выделение..."));
    }
}

} // namespace
