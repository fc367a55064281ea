/*
 * Builds the main window's frame and wires it together. The constructor lays out the central
 * widgets and creates one QAction per command-table row: rows with a menu go into that menu, rows
 * without one go onto the tool bar. It then binds the window's own handlers and lets the edit,
 * options, file and dock pieces install theirs. An action never holds its handler; when triggered
 * it looks up a handler name in handlers_, so SetCommandHandler can bind or drop handlers at any
 * time. FormCreate runs later, once settings and language are loaded, and applies them to both
 * dump views and the window. The destructor undoes the global hooks the constructor set.
 */
#include "app/forms/Main.h"

#include "app/MainCommands.h"
#include "app/MainStatus.h"
#include "app/forms/HotLabel.h"
#include "app/forms/MainEdit.h"
#include "app/forms/MainDock.h"
#include "app/forms/MainModule.h"
#include "app/forms/MainOptions.h"
#include "app/uLoadLanguages.h"
#include "buffer/FileServ.h"
#include "buffer/forms/HDump.h"
#include "buffer/forms/glabel.h"
#include "calc/forms/Templ.h"
#include "engine/Global.h"
#include "engine/LanguageTexts.h"
#include "engine/uExecuteLock.h"
#include "platform/Cp1251.h"
#include "platform/SysUtils.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

// Set by the constructor; the destructor clears it only while it still points at that window.
TMainForm* MainForm = nullptr;

namespace {

// Turns a CP1251 string from the command table or the language texts into a QString.
QString Text(const std::string& cp1251) { return Cp1251ToQString(cp1251); }

// The supply voltages the programmer switches to, in the order of its
// voltage codes.
const char* const SupplyVoltages[] = {"2.8 V", "3.0 V", "3.3 V", "3.6 V", "4.0 V",
                                      "4.3 V", "4.6 V", "4.8 V", "5.0 V"};

} // namespace

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent)
{
    setObjectName("MainForm");
    MainForm = this;
    // BuildCentral must come first: hlChipName, which the chip-click hook below uses, is created
    // there, and the status and dump widgets must exist before anything refers to them.
    BuildCentral();
    BuildMenus();
    BuildToolBar();
    BuildStatusBar();
    BindOwnHandlers();
    InstallEditCommands(*this);
    InstallMainOptions(*this);
    BindFileCommands();
    InstallMainDock(*this);
    // The module's parameter buttons share MenuClick with the Device menu items; the clicked
    // button is the sender that names the command.
    ParameterControls = new TParameterControls(this);
    connect(ParameterControls, &TParameterControls::ButtonClicked, this,
            [this](QPushButton* button) { MenuClick(button); });
    hlChipName->OnClick = [this] { ChooseChip(); };
    // Every run, whoever starts it, locks the window's commands for its
    // time: the run pumps messages, and a command reaching the link, the
    // module or the buffers under it would work on what the run uses.
    runObserver_ = AddRunObserver([this](bool) { UpdateCommands(); });
    // Every dump size question is answered from WorkParam and the question text alone; the buffer,
    // file name and size passed in are ignored here.
    ConfirmDumpSize = [](const TDumpBuffer&, const std::string&, int64_t, const std::string& question) {
        return ConfirmOtherFileSize(WorkParam, question);
    };
    resize(900, 640);
    // Caption and enable state are set once now, so the window is consistent before FormCreate
    // applies the settings.
    UpdateCaption();
    UpdateCommands();
}

TMainForm::~TMainForm()
{
    // Without this, a run started after the window is gone would call UpdateCommands on a
    // destroyed object.
    RemoveRunObserver(runObserver_);
    // The hook was installed by the constructor, so it is cleared with the window.
    ConfirmDumpSize = nullptr;
    if (MainForm == this)
        MainForm = nullptr;
}

QAction* TMainForm::AddCommand(const TMainCommand& row)
{
    // The caption keeps its ampersand here; tool bar rows strip it afterwards in BuildToolBar.
    auto* action = new QAction(Text(row.Caption), this);
    action->setObjectName(row.Name);
    action->setCheckable(row.Checkable);
    if (row.Shortcut)
        action->setShortcut(QKeySequence(QString::fromLatin1(row.Shortcut)));
    // Tool-button rows get their hint from the caption with the first ampersand removed.
    if (row.ToolButton)
        SetHint(action, WithoutFirstAmpersand(row.Caption));
    // Row name and handler name are copied into the lambda, so nothing depends on the table row
    // outliving the action.
    connect(action, &QAction::triggered, this,
            [this, name = std::string(row.Name), handler = std::string(CommandHandlerName(row))] {
                // Looked up at the click: a handler may have been bound or taken
                // away since the item was built.
                const auto it = handlers_.find(handler);
                // Three conditions must hold: a handler under that name exists, it is non-empty,
                // and the action is enabled at the moment of the click. Otherwise the trigger does
                // nothing.
                if (it != handlers_.end() && it->second && Command(name)->isEnabled())
                    it->second();
            });
    // Commands are found later by row name through Command(); a second row with the same name
    // would replace the first in this map.
    commands_[row.Name] = action;
    return action;
}

void TMainForm::BuildMenus()
{
    // The menus array and the names array must stay in the same order, because names is walked by
    // the running index i.
    const std::pair<QMenu**, const char*> menus[] = {
        {&mmFile, "&File"},       {&mmDevice, "&Device"}, {&mmEdit, "&Edit"},
        {&mmCalculators, "&Calculators"}, {&mmOptions, "&Options"}, {&mmHelp, "&Help"},
        {&mmView, "&View"}};
    const char* const names[] = {"mmFile", "mmDevice", "mmEdit", "mmCalculators", "mmOptions", "mmHelp", "mmView"};
    int i = 0;
    for (auto [menu, caption] : menus) {
        *menu = menuBar()->addMenu(QString::fromLatin1(caption));
        (*menu)->setObjectName(names[i++]);
    }
    // This is indexed by static_cast<int>(row.Menu), so the enum values must follow this order:
    // File 0, Device 1 and so on up to View 6. None is skipped before indexing.
    QMenu* byMenu[] = {mmFile, mmDevice, mmEdit, mmCalculators, mmOptions, mmHelp, mmView};
    for (const TMainCommand& row : MainCommands()) {
        if (row.Menu == TMainMenu::None)
            continue;
        QMenu* menu = byMenu[static_cast<int>(row.Menu)];
        if (row.SeparatorBefore)
            menu->addSeparator();
        menu->addAction(AddCommand(row));
    }
    // Device and Calculators start disabled.
    mmDevice->setEnabled(false);
    mmCalculators->setEnabled(false);
    // The tool bar can be hidden in more than one way, so the check mark is refreshed from its
    // real visibility each time the View menu opens.
    connect(mmView, &QMenu::aboutToShow, this,
            [this] { Command("mmToolbar")->setChecked(ToolBar1->isVisible()); });
}

void TMainForm::BuildToolBar()
{
    ToolBar1 = addToolBar(QStringLiteral("ToolBar1"));
    ToolBar1->setObjectName("ToolBar1");
    ToolBar1->setMovable(false);
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (const TMainCommand& row : MainCommands()) {
        // Only rows without a menu become tool buttons; menu rows were placed in BuildMenus.
        if (row.Menu != TMainMenu::None)
            continue;
        if (row.SeparatorBefore)
            ToolBar1->addSeparator();
        QAction* action = AddCommand(row);
        // The tool bar shows text only, so the button text drops the first ampersand that
        // AddCommand kept.
        action->setText(Text(WithoutFirstAmpersand(row.Caption)));
        ToolBar1->addAction(action);
    }
}

void TMainForm::BuildCentral()
{
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(4, 4, 4, 0);

    // The device panel: chip, supply voltage, buffer size.
    auto* device = new QHBoxLayout;
    hlChipName = new THotLabel(central);
    hlChipName->setObjectName("hlChipName");
    hlChipName->setMinimumWidth(160);
    vccCombobox = new QComboBox(central);
    vccCombobox->setObjectName("vccCombobox");
    // Combo index i is the voltage in the order of the voltage codes in SupplyVoltages.
    for (const char* v : SupplyVoltages)
        vccCombobox->addItem(QString::fromLatin1(v));
    // The box starts with no voltage selected.
    vccCombobox->setCurrentIndex(-1);
    Panel5 = new TGLabel(central);
    Panel5->setText(QStringLiteral("0 x 8"));
    Panel5->setObjectName("Panel5");
    Panel5->setFrameShape(QFrame::StyledPanel);
    Panel5->setMinimumWidth(110);
    Panel5->setAlignment(Qt::AlignCenter);
    device->addWidget(hlChipName, 1);
    device->addWidget(new QLabel(QStringLiteral("VCC"), central));
    device->addWidget(vccCombobox);
    device->addWidget(Panel5);
    layout->addLayout(device);

    GroupBox1 = new QGroupBox(central);
    GroupBox1->setObjectName("GroupBox1");
    // The parameter group and the tab bar start hidden.
    GroupBox1->setVisible(false);
    layout->addWidget(GroupBox1);

    TabControl1 = new QTabBar(central);
    TabControl1->setObjectName("TabControl1");
    TabControl1->setVisible(false);
    layout->addWidget(TabControl1);
    Panel2 = new QStackedWidget(central);
    Panel2->setObjectName("Panel2");
    HexDump1 = new THexDump(Panel2);
    HexDump1->setObjectName("HexDump1");
    HexDump2 = new THexDump(Panel2);
    HexDump2->setObjectName("HexDump2");
    // Only one dump is visible at a time; FormCreate shows HexDump1 first.
    Panel2->addWidget(HexDump1);
    Panel2->addWidget(HexDump2);
    layout->addWidget(Panel2, 1);
    setCentralWidget(central);
    connect(TabControl1, &QTabBar::currentChanged, this, [this] { TabControl1Change(); });
}

void TMainForm::BuildStatusBar()
{
    StatusHint = new QLabel(statusBar());
    StatusHint->setObjectName("StatusHint");
    AdrLabel = new QLabel(statusBar());
    AdrLabel->setObjectName("AdrLabel");
    DataLabel = new QLabel(statusBar());
    DataLabel->setObjectName("DataLabel");
    // The hint takes the free width, while address and data stay pinned at the right.
    statusBar()->addWidget(StatusHint, 1);
    statusBar()->addPermanentWidget(AdrLabel);
    statusBar()->addPermanentWidget(DataLabel);
}

void TMainForm::BindOwnHandlers()
{
    // Keys are the handler names an action looks up when triggered; a key that no action looks up
    // is stored but never runs.
    const std::pair<const char*, std::function<void()>> own[] = {
        {"mnFileRead", [this] { mnFileReadClick(); }},
        {"mnFileSave", [this] { mnFileSaveClick(); }},
        {"mnExit", [this] { mnExitClick(); }},
        {"mnSetDelay", [this] { mnSetDelayClick(); }},
        {"mnTest", [this] { mnTestClick(); }},
        {"mmToolbar", [this] { mmToolbarClick(); }},
        {"mmEditoronly", [this] { mmEditoronlyClick(); }},
        {"tbSelectChip", [this] { ChooseChip(); }},
        {"About1", [this] { About1Click(); }},
        {"Language1", [this] { Language1Click(); }},
    };
    for (const auto& [name, handler] : own)
        handlers_[name] = handler;
}

QAction* TMainForm::Command(const std::string& name) const
{
    const auto it = commands_.find(name);
    // Returns nullptr for an unknown name. This file dereferences Command("mmToolbar") unchecked,
    // so that row must exist.
    return it == commands_.end() ? nullptr : it->second;
}

void TMainForm::SetCommandHandler(const std::string& name, std::function<void()> handler)
{
    // An empty function removes the binding, so the action's trigger then finds nothing to run;
    // UpdateCommands re-applies the enable rule afterwards.
    if (handler)
        handlers_[name] = std::move(handler);
    else
        handlers_.erase(name);
    UpdateCommands();
}

void TMainForm::Relabel()
{
    // The numbers are the text offsets in [MAIN_MENU] for File 1 through View 7.
    const std::pair<QMenu*, int> menus[] = {{mmFile, 1}, {mmDevice, 2}, {mmEdit, 3}, {mmCalculators, 4},
                                            {mmOptions, 5}, {mmHelp, 6}, {mmView, 7}};
    const TLanguageGroup mainMenu("[MAIN_MENU]");
    for (auto [menu, offset] : menus)
        menu->setTitle(Text(mainMenu.Text(offset, QStringToCp1251(menu->title()))));
    for (const TMainCommand& row : MainCommands()) {
        // Rows without a Tag keep the caption they were built with.
        if (!row.Tag)
            continue;
        QAction* action = Command(row.Name);
        const std::string text = LanguageText(row.Tag, row.Offset, row.Caption);
        if (row.ToolButton) {
            // The buttons show their hint as their text: they have no
            // pictures.
            SetHint(action, WithoutFirstAmpersand(text));
            action->setText(Text(WithoutFirstAmpersand(text)));
        }
        else
            action->setText(Text(text));
    }
    SetWidgetHint(AdrLabel, LanguageText("[GOTO_ADDRESS]", 1, "Goto address"));
}

// The editor's look and options from the settings. The font takes every
// style bit, so that the font saved at exit comes back as it was.
void TMainForm::ApplyEditorSettings(THexDump& view)
{
    view.Colors.BackgroundColor = uint32_t(DefaultBackGround);
    view.Colors.FontColor = uint32_t(DefaultFontColor);
    view.Colors.SelectionBackColor = uint32_t(SelectionBackGround);
    view.Colors.SelectionFontColor = uint32_t(SelectionFontColor);
    view.Colors.AddressColor = uint32_t(AddressFontColor);
    view.Colors.MismatchColor = uint32_t(MismatchFontColor);
    // WorkParam is a bit set, and each editor option reads one bit of it.
    view.Edit().PersistentBlocks = WorkParam & wpPersistentBlocks;
    // This bit says "no marker files", so it is inverted.
    view.Buffer().UseMarkersFile = !(WorkParam & wpNoMarkerFiles);
    view.setFont(THexDump::DumpFont(Text(DumpFontName), DumpFontSize, DumpFontStyle));
    view.Edit().AdvanceAfterIns = WorkParam & wpAdvanceAfterIns;
    view.Edit().ShowGrid = WorkParam & wpShowGrid;
    view.Edit().ShowHeader = WorkParam & wpShowAddresses;
}

// The dump's top margin, its column header and one row, and a little room:
// the window cannot be made so small that the dump disappears.
void TMainForm::KeepOneDumpRow()
{
    // The height is 4 + twice the line height + 2, taking the larger of the two views. For
    // example, a line height of 16 gives 4 + 32 + 2 = 38 pixels.
    int height = 0;
    for (const THexDump* view : {HexDump1, HexDump2})
        height = std::max(height, 4 + 2 * view->MeasuredLineHeight() + 2);
    Panel2->setMinimumHeight(height);
}

void TMainForm::FormCreate()
{
    // Tool bar visibility and its View-menu check mark are set from the same bit.
    ToolBar1->setVisible(WorkParam & wpToolBarVisible);
    Command("mmToolbar")->setChecked(WorkParam & wpToolBarVisible);
    // No help viewer exists on this system, so help stays off whatever lies in help\.
    HelpAvailable = false;
    for (THexDump* view : {HexDump1, HexDump2}) {
        ApplyEditorSettings(*view);
        // The lambda captures the view, so CaretMoved knows which buffer's caret moved.
        view->Edit().OnCaretMove = [this, view](int64_t index) { CaretMoved(*view, index); };
        // A changed selection can change which commands are allowed.
        view->Edit().OnSelectionChanged = [this](int64_t, int64_t) { UpdateCommands(); };
    }
    // Only buffer 1's edits notify the calculators.
    HexDump1->Edit().OnChange = [] { NotifyCalculatorChange(); };
    KeepOneDumpRow();
    // A value of 1 maximizes the window; any other value leaves the window state as it is.
    if (MainWindowState == 1)
        setWindowState(windowState() | Qt::WindowMaximized);
    UpdateCaption();
    Relabel();
    RebuildRecentFiles();
    if (EditorMode != 0)
        SetEditorOnlyMode();
    QFont chipFont = hlChipName->font();
    // Bit 1 of ChipNameFontStyle means bold.
    chipFont.setBold(ChipNameFontStyle & 1);
    hlChipName->setFont(chipFont);
    const TCaretStatus status = InitialCaretStatus(AddressLabelText, DataLabelText);
    AdrLabel->setText(Text(status.AddressText));
    DataLabel->setText(Text(status.DataText));
    Panel2->setCurrentWidget(HexDump1);
    for (THexDump* view : {HexDump1, HexDump2})
        view->Paint();
    // Docks is dereferenced without a check, so it must be set before FormCreate runs.
    Docks->FormCreate();
    // This runs last, after every state this function changed.
    UpdateCommands();
}
