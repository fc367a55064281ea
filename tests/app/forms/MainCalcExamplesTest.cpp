// The calculators shipped in the program folder, at the program's first
// start: the index made from them lists them in the calculator tree, a
// double click on each opens its window with its controls, and each
// computes what it promises over a known buffer 1.
#include "MainWindowTest.h"
#include "Screenshot.h"
#include "app/forms/MainCalc.h"
#include "app/forms/MainDock.h"
#include "calc/forms/DevView.h"
#include "calc/forms/Templ.h"
#include "skin/forms/sTreeView.h"

#include <QAction>
#include <QDockWidget>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <source_location>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Buffer 1 at start-up: 256 bytes of a known pattern.
constexpr int BufferSize = 256;

std::string Hex(unsigned value, int digits)
{
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

// The events a double click brings: press, release, double click, release.
// (QTest's double click leaves out the first release, and the tree takes a
// press still held for the start of a drag.)
void DoubleClick(QWidget* widget, QPoint at)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
    QMouseEvent second(QEvent::MouseButtonDblClick, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                       Qt::NoModifier);
    QApplication::sendEvent(widget, &second);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
}

class MainCalcExamplesTest : public MainTest {
protected:
    // The program folder as the build lays it out: the shipped data, with
    // no settings and no calculator index yet.
    void SetUp() override
    {
        MainTest::SetUp();
        ASSERT_FALSE(fs::exists(dir_.file("Calculators/index.ini")));
        ASSERT_FALSE(fs::exists(dir_.file("TARKU.INI")));
        WriteFileBytes(dir_.file("known.bin"), Pattern(BufferSize));
        answerNo_ = true;
    }

    // First start with known.bin in buffer 1, the calculators window shown.
    void Start()
    {
        MainTest::Start({dir_.file("known.bin")});
        ASSERT_EQ(form_->HexDump1->GetSize(), BufferSize);
        form_->Command("mmCalculatorswindow")->trigger();
        ASSERT_TRUE(form_->CalcPanel->isVisible());
    }

    // As the user does it: the calculator found in the tree, double-clicked.
    void OpenFromTree(const std::string& path)
    {
        TDeviceView& view = *form_->CalcPanel->CalcTree;
        view.SetCurrentItem(path);
        ASSERT_EQ(view.CurrentItem(), path);
        QTreeWidget* tree = view.Tree;
        QTreeWidgetItem* item = tree->currentItem();
        tree->scrollToItem(item);
        DoubleClick(tree->viewport(), tree->visualItemRect(item).center());
        ASSERT_TRUE(CalcBuilt) << path;
        ASSERT_NE(fmTemplate, nullptr);
        ASSERT_TRUE(fmTemplate->isVisible()) << path;
    }

    // The control of that name and kind. A missing one fails the test where
    // it was asked for and ends it there, as an ASSERT would, where using it
    // would crash the test: the failure is thrown out to the test's runner.
    using Where = std::source_location;
    template <class T>
    static T& Ctl(const std::string& name, Where at = Where::current())
    {
        const auto it = CalcControls.find(name);
        T* control = it == CalcControls.end() ? nullptr : qobject_cast<T*>(it->second.data());
        if (!control) {
            ADD_FAILURE_AT(at.file_name(), int(at.line()))
                << "the calculator has no control " << name << " of that kind";
            throw std::runtime_error("no control " + name);
        }
        return *control;
    }
    static std::string Text(const std::string& label, Where at = Where::current())
    {
        return QStringToCp1251(Ctl<QLabel>(label, at).text());
    }
    static std::string Field(const std::string& edit, Where at = Where::current())
    {
        return Ctl<QLineEdit>(edit, at).text().toStdString();
    }
    static void Type(const std::string& edit, const std::string& text, Where at = Where::current())
    {
        Ctl<QLineEdit>(edit, at).setText(QString::fromStdString(text));
    }
    static void Apply() { fmTemplate->BitBtn1->click(); }

    std::string Buffer1(int from, int count) const
    {
        const TDumpBuffer& b = form_->HexDump1->Buffer();
        std::string bytes;
        for (int i = from; i < from + count; ++i)
            bytes += Hex(b.Data[size_t(i)], 2);
        return bytes;
    }
};

TEST_F(MainCalcExamplesTest, FirstStartListsTheShippedCalculatorsAndEachOpensWithItsControls)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_TRUE(boxes_.empty()) << boxes_.front();
    EXPECT_EQ(ReadFileBytes(dir_.file("Calculators/index.ini")),
              "[Root]\r\nBuffer=\\\r\nTools=\\\r\n[Buffer]\r\nChecksum=\r\nSerial number=\r\n"
              "[Tools]\r\nNumber converter=\r\n");
    QTreeWidget* tree = form_->CalcPanel->CalcTree->Tree;
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), "Buffer");
    EXPECT_EQ(tree->topLevelItem(1)->text(0), "Tools");

    const struct {
        const char* path;
        const char* title;
        const char* description; // how it begins
        // Control names in order, each with the kind its letter gives.
        std::vector<std::string> controls;
        const char* screenshot;
    } cases[] = {
        {"Buffer\\Checksum",
         "Checksum",
         " Adds up the bytes of buffer 1 from Start to End (both included).",
         {"H0", "H1", "L2", "L3", "L4", "L5"},
         "calc-example-checksum"},
        {"Buffer\\Serial number",
         "Serial number",
         " Writes a serial number into buffer 1 at Address, in 1, 2 or 4 bytes,",
         {"H0", "C1", "C2", "H3", "B4", "L5"},
         "calc-example-serial"},
        {"Tools\\Number converter",
         "Number converter",
         " Shows a number in decimal, in hexadecimal, in binary and as a",
         {"C0", "E1", "H2", "L3", "L4"},
         "calc-example-converter"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        ASSERT_NO_FATAL_FAILURE(OpenFromTree(c.path));
        EXPECT_TRUE(form_->CalcPanel->memCalcInfo->toPlainText().startsWith(QString::fromLatin1(c.description)))
            << form_->CalcPanel->memCalcInfo->toPlainText().toStdString();
        EXPECT_EQ(fmTemplate->windowTitle().toStdString(), c.title);
        EXPECT_TRUE(fmTemplate->BitBtn1->isEnabled());
        EXPECT_EQ(CalcControls.size(), c.controls.size());
        for (const std::string& name : c.controls) {
            const auto it = CalcControls.find(name);
            ASSERT_NE(it, CalcControls.end()) << name;
            QWidget* control = it->second.data();
            ASSERT_NE(control, nullptr) << name;
            EXPECT_TRUE(fmTemplate->Panel1->isAncestorOf(control)) << name;
            EXPECT_TRUE(control->isVisible()) << name;
            // Every control starts inside the window's panel and ends above
            // its bottom (how wide a text is depends on the font).
            const QPoint at = control->mapTo(fmTemplate->Panel1, QPoint(0, 0));
            EXPECT_TRUE(fmTemplate->Panel1->rect().contains(at)) << name;
            EXPECT_LE(at.y() + control->height(), fmTemplate->Panel1->height()) << name;
            const char kind = name[0];
            const bool right = (kind == 'H' || kind == 'E') ? qobject_cast<QLineEdit*>(control) != nullptr
                               : kind == 'C'                ? qobject_cast<QComboBox*>(control) != nullptr
                               : kind == 'B'                ? qobject_cast<QCheckBox*>(control) != nullptr
                                                            : qobject_cast<QLabel*>(control) != nullptr;
            EXPECT_TRUE(right) << name;
        }
        SaveScreenshot(*fmTemplate, c.screenshot);
    }
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(MainCalcExamplesTest, ChecksumSumsTheWholeBufferTheSelectionAndARangeTypedIn)
{
    const auto sums = [this](int from, int to) {
        const TDumpBuffer& b = form_->HexDump1->Buffer();
        unsigned sum = 0;
        for (int i = from; i <= to; ++i)
            sum += b.Data[size_t(i)];
        return std::vector<std::string>{"Bytes: " + std::to_string(to - from + 1),
                                        "Sum, low byte: " + Hex(sum & 0xFF, 2),
                                        "Sum, low word: " + Hex(sum & 0xFFFF, 4),
                                        "Byte that makes the sum zero: " + Hex((0x100 - (sum & 0xFF)) & 0xFF, 2)};
    };
    const auto shown = [] { return std::vector<std::string>{Text("L2"), Text("L3"), Text("L4"), Text("L5")}; };
    ASSERT_NO_FATAL_FAILURE(Start());
    // Nothing selected: the whole buffer.
    ASSERT_NO_FATAL_FAILURE(OpenFromTree("Buffer\\Checksum"));
    EXPECT_EQ(Field("H0"), "00000000");
    EXPECT_EQ(Field("H1"), "000000FF");
    EXPECT_EQ(shown(), sums(0, BufferSize - 1));
    EXPECT_EQ(shown()[1], "Sum, low byte: " + Hex(0x80, 2)) << "the pattern's own sum";

    // The sums follow a byte typed into buffer 1.
    form_->HexDump1->setFocus();
    QTest::keyClicks(form_->HexDump1, "C4");
    ASSERT_EQ(form_->HexDump1->Buffer().Data[0], 0xC4);
    EXPECT_EQ(shown(), sums(0, BufferSize - 1));

    // A range typed in, an end past the buffer, a start past the end.
    const struct {
        const char* start;
        const char* end;
        int from, to;
    } ranges[] = {{"10", "1F", 0x10, 0x1F}, {"F0", "FFFF", 0xF0, 0xFF}, {"20", "1F", 0x20, 0x1F}};
    for (const auto& r : ranges) {
        Type("H0", r.start);
        Type("H1", r.end);
        Apply();
        EXPECT_EQ(shown(), sums(r.from, r.to)) << r.start << ".." << r.end;
    }

    // Opened on a selection, it sums the selection.
    TDumpBuffer& buffer = form_->HexDump1->Buffer();
    buffer.SetSelectRange(0x40, 0x47, true);
    buffer.SelStart = 0x40;
    buffer.SelEnd = 0x47;
    ASSERT_NO_FATAL_FAILURE(OpenFromTree("Buffer\\Checksum"));
    EXPECT_EQ(Field("H0"), "00000040");
    EXPECT_EQ(Field("H1"), "00000047");
    EXPECT_EQ(shown(), sums(0x40, 0x47));
}

TEST_F(MainCalcExamplesTest, SerialNumberWritesItsBytesInTheChosenOrderAndCountsUp)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(OpenFromTree("Buffer\\Serial number"));
    EXPECT_EQ(Field("H0"), "00000000");
    EXPECT_EQ(Ctl<QComboBox>("C1").currentText(), "2");
    EXPECT_EQ(Field("H3"), "00000001");
    EXPECT_TRUE(Ctl<QCheckBox>("B4").isChecked());
    const std::string pattern = Pattern(BufferSize);
    const struct {
        const char* address;
        int width; // item index: 1, 2 or 4 bytes
        int order; // 0 lowest byte first, 1 highest
        const char* number;
        int from;
        const char* written; // bytes from..from+5 afterwards
        const char* done;
        const char* next; // the number field afterwards
    } cases[] = {
        {"10", 2, 1, "12345678", 0x0F, "6C123456788F", "Wrote 12345678 (305419896) at 00000010", "12345679"},
        {"10", 2, 0, "12345679", 0x0F, "6C795634128F", "Wrote 12345679 (305419897) at 00000010", "1234567A"},
        {"20", 1, 0, "1234", 0x1F, "DC3412F1F8FF", "Wrote 00001234 (4660) at 00000020", "00001235"},
        {"FE", 1, 1, "102", 0xFA, "D9E0E7EE0102", "Wrote 00000102 (258) at 000000FE", "00000103"},
        // A number that does not fit the bytes chosen is not written.
        {"FF", 0, 0, "FFFFFFFF", 0xFA, "D9E0E7EE0102",
         "FFFFFFFF (4294967295) does not fit in 1 byte(s): nothing written", "FFFFFFFF"},
        {"FC", 2, 0, "FFFFFFFF", 0xFA, "D9E0FFFFFFFF", "Wrote FFFFFFFF (4294967295) at 000000FC", "00000000"},
        // Past the end nothing is written and the number stays.
        {"FF", 1, 0, "7", 0xFA, "D9E0FFFFFFFF", "The number does not fit in the buffer", "7"},
        // Neither is anything written where the address is no number.
        {"G0", 0, 0, "5", 0x00, "", "No hexadecimal address of up to 8 digits: nothing written",
         "5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.address) + " " + c.number);
        const std::string before = Buffer1(0, BufferSize);
        Type("H0", c.address);
        Ctl<QComboBox>("C1").setCurrentIndex(c.width);
        Ctl<QComboBox>("C2").setCurrentIndex(c.order);
        Type("H3", c.number);
        Apply();
        if (*c.written)
            EXPECT_EQ(Buffer1(c.from, 6), c.written);
        else
            EXPECT_EQ(Buffer1(0, BufferSize), before);
        EXPECT_EQ(Text("L5"), c.done);
        EXPECT_EQ(Field("H3"), c.next);
    }
    EXPECT_EQ(form_->HexDump1->Buffer().Data[0x0E], uint8_t(pattern[0x0E])) << "no byte before the number";
    EXPECT_TRUE(form_->HexDump1->Buffer().Modified);
    EXPECT_FALSE(form_->HexDump1->Buffer().GetMatchBit(0x10));

    // Without counting up the number stays for the next write.
    Ctl<QCheckBox>("B4").setChecked(false);
    Type("H0", "0");
    Ctl<QComboBox>("C1").setCurrentIndex(0);
    Type("H3", "5A");
    Apply();
    EXPECT_EQ(Buffer1(0, 1), "5A");
    EXPECT_EQ(Field("H3"), "0000005A");
}

// Text typed as the number, at each width, lowest byte first at 40: a text
// that is no hexadecimal number of 32 bits writes nothing and says so; a
// number is written only where it fits.
TEST_F(MainCalcExamplesTest, SerialNumberWritesNothingForTextThatIsNoNumber)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(OpenFromTree("Buffer\\Serial number"));
    const std::string none = "No hexadecimal number of up to 8 digits: nothing written";
    const struct {
        const char* number;
        int width;           // item index: 1, 2 or 4 bytes
        const char* written; // bytes at 40 afterwards; "" nothing written
        std::string done;
    } cases[] = {
        {"0x1FF", 0, "", none},
        {"0x1FF", 1, "", none},
        {"0x1FF", 2, "", none},
        {"4294967296", 0, "", none},
        {"4294967296", 1, "", none},
        {"4294967296", 2, "", none},
        {"abc", 0, "", "00000ABC (2748) does not fit in 1 byte(s): nothing written"},
        {"abc", 1, "BC0A", "Wrote 00000ABC (2748) at 00000040"},
        {"abc", 2, "BC0A0000", "Wrote 00000ABC (2748) at 00000040"},
        {"-1", 0, "", none},
        {"-1", 1, "", none},
        {"-1", 2, "", none},
        {"255", 0, "", "00000255 (597) does not fit in 1 byte(s): nothing written"},
        {"255", 1, "5502", "Wrote 00000255 (597) at 00000040"},
        {"255", 2, "55020000", "Wrote 00000255 (597) at 00000040"},
        {"256", 0, "", "00000256 (598) does not fit in 1 byte(s): nothing written"},
        {"256", 1, "5602", "Wrote 00000256 (598) at 00000040"},
        {"256", 2, "56020000", "Wrote 00000256 (598) at 00000040"},
        {"FF", 0, "FF", "Wrote 000000FF (255) at 00000040"},
        {"100", 0, "", "00000100 (256) does not fit in 1 byte(s): nothing written"},
        {"100", 1, "0001", "Wrote 00000100 (256) at 00000040"},
        {"", 1, "", none},
    };
    const std::string pattern = Pattern(BufferSize);
    TDumpBuffer& buffer = form_->HexDump1->Buffer();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.number) + " in item " + std::to_string(c.width));
        std::copy(pattern.begin(), pattern.end(), buffer.Data.begin());
        const std::string before = Buffer1(0, BufferSize);
        Type("H0", "40");
        Ctl<QComboBox>("C1").setCurrentIndex(c.width);
        Ctl<QComboBox>("C2").setCurrentIndex(0);
        Type("H3", c.number);
        Apply();
        const std::string written = c.written;
        EXPECT_EQ(Buffer1(0, BufferSize),
                  before.substr(0, 0x80) + written + before.substr(0x80 + written.size()));
        EXPECT_EQ(Text("L5"), c.done);
    }
}

TEST_F(MainCalcExamplesTest, NumberConverterShowsTheNumberInEveryForm)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(OpenFromTree("Tools\\Number converter"));
    const auto shown = [] {
        return std::vector<std::string>{Field("E1"), Field("H2"), Cp1251ToUtf8(Text("L3")), Cp1251ToUtf8(Text("L4"))};
    };
    EXPECT_EQ(Ctl<QComboBox>("C0").currentText(), "Decimal");
    EXPECT_EQ(shown(), (std::vector<std::string>{"65", "00000041", "Binary: 00000000 00000000 00000000 01000001",
                                                 "Character: A"}));
    const struct {
        int from; // 0 decimal, 1 hexadecimal
        const char* typed;
        std::vector<std::string> shown;
    } cases[] = {
        {0, "200", {"200", "000000C8", "Binary: 00000000 00000000 00000000 11001000", "Character: И"}},
        {0, "4294967295", {"4294967295", "FFFFFFFF", "Binary: 11111111 11111111 11111111 11111111", "Character: none"}},
        {0, "-2", {"4294967294", "FFFFFFFE", "Binary: 11111111 11111111 11111111 11111110", "Character: none"}},
        // The decimal field reads a text that is no 32-bit number as 1,
        // and the result says so rather than pass it off as the number.
        {0, "4294967296", {"1", "00000001", "Binary: 00000000 00000000 00000000 00000001",
                           "1, or a decimal text that is no 32-bit number"}},
        {0, "1", {"1", "00000001", "Binary: 00000000 00000000 00000000 00000001",
                  "1, or a decimal text that is no 32-bit number"}},
        {0, "2", {"2", "00000002", "Binary: 00000000 00000000 00000000 00000010", "Character: none"}},
        {1, "1f", {"31", "0000001F", "Binary: 00000000 00000000 00000000 00011111", "Character: none"}},
        {1, "80000000", {"2147483648", "80000000", "Binary: 10000000 00000000 00000000 00000000", "Character: none"}},
        {1, "7E", {"126", "0000007E", "Binary: 00000000 00000000 00000000 01111110", "Character: ~"}},
        // The fields stay as typed when the text is no number.
        {1, "12G", {"126", "12G", "Not a hexadecimal number", " "}},
    };
    for (const auto& c : cases) {
        Ctl<QComboBox>("C0").setCurrentIndex(c.from);
        Type(c.from == 0 ? "E1" : "H2", c.typed);
        Apply();
        EXPECT_EQ(shown(), c.shown) << c.typed;
    }
}

// With "Calculator always in own window" off, each shipped calculator opens
// in the docked panel of a 900 x 640 main window. One larger than the
// panel scrolls there: each of its controls, brought into view, lies whole
// inside the panel's visible area (as much of it as that area holds), which
// lies inside the window.
TEST_F(MainCalcExamplesTest, EveryControlCanBeReachedInTheDockedPanel)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    form_->Command("mnCalcInWindow")->trigger();
    ASSERT_FALSE(WorkParam & wpCalcOwnWindow);
    // The first start shows the window maximized.
    form_->showNormal();
    form_->resize(900, 640);
    QApplication::processEvents();
    ASSERT_EQ(form_->size(), QSize(900, 640));
    ASSERT_FALSE(form_->Docks->CalcPanel->isFloating());
    TCalcPanel& panel = *form_->CalcPanel;
    QWidget* viewport = panel.sbCalc->viewport();
    const struct {
        const char* path;
        size_t controls;
        const char* screenshot;
    } cases[] = {
        {"Buffer\\Checksum", 6, "calc-example-checksum-docked"},
        {"Buffer\\Serial number", 6, "calc-example-serial-docked"},
        {"Tools\\Number converter", 5, "calc-example-converter-docked"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        panel.CalcTree->SetCurrentItem(c.path);
        // The description is wrapped by the panel, not broken mid-sentence
        // by its text: each of its lines ends a paragraph.
        const QStringList lines = panel.memCalcInfo->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_FALSE(lines.isEmpty());
        for (const QString& line : lines)
            EXPECT_TRUE(line.trimmed().endsWith(QLatin1Char('.'))) << line.toStdString();
        EXPECT_EQ(panel.memCalcInfo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        SaveScreenshot(*form_, std::string(c.screenshot) + "-description");
        panel.OpenChosenCalculator();
        ASSERT_TRUE(CalcBuilt);
        ASSERT_TRUE(panel.clcPanel->isVisible());
        ASSERT_TRUE(fmTemplate == nullptr || !fmTemplate->isVisible());
        QApplication::processEvents();
        SaveScreenshot(*form_, c.screenshot);
        const QRect shown(viewport->mapTo(form_, QPoint(0, 0)), viewport->size());
        EXPECT_TRUE(form_->rect().contains(shown));
        ASSERT_EQ(CalcControls.size(), c.controls);
        for (const auto& [name, control] : CalcControls) {
            ASSERT_NE(control.data(), nullptr) << name;
            EXPECT_TRUE(panel.pnCalc->isAncestorOf(control)) << name;
            // Scrolled to as a whole: its far corner, then its near one (a
            // field asked to be made visible would bring its text cursor
            // alone into view).
            const QRect in(control->mapTo(panel.pnCalc, QPoint(0, 0)), control->size());
            panel.sbCalc->ensureVisible(in.right() + 1, in.bottom() + 1, 0, 0);
            panel.sbCalc->ensureVisible(in.left(), in.top(), 0, 0);
            // Whole, or as much as the visible area holds.
            const QRect at(control->mapTo(viewport, QPoint(0, 0)), control->size());
            EXPECT_EQ((at & viewport->rect()).size(), at.size().boundedTo(viewport->size()))
                << name << " at " << at.x() << "," << at.y() << " " << at.width() << "x" << at.height() << " in "
                << viewport->width() << "x" << viewport->height();
        }
        SaveScreenshot(*form_, std::string(c.screenshot) + "-scrolled");
        panel.Button7->click();
    }
}

// Every text the shipped calculators show, each message their scripts
// write included, in their own windows with a pinned font: each label is at
// least as wide as its text and lies wholly inside its group and the
// window, as does every other control.
TEST_F(MainCalcExamplesTest, EveryTextOfTheShippedCalculatorsIsShownWhole)
{
    // A wide font of the usual desktop size.
    struct TPinnedFont {
        QFont saved = QApplication::font();
        TPinnedFont() { QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 10)); }
        ~TPinnedFont() { QApplication::setFont(saved); }
    } pinned;
    ASSERT_EQ(QFontInfo(QApplication::font()).family(), QStringLiteral("DejaVu Sans"));
    const auto name = [](const QWidget* w) {
        const auto* label = qobject_cast<const QLabel*>(w);
        return w->objectName().toStdString() + (label ? " \"" + label->text().toStdString() + "\"" : "");
    };
    const std::function<void(QWidget*)> expectWhole = [&](QWidget* container) {
        for (QWidget* w : container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!w->isVisibleTo(fmTemplate))
                continue;
            EXPECT_TRUE(container->rect().contains(w->geometry()))
                << name(w) << " at " << w->x() << "," << w->y() << " " << w->width() << "x" << w->height() << " in "
                << container->width() << "x" << container->height();
            if (const auto* label = qobject_cast<const QLabel*>(w)) {
                EXPECT_LE(QFontMetrics(label->font()).horizontalAdvance(label->text()), label->width()) << name(w);
            }
            if (qobject_cast<QGroupBox*>(w))
                expectWhole(w);
        }
    };
    const auto select = [](const char* combo, int item) { Ctl<QComboBox>(combo).setCurrentIndex(item); };
    const struct {
        const char* path;
        const char* message; // the label the script writes its messages to
        // Each step types what brings one message; Apply follows.
        std::vector<std::function<void()>> steps;
        std::vector<std::string> messages; // after the window shows, then after each step
        const char* screenshot;
    } cases[] = {
        {"Buffer\\Checksum",
         "L5",
         {[] {
             Type("H0", "DD");
             Type("H1", "DF");
         }},
         {"Byte that makes the sum zero: 80", "Byte that makes the sum zero: C1"},
         "calc-example-checksum-shown-whole"},
        {"Buffer\\Serial number",
         "L5",
         {[] { Type("H0", "G"); },
          [] {
              Type("H0", "DC");
              Type("H3", "G");
          },
          [&] {
              select("C1", 0);
              Type("H3", "DDDDDDDD");
          },
          [&] { select("C1", 1); },
          [&] {
              select("C1", 2);
              Type("H0", "FE");
          },
          [] { Type("H0", "DC"); }},
         {"Apply writes the number", "No hexadecimal address of up to 8 digits: nothing written",
          "No hexadecimal number of up to 8 digits: nothing written",
          "DDDDDDDD (3722304989) does not fit in 1 byte(s): nothing written",
          "DDDDDDDD (3722304989) does not fit in 2 byte(s): nothing written", "The number does not fit in the buffer",
          "Wrote DDDDDDDD (3722304989) at 000000DC"},
         "calc-example-serial-shown-whole"},
        {"Tools\\Number converter",
         "L4",
         {[&] {
              select("C0", 0);
              Type("E1", "4294967295");
          },
          [] { Type("E1", "1"); },
          [&] {
              select("C0", 1);
              Type("H2", "12G");
          },
          [] { Type("H2", "D9"); }},
         {"Character: A", "Character: none", "1, or a decimal text that is no 32-bit number", " ", "Character: \xD9"},
         "calc-example-converter-shown-whole"},
    };
    ASSERT_NO_FATAL_FAILURE(Start());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        ASSERT_NO_FATAL_FAILURE(OpenFromTree(c.path));
        ASSERT_TRUE(fmTemplate->rect().contains(fmTemplate->Panel1->geometry()));
        std::vector<std::string> messages;
        for (size_t step = 0; step <= c.steps.size(); ++step) {
            SCOPED_TRACE(step);
            if (step > 0) {
                c.steps[step - 1]();
                Apply();
            }
            messages.push_back(Text(c.message));
            expectWhole(fmTemplate->Panel1);
            // The longest message, for a person to look at.
            if (std::none_of(messages.begin(), messages.end() - 1,
                             [&](const std::string& m) { return m.size() >= messages.back().size(); }))
                SaveScreenshot(*fmTemplate, c.screenshot);
        }
        EXPECT_EQ(messages, c.messages);
    }
}

} // namespace
