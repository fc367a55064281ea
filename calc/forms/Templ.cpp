/*
 * Compiles a calculator file, builds its controls in either the main window's calculator area or
 * the own TfmTemplate window, and runs its entries ONSHOW, ONAPPLY and ONCHANGE against buffer 1's
 * view. OpenCalculator stops any run, compiles, builds through BuildCalculatorWindow and, on
 * success, runs entry 0. Compile errors, a wrong size or a failed build show as text in the panel
 * through SetCalcPanelText, and Apply is disabled. Runs never nest: an ONSHOW asked for during a
 * run is kept in ShowPending and runs after that run returns.
 */
#include "calc/forms/Templ.h"

#include "buffer/forms/HDump.h"
#include "calc/forms/TemplHost.h"
#include "calc/uCalcCompiler.h"
#include "calc/uCalcMachine.h"
#include "engine/Global.h"
#include "engine/LanguageTexts.h"
#include "engine/uExecuteLock.h"
#include "platform/Cp1251.h"
#include "platform/Paths.h"
#include "platform/SysUtils.h"

#include <QFrame>
#include <QHideEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

// A plain pointer, set to null by the destroyed connection made in CreateCalculatorWindow.
TfmTemplate* fmTemplate = nullptr;
TCalcControls CalcControls;
bool CalcBuilt = false;
bool CalculatorOpen = false;
TCalcPanelArea CalcPanelArea;

namespace {

constexpr int ButtonWidth = 105;
constexpr int ButtonHeight = 33;
// The own window's height below the panel, where the buttons sit.
constexpr int ButtonStrip = 40;
// The panel's height while it shows a message instead of controls.
constexpr int MessagePanelHeight = 60;
constexpr int MinWidth = 50, MaxWidth = 800, MinHeight = 50, MaxHeight = 600;

// A QPointer, so a deleted view reads as null and is not painted.
QPointer<THexDump> Buffer1;
// ONSHOW of a calculator opened while another one's run was ending.
bool ShowPending = false;

const std::string& BuildFailedText()
{
    // Converted to code page 1251 once and kept for later calls.
    static const std::string text = Utf8ToCp1251("Ошибка создания компонентов окна.");
    return text;
}

TfmTemplate& OwnWindow()
{
    // Creates the window on demand, without an owner, if start-up did not.
    if (!fmTemplate)
        CreateCalculatorWindow(nullptr, Buffer1);
    return *fmTemplate;
}

QPushButton* ApplyButton(bool inMainPanel)
{
    // In the main area Apply is a QPointer and may be null, so callers check it.
    return inMainPanel ? CalcPanelArea.Apply.data() : OwnWindow().BitBtn1;
}

// Every control of the panel goes; its message label stays.
void DestroyControls(QWidget* panel)
{
    // Direct children only; nested controls are deleted with their parents. The label is kept for
    // SetCalcPanelText to reuse.
    for (QWidget* child : panel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (child->objectName() != "CalcPanelText")
            delete child;
    CalcControls.clear();
}

void ShowCentred(TfmTemplate& form)
{
    if (QScreen* screen = form.screen())
        form.move(screen->availableGeometry().center() - form.rect().center());
    form.show();
    form.raise();
    form.activateWindow();
}

// The own window sized for a text in place of the controls: as wide as the
// text needs, the buttons centred below it, Apply off.
void ShowOwnWindowMessage(const QString& text, const QString& caption)
{
    TfmTemplate& form = OwnWindow();
    form.setWindowTitle(caption);
    DestroyControls(form.Panel1);
    const int textWidth = QFontMetrics(form.Panel1->font()).horizontalAdvance(text);
    // A 300-pixel text gives width 350. A short text still leaves room for both buttons: 2*105+20
    // = 230.
    const int width = std::max(textWidth + 50, 2 * ButtonWidth + 20);
    const int height = MessagePanelHeight + ButtonStrip;
    form.setFixedSize(width, height);
    form.Panel1->setGeometry(0, 0, width, MessagePanelHeight);
    SetCalcPanelText(form.Panel1, text);
    // The buttons are centred as a pair with a 5-pixel gap, 36 pixels up from the bottom of the
    // 40-pixel strip.
    const int left = (width - 2 * ButtonWidth - 5) / 2;
    form.BitBtn1->move(left, height - 36);
    form.BitBtn2->move(left + ButtonWidth + 5, height - 36);
    // Apply is off because no calculator is built to apply.
    form.BitBtn1->setEnabled(false);
    ShowCentred(form);
}

void ShowCompileError(bool inMainPanel, QWidget* panel, const std::string& error, const std::string& fileName)
{
    if (!inMainPanel) {
        ShowOwnWindowMessage(Cp1251ToQString(error), Cp1251ToQString(fileName));
        return;
    }
    // Clears the previous calculator's title from the main area.
    if (CalcPanelArea.Caption)
        CalcPanelArea.Caption->clear();
    DestroyControls(panel);
    SetCalcPanelText(panel, Cp1251ToQString(error));
}

void PlaceOwnWindow(TfmTemplate& form, int width, int height)
{
    form.setWindowTitle(Cp1251ToQString(CalcTitle));
    form.setFixedSize(width, height);
    form.Panel1->setGeometry(0, 0, width, height - ButtonStrip);
    // The pair is centred 4 pixels either side of the middle: at width 400, Apply is at 91 and
    // Close at 204.
    const int left = width / 2 - ButtonWidth - 4;
    form.BitBtn1->move(left, height - 36);
    form.BitBtn2->move(left + ButtonWidth + 8, height - 36);
}

} // namespace

TfmTemplate::TfmTemplate(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
    setObjectName("fmTemplate");
    setWindowTitle("Template");
    Panel1 = new QFrame(this);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    BitBtn1 = new QPushButton("Apply", this);
    BitBtn2 = new QPushButton("Close", this);
    for (QPushButton* button : {BitBtn1, BitBtn2}) {
        button->resize(ButtonWidth, ButtonHeight);
        // Neither button becomes the default that Enter presses.
        button->setAutoDefault(false);
    }
    // FormCreate: the captions of the chosen language.
    if (LanguageName != "English") {
        const TLanguageGroup buttons("[COMMON_BUTTONS]");
        BitBtn1->setText(Cp1251ToQString(buttons.Text(1, "Apply")));
        BitBtn2->setText(Cp1251ToQString(buttons.Text(4, "Close")));
    }
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    CalcBuilt = false;
    // The window starts at message size. The title is set again afterwards because PlaceOwnWindow
    // sets it to CalcTitle.
    PlaceOwnWindow(*this, 2 * ButtonWidth + 20, MessagePanelHeight + ButtonStrip);
    setWindowTitle("Template");
}

void TfmTemplate::BitBtn1Click()
{
    RunCalculatorEvent(1);
    // Repainted after every ONAPPLY, whether or not the buffer was written.
    if (Buffer1)
        Buffer1->Paint();
}

void TfmTemplate::BitBtn2Click() { close(); }

void TfmTemplate::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    // A hide that comes from outside the application, such as a minimize, leaves the run and
    // CalculatorOpen untouched.
    if (event->spontaneous())
        return;
    StopCalculatorRun();
    CalculatorOpen = false;
}

void CreateCalculatorWindow(QWidget* owner, THexDump* buffer1)
{
    Buffer1 = buffer1;
    // Later calls only change which view the calculators use.
    if (fmTemplate)
        return;
    fmTemplate = new TfmTemplate(owner);
    // Clears the global however the window is deleted: by its owner or by FreeCalculatorWindow.
    QObject::connect(fmTemplate, &QObject::destroyed, [] { fmTemplate = nullptr; });
}

void CloseCalculator()
{
    StopCalculatorRun();
    if (fmTemplate)
        fmTemplate->hide();
    CalculatorOpen = false;
}

void FreeCalculatorWindow()
{
    StopCalculatorRun();
    // Deleting the window emits destroyed, which sets fmTemplate to null.
    delete fmTemplate;
    CalcControls.clear();
    CalcBuilt = false;
    CalculatorOpen = false;
    CalcPanelArea = {};
    Buffer1 = nullptr;
    ShowPending = false;
    ResetCalcRegisters();
}

void SetCalcPanelText(QWidget* panel, const QString& text)
{
    // One label per panel, created on first use and found by its object name afterwards.
    auto* label = panel->findChild<QLabel*>("CalcPanelText", Qt::FindDirectChildrenOnly);
    if (!label) {
        label = new QLabel(panel);
        label->setObjectName("CalcPanelText");
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        // The text follows the panel as it is resized (the main window's
        // area, scrolled, gets its size after the text is set); the
        // controls keep their own places.
        auto* fill = new QVBoxLayout(panel);
        // SetNoConstraint stops the layout from forcing the label's minimum size onto the panel.
        // The setMinimumSize in BuildCalculatorWindow then decides it.
        fill->setSizeConstraint(QLayout::SetNoConstraint);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(label);
    }
    // A calculator's size no longer holds for the text.
    panel->setMinimumSize(0, 0);
    // The geometry is set directly, because the layout may not have run yet.
    label->setGeometry(panel->contentsRect());
    label->setText(text);
    label->setVisible(!text.isEmpty());
    // Raised so the label stays above any controls.
    label->raise();
}

void OpenCalculator(const std::string& fileName)
{
    // A running calculator (even one looping for ever) ends before its
    // window is rebuilt; the run itself unwinds once control returns to it.
    StopCalculatorRun();
    CalcBuilt = false;
    CalculatorOpen = false;
    // The main area is used only when it exists, is visible and the wpCalcOwnWindow bit is clear.
    const bool inMainPanel = CalcPanelArea.Panel && CalcPanelArea.Panel->isVisible() && !(WorkParam & wpCalcOwnWindow);
    QWidget* panel = inMainPanel ? CalcPanelArea.Panel.data() : OwnWindow().Panel1;
    // One calculator at a time: the own window does not keep showing the last one.
    if (inMainPanel && fmTemplate)
        fmTemplate->hide();
    std::string error;
    int length = 0;
    // The extension is compared case-insensitively, so ".CAL" is accepted.
    if (AnsiSameText(ExtractFileExt(fileName), ".cal"))
        CompileCalculator(fileName, CalcImage(), error, length);
    else
        error = "Not a calculator file (*.cal): " + ExtractFileName(fileName);
    if (!error.empty()) {
        // After a compile error CalcBuilt stays false, so later runs are refused.
        ShowCompileError(inMainPanel, panel, error, fileName);
        return;
    }
    // The panel is hidden while its controls are rebuilt and shown again afterwards.
    if (inMainPanel)
        panel->hide();
    const bool built = BuildCalculatorWindow(panel, CalcImage(), inMainPanel);
    if (inMainPanel)
        panel->show();
    if (built)
        RunCalculatorEvent(0);
}

bool BuildCalculatorWindow(QWidget* panel, const TCalcImage& image, bool inMainPanel)
{
    CalcBuilt = false;
    // Width and height are 16-bit little-endian: bytes 0x20 and 0x03 give 800.
    const int width = image[CalcWidthOffset] | image[CalcWidthOffset + 1] << 8;
    const int height = image[CalcHeightOffset] | image[CalcHeightOffset + 1] << 8;
    QPushButton* apply = ApplyButton(inMainPanel);
    // Sizes of 49 or 801, for example, are refused.
    if (width < MinWidth || width > MaxWidth || height < MinHeight || height > MaxHeight) {
        if (inMainPanel) {
            DestroyControls(panel);
            SetCalcPanelText(panel, "Wrong window size");
            if (apply)
                apply->setEnabled(false);
        } else {
            // Shown, so the user learns why no calculator comes up.
            ShowOwnWindowMessage("Wrong window size", Cp1251ToQString(CalcTitle));
        }
        return false;
    }
    if (inMainPanel) {
        if (CalcPanelArea.Caption)
            CalcPanelArea.Caption->setText(Cp1251ToQString(CalcTitle));
    } else {
        PlaceOwnWindow(OwnWindow(), width, height);
    }
    DestroyControls(panel);
    // An empty text hides the label left over from an earlier message.
    SetCalcPanelText(panel, QString());
    // The area as large as in the own window: a smaller main window's
    // area scrolls it.
    if (inMainPanel)
        panel->setMinimumSize(width, height - ButtonStrip);
    if (!CreateCalculatorControls(panel, image)) {
        DestroyControls(panel);
        SetCalcPanelText(panel, Cp1251ToQString(BuildFailedText()));
        if (apply)
            apply->setEnabled(false);
        // The own window is shown even on failure, so its message can be read.
        if (!inMainPanel)
            ShowCentred(OwnWindow());
        return false;
    }
    if (apply)
        apply->setEnabled(true);
    if (inMainPanel)
        panel->show();
    else
        ShowCentred(OwnWindow());
    CalcBuilt = true;
    CalculatorOpen = true;
    return true;
}

void RunCalculatorEvent(int entry)
{
    // RunInProgress refuses a run while a module procedure runs.
    if (!CalcBuilt || entry < 0 || entry > 2 || RunInProgress())
        return;
    if (CalculatorRunning()) {
        // Only ONSHOW is remembered; an ONAPPLY or ONCHANGE asked for during a run is dropped.
        ShowPending = ShowPending || entry == 0;
        return;
    }
    for (;;) {
        TCalcWindowHost host(Buffer1);
        // CalcImage() is read on each pass, so a pending ONSHOW runs the image compiled during the
        // previous run. Each run gets its own host.
        RunCalculatorCode(CalcImage(), entry * 2, host);
        if (host.BufferWritten() && Buffer1)
            Buffer1->Paint();
        // A pending ONSHOW runs only while a calculator is built; a failed rebuild drops it.
        if (!ShowPending || !CalcBuilt)
            break;
        ShowPending = false;
        entry = 0;
    }
    ShowPending = false;
}

void NotifyCalculatorChange()
{
    // Hiding the window clears CalculatorOpen, which ends ONCHANGE runs until the next build.
    if (CalcBuilt && CalculatorOpen)
        RunCalculatorEvent(2);
}
