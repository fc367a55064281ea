/*
 * Tests the hex dump view by painting it and checking single pixels: the fixture gives each test a
 * fresh 700×300 view of 256 bytes whose values equal their addresses, and the probe helpers turn a
 * byte index into client-area coordinates through the view's own TDumpLayout. Grab must be taken
 * after any change that affects painting, since it reads the rendered widget and not the buffer.
 * Expected colours are written in the 0x00BBGGRR order the view's colour fields use and are turned
 * into QRgb by Rgb. Tests that send keys show and focus the view and process events first, so the
 * key events reach it.
 */
#include "Screenshot.h"
#include "buffer/forms/HDump.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

// The low byte becomes red and the third byte blue, so Rgb(0x0000FF) is qRgb(255, 0, 0) and
// Rgb(0xFF0000) is qRgb(0, 0, 255).
QRgb Rgb(uint32_t colorRef)
{
    return qRgb(int(colorRef & 0xFF), int((colorRef >> 8) & 0xFF), int((colorRef >> 16) & 0xFF));
}

class DumpView : public ::testing::Test {
protected:
    THexDump view;

    void SetUp() override
    {
        view.resize(700, 300);
        // A mismatch colour that no other expected colour uses, so CellHasColor finding it can
        // only mean the byte is painted as differing.
        view.Colors.MismatchColor = 0xFF8000;
        view.SetSize(256);
        for (int i = 0; i < 256; ++i)
            view.Buffer().Data[size_t(i)] = uint8_t(i);
    }
    // The client area inside the bevel, where the layout's coordinates
    // count from.
    QImage Grab()
    {
        // Cropping to the client rectangle makes image coordinates equal the layout's, so probes
        // need no offset for the bevel.
        const QRect client(view.ClientOrigin(), QSize(view.ClientWidth(), view.ClientHeight()));
        return view.grab().toImage().convertToFormat(QImage::Format_RGB32).copy(client);
    }
    // A point on a byte's background, clear of its digits: just left of the
    // cell text, near the row's bottom.
    QPoint HexProbe(int64_t i)
    {
        const TDumpLayout l = view.Edit().Layout();
        // In word mode two bytes share one hex cell, so byte 2 maps to cell (2 % 16) / 2 = 1; the
        // row is counted from TopIndex, so the probe follows scrolling.
        const int cell = int(view.Edit().WordMode ? (i % 16) / 2 : i % 16);
        return {l.X(l.HexTextCol(cell)) - 1, l.DataTop() + int((i - view.Edit().TopIndex) / 16) * l.H + l.H - 2};
    }
    QPoint AsciiProbe(int64_t i)
    {
        const TDumpLayout l = view.Edit().Layout();
        // Half a character into the ASCII cell and on the row's last pixel row, so it lands on the
        // background rather than on the glyph.
        return {l.X(l.AsciiCol(int(i % 16))) + l.W / 2,
                l.DataTop() + int((i - view.Edit().TopIndex) / 16) * l.H + l.H - 1};
    }
    // Whether any pixel of the byte's hex cell has exactly this colour.
    bool CellHasColor(const QImage& img, int64_t i, QRgb color)
    {
        // Cells are counted as i % 16 here, one per byte, so this helper only fits byte mode.
        const TDumpLayout l = view.Edit().Layout();
        const int x0 = l.X(l.HexTextCol(int(i % 16)));
        const int y0 = l.DataTop() + int((i - view.Edit().TopIndex) / 16) * l.H;
        for (int y = y0; y < y0 + l.H; ++y)
            for (int x = x0; x < x0 + 2 * l.W; ++x)
                if (img.pixel(x, y) == color)
                    return true;
        return false;
    }
};

// Marker colours, the selection colour combined by XOR (green 0x00FF00 ^ 0x800000), and a marker
// value of 8 that paints as plain white are each checked on the cell background; the mismatch
// colour lies in the digits, so it is searched for across the whole cell instead.
TEST_F(DumpView, ColourRuleAtChosenCells)
{
    TDumpBuffer& b = view.Buffer();
    b.Markers[1] = 1;           // red
    b.Markers[5] = 7;           // grey
    b.Markers[6] = 8;           // no colour bit: white
    b.SetSelectBit(2, true);    // selected
    b.Markers[3] = 2;           // green and selected
    b.SetSelectBit(3, true);
    b.SetMatchBit(4);           // differs
    b.SetMatchBit(2);           // differs and selected
    const QImage img = Grab();
    EXPECT_EQ(img.pixel(HexProbe(0)), Rgb(0xFFFFFF));
    EXPECT_EQ(img.pixel(HexProbe(1)), Rgb(0x0000FF));
    EXPECT_EQ(img.pixel(HexProbe(2)), Rgb(0x800000));
    EXPECT_EQ(img.pixel(HexProbe(3)), Rgb(0x00FF00 ^ 0x800000));
    EXPECT_EQ(img.pixel(HexProbe(5)), Rgb(0x808080));
    EXPECT_EQ(img.pixel(HexProbe(6)), Rgb(0xFFFFFF));
    EXPECT_EQ(img.pixel(AsciiProbe(1)), Rgb(0x0000FF));
    EXPECT_EQ(img.pixel(AsciiProbe(3)), Rgb(0x00FF00 ^ 0x800000));
    EXPECT_TRUE(CellHasColor(img, 4, Rgb(0xFF8000)));
    EXPECT_TRUE(CellHasColor(img, 2, Rgb(0xFF8000)));
    EXPECT_FALSE(CellHasColor(img, 0, Rgb(0xFF8000)));
    EXPECT_TRUE(CellHasColor(img, 0, Rgb(0x000000)));
}

TEST_F(DumpView, WordModeColoursAndSwappedAscii)
{
    view.Edit().WordMode = true;
    view.Buffer().Markers[2] = 4; // word 1
    view.Buffer().Markers[3] = 4;
    // Changing WordMode directly does not repaint, so Paint is called before grabbing.
    view.Paint();
    const QImage img = Grab();
    EXPECT_EQ(img.pixel(HexProbe(2)), Rgb(0xFF0000));
    EXPECT_EQ(img.pixel(HexProbe(0)), Rgb(0xFFFFFF));
    // The ASCII column shows the pair swapped: position 2 holds byte 3.
    EXPECT_EQ(img.pixel(AsciiProbe(2)), Rgb(0xFF0000));
}

// 256 bytes make 16 rows, so a maximum of 15 lets the last row reach the top alone; a bar value of
// 3 gives TopIndex 3 * 16 = 48, and going to 0xF5 scrolls to the row starting at 0xF0, so the row
// three below it is past the data.
TEST_F(DumpView, ScrollingAndGotoAddress)
{
    EXPECT_TRUE(view.VScrollBar());
    EXPECT_EQ(view.ScrollBar()->maximum(), 15);
    view.ScrollBar()->setValue(3);
    EXPECT_EQ(view.Edit().TopIndex, 48);
    view.Edit().GotoAddress(0x10);
    EXPECT_EQ(view.Edit().TopIndex, 16);
    EXPECT_EQ(view.ScrollBar()->value(), 1);
    EXPECT_EQ(view.Edit().CaretByte, 0x10);
    view.Edit().GotoAddress(0xF5);
    EXPECT_EQ(view.ScrollBar()->value(), 15);
    const QImage img = Grab(); // the last row paints at the top, the rest is background
    EXPECT_EQ(img.pixel(HexProbe(0xF0 + 16 * 3)), Rgb(0xFFFFFF));
}

TEST_F(DumpView, ScrollBarOfOneRowStaysWithTheView)
{
    // With one row the view cannot scroll, so a slider dragged to its end has to spring back to 0.
    view.SetSize(16);
    QScrollBar* bar = view.ScrollBar();
    bar->setSliderDown(true);
    bar->setSliderPosition(bar->maximum()); // dragged to the end
    bar->setSliderDown(false);
    EXPECT_EQ(view.Edit().TopIndex, 0);
    EXPECT_EQ(bar->value(), 0) << "the bar is back where the view is";
}

TEST_F(DumpView, GridLinesEndWithTheLastRow)
{
    // Grid lines are the white background XOR 0x404040; row counts are the byte count rounded up
    // to whole rows of 16 (40 bytes give 3), and 1024 bytes fill the view, so their lines run to
    // the image's bottom.
    const QRgb grid = Rgb(0xFFFFFF ^ 0x404040);
    const struct {
        int64_t size;
        bool header;
        int rows; // rows painted; 0: the view is full
    } cases[] = {{17, true, 2}, {16, false, 1}, {40, false, 3}, {1024, true, 0}};
    for (const auto& c : cases) {
        view.SetSize(c.size);
        view.Edit().ShowHeader = c.header;
        view.Paint();
        const QImage img = Grab();
        const TDumpLayout l = view.Edit().Layout();
        // The last pixel row of the last painted row must be grid, and the pixel just below it
        // background.
        const int bottom = c.rows ? l.DataTop() + c.rows * l.H : img.height();
        for (int i = 0; i < 4; ++i) {
            const int x = l.X(l.GridCol(i)) + l.W / 2;
            EXPECT_EQ(img.pixel(x, bottom - 1), grid) << c.size << " bytes, line " << i;
            if (c.rows) {
                EXPECT_EQ(img.pixel(x, bottom), Rgb(0xFFFFFF)) << c.size << " bytes, line " << i;
            }
        }
    }
}

TEST_F(DumpView, WheelScrollsOnlyWhenTurnedUpOrDown)
{
    // One notch (120) turned down moves one row, 16 bytes; a horizontal delta must leave TopIndex
    // alone.
    auto wheel = [&](QPoint delta) {
        QWheelEvent e(QPointF(50, 50), QPointF(50, 50), QPoint(), delta, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(&view, &e);
    };
    wheel(QPoint(0, -120));
    EXPECT_EQ(view.Edit().TopIndex, 16);
    wheel(QPoint(-120, 0));
    EXPECT_EQ(view.Edit().TopIndex, 16) << "a sideways turn";
    wheel(QPoint(0, 120));
    EXPECT_EQ(view.Edit().TopIndex, 0);
}

TEST_F(DumpView, EmptyViewPaintsOnlyHeaderAndBackground)
{
    view.SetSize(0);
    EXPECT_FALSE(view.VScrollBar());
    const QImage img = Grab();
    const TDumpLayout l = view.Edit().Layout();
    // Every 5th column of every 7th pixel row below the header is sampled; one pixel of any other
    // colour fails at once.
    for (int y = l.DataTop() + 1; y < img.height(); y += 7)
        for (int x = 0; x < img.width(); x += 5)
            ASSERT_EQ(img.pixel(x, y), Rgb(0xFFFFFF)) << x << "," << y;
}

TEST_F(DumpView, KeysEditTheFocusedView)
{
    view.show();
    view.setFocus();
    QApplication::processEvents();
    // A then 5 fill both nibbles of byte 0, which moves the caret to byte 1, where Ctrl+3 sets
    // marker 3.
    QTest::keyClick(&view, Qt::Key_A);
    QTest::keyClick(&view, Qt::Key_5);
    EXPECT_EQ(view.Buffer().Data[0], 0xA5);
    EXPECT_TRUE(view.Buffer().Modified);
    QTest::keyClick(&view, Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(view.Buffer().Markers[1], 3);
    // Down lands on 18 rather than 17, so the marker key also moved the caret one byte.
    QTest::keyClick(&view, Qt::Key_Down);
    EXPECT_EQ(view.Edit().CaretByte, 18);
    // Alt combinations are left to menus.
    QTest::keyClick(&view, Qt::Key_F, Qt::AltModifier);
    QTest::keyClick(&view, Qt::Key_Down, Qt::AltModifier);
    // Byte 18 still equal to 18 shows Alt+F typed no nibble, and the unchanged caret shows
    // Alt+Down did not move it.
    EXPECT_EQ(view.Buffer().Data[18], 18);
    EXPECT_EQ(view.Edit().CaretByte, 18);
}

TEST_F(DumpView, ShiftSelectionSurvivesARepeatingShift)
{
    view.show();
    view.setFocus();
    QApplication::processEvents();
    view.Edit().GotoAddress(4);
    auto send = [&](QEvent::Type type, int key, bool repeat = false) {
        QKeyEvent e(type, key, Qt::ShiftModifier, QString(), repeat);
        QApplication::sendEvent(&view, &e);
    };
    send(QEvent::KeyPress, Qt::Key_Shift);
    send(QEvent::KeyPress, Qt::Key_Down);
    send(QEvent::KeyRelease, Qt::Key_Down);
    // A repeat press of Shift between the two Down presses must not reset the selection anchor:
    // both Downs extend from 4, giving 4 + 16 + 16 = 36.
    send(QEvent::KeyPress, Qt::Key_Shift, true); // reports Shift as let go, as a held key's repeat does
    send(QEvent::KeyPress, Qt::Key_Down);
    send(QEvent::KeyRelease, Qt::Key_Down);
    send(QEvent::KeyRelease, Qt::Key_Shift);
    EXPECT_EQ(view.Buffer().SelStart, 4);
    EXPECT_EQ(view.Buffer().SelEnd, 36);
}

TEST_F(DumpView, SeventeenBytesPutTheLastCharacterUnderTheFirst)
{
    // Byte 16 stands alone on the second row, in ASCII column 0 beneath byte 0; hex cell 1 of that
    // row, index 17, has no byte.
    view.SetSize(17);
    view.Buffer().Markers[16] = 1;
    view.Buffer().Markers[0] = 1;
    const QImage img = Grab();
    EXPECT_EQ(img.pixel(AsciiProbe(16)), Rgb(0x0000FF));
    EXPECT_EQ(img.pixel(AsciiProbe(0)), Rgb(0x0000FF));
    EXPECT_EQ(img.pixel(HexProbe(17)), Rgb(0xFFFFFF)) << "after the last byte: background";
}

TEST_F(DumpView, AddressColumnWidensPast16MiB)
{
    // 0x1000010 bytes need seven hex address digits, and the layout must widen the address column
    // to hold them.
    view.SetSize(0x1000010);
    EXPECT_EQ(view.Edit().Layout().AddrDigits, 7);
    view.Edit().GotoAddress(0x1000008);
    view.Buffer().Markers[0x1000008] = 2;
    const QImage img = Grab();
    EXPECT_EQ(img.pixel(HexProbe(0x1000008)), Rgb(0x00FF00));
}

TEST_F(DumpView, PopupItemsAndCommands)
{
    std::vector<int> commands;
    view.OnPopupCommand = [&](THexDump* v, int n) {
        EXPECT_EQ(v, &view);
        commands.push_back(n);
    };
    QMenu* menu = view.PopupMenu();
    auto item = [&](const char* name) { return menu->findChild<QAction*>(QString::fromLatin1(name)); };
    // "12 ab FF" parses as hex bytes and "GG" does not, so the state of pi12 tracks the clipboard
    // text; pi11 follows whether anything is selected, which pi14 changes by selecting all 256
    // bytes.
    QApplication::clipboard()->setText(QStringLiteral("12 ab FF"));
    view.UpdatePopupItems();
    EXPECT_TRUE(item("pi12")->isEnabled());
    EXPECT_FALSE(item("pi11")->isEnabled());
    QApplication::clipboard()->setText(QStringLiteral("GG"));
    view.UpdatePopupItems();
    EXPECT_FALSE(item("pi12")->isEnabled());
    item("pi14")->trigger();
    EXPECT_EQ(view.Buffer().SelEnd, 255);
    view.UpdatePopupItems();
    EXPECT_TRUE(item("pi11")->isEnabled());
    EXPECT_FALSE(item("pi10")->isEnabled());
    // Triggered items reach OnPopupCommand with their number, in the order triggered.
    item("pi13")->trigger();
    item("pi0")->trigger();
    EXPECT_EQ(commands, (std::vector<int>{13, 0}));
}

TEST_F(DumpView, PopupShortcutsFollowTheSelectionOfTheMoment)
{
    std::vector<int> commands;
    view.OnPopupCommand = [&](THexDump*, int n) { commands.push_back(n); };
    view.show();
    view.setFocus();
    QApplication::processEvents();
    // The menu items are refreshed while nothing is selected, so the Ctrl+C result shows the
    // shortcut checks the selection at the moment of the key, not the menu's stale state.
    view.UpdatePopupItems(); // the menu was last opened with nothing selected
    view.SelectAll();
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(commands, std::vector<int>{11});
    view.Edit().ClearSelection();
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(commands, std::vector<int>{11}) << "nothing to copy";
    EXPECT_EQ(view.Buffer().Data[0], 0) << "Ctrl+C does not edit";
}

TEST_F(DumpView, SwappedWordsShowThePartnerlessLastByte)
{
    // In word mode the ASCII column swaps each pair; the lone byte 16 is drawn at position 17,
    // where its missing partner's swap would put it.
    view.SetSize(17);
    view.Edit().WordMode = true;
    view.Buffer().Markers[16] = 1;
    view.Paint();
    QImage img = Grab();
    // Byte 16 stands where its missing partner 17 would be in a full pair.
    EXPECT_EQ(img.pixel(AsciiProbe(17)), Rgb(0x0000FF));
    EXPECT_EQ(img.pixel(AsciiProbe(16)), Rgb(0xFFFFFF));
    // The caret on it in the ASCII column is drawn there too.
    view.Edit().AsciiColumn = true;
    // CaretNibble counts two per byte, so 32 puts the caret on byte 16, expected at ASCII position
    // 1 of the second row.
    view.Edit().CaretNibble = 32;
    view.Edit().ShowCaret();
    img = Grab();
    const TDumpLayout l = view.Edit().Layout();
    EXPECT_EQ(img.pixel(l.X(l.AsciiCol(1)), l.DataTop() + l.H), Rgb(0x000000));
    EXPECT_EQ(img.pixel(l.X(l.AsciiCol(0)), l.DataTop() + l.H), Rgb(0xFFFFFF));
}

// Markers, a selection and differing bytes together, in bytes, words, a
// short buffer and past 16 MiB (saved for a person to look at too).
TEST_F(DumpView, EverythingAtOnceInEachLayout)
{
    view.resize(640, 260);
    view.show();
    view.setFocus();
    QApplication::processEvents();
    TDumpBuffer& b = view.Buffer();
    const char text[] = "Tarku dump view: markers, selection, mismatch.";
    // The text is copied without its closing NUL into the bytes from 0x40 on.
    std::copy(text, text + sizeof text - 1, b.Data.begin() + 0x40);
    for (int i = 0; i < 8; ++i)
        b.Markers[size_t(0x10 + i)] = uint8_t(i);
    // Both the per-byte select bits and SelStart/SelEnd are set, so painting and the caret's
    // selection state agree.
    b.SetSelectRange(0x24, 0x3A, true);
    b.SelStart = 0x24;
    b.SelEnd = 0x3A;
    b.Markers[0x28] = 1;
    // 0x12 differs while also carrying marker 2, so one cell combines a marker colour and the
    // mismatch colour.
    for (int i : {0x30, 0x31, 0x45, 0x46, 0x47, 0x12})
        b.SetMatchBit(i);
    view.Colors.MismatchColor = 0xFF8000;
    view.Edit().GotoAddress(0x13);
    view.Paint();
    const QImage img = Grab();
    EXPECT_EQ(img.pixel(HexProbe(0x11)), Rgb(0x0000FF)); // marker 1 red
    EXPECT_EQ(img.pixel(HexProbe(0x17)), Rgb(0x808080)); // marker 7 grey
    EXPECT_EQ(img.pixel(HexProbe(0x25)), Rgb(0x800000)); // selected
    EXPECT_TRUE(CellHasColor(img, 0x45, Rgb(0xFF8000))); // differs
    EXPECT_FALSE(CellHasColor(img, 0x44, Rgb(0xFF8000)));
    EXPECT_TRUE(SaveScreenshot(view, "hdump_byte"));
    view.Edit().WordMode = true;
    view.Edit().GotoAddress(0x9);
    EXPECT_TRUE(SaveScreenshot(view, "hdump_word"));
    // A short buffer: the grid lines end with its last row.
    view.SetSize(40);
    view.Edit().GotoAddress(0x0B);
    EXPECT_TRUE(SaveScreenshot(view, "hdump_short"));
    view.Edit().ShowHeader = false;
    view.Paint();
    EXPECT_TRUE(SaveScreenshot(view, "hdump_short_noheader"));
    // Past 16 MiB the address column takes a seventh digit; no header, no grid.
    view.Edit().WordMode = false;
    view.Edit().ShowGrid = false;
    // Sizes past 0x1000000 force the seventh address digit; going to 0xFFFFC0 shows addresses on
    // both sides of that boundary.
    view.SetSize(0x1000100);
    view.Edit().GotoAddress(0xFFFFC0);
    EXPECT_EQ(view.Edit().Layout().AddrDigits, 7);
    EXPECT_TRUE(SaveScreenshot(view, "hdump_wide"));
}

} // namespace
