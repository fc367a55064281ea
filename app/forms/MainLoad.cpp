// The main window's chip module: loading one (buffers, tabs, parameter
// controls, Device menu and bound tool buttons, supply voltage, serial
// port), dropping it for editor-only mode, the question before a load
// replaces modified buffers, and the chip selection that leads to a load.
#include "app/forms/Main.h"

#include "app/ChipSel.h"
#include "app/MainModule.h"
#include "app/forms/ChipSel.h"
#include "app/forms/HotLabel.h"
#include "app/forms/MainDock.h"
#include "app/forms/MainFileView.h"
#include "app/forms/MainModule.h"
#include "app/uLoadLanguages.h"
#include "buffer/forms/HDump.h"
#include "calc/forms/ShowImage.h"
#include "engine/ComUtils.h"
#include "engine/Global.h"
#include "engine/LanguageTexts.h"
#include "engine/Modules.h"
#include "engine/forms/uChipOptions.h"
#include "platform/Cp1251.h"
#include "platform/MessageBox.h"
#include "platform/Pump.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QMenu>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

// Module and chip texts are held as CP1251 bytes, and every one shown in a widget passes through
// this conversion.
QString Text(const std::string& cp1251) { return Cp1251ToQString(cp1251); }

} // namespace

// Buffer 1 is asked about first, and a false answer stops before buffer 2 is asked about. With two
// tabs the tab captions name the buffers. With fewer, buffer 1 gets an empty label and buffer 2
// gets "Buffer 2".
bool TMainForm::AskBeforeModuleLoad()
{
    const bool twoBuffers = TabControl1->count() > 1;
    const std::string label1 = twoBuffers ? QStringToCp1251(TabControl1->tabText(0)) : "";
    if (!AskSaveBeforeReplace(*HexDump1, WatchedFileName, label1))
        return false;
    const std::string label2 = twoBuffers ? QStringToCp1251(TabControl1->tabText(1)) : "Buffer 2";
    return AskSaveBeforeReplace(*HexDump2, Buffer2FileName, label2);
}

// The serial port of the previous module is always closed first. An empty chip list clears every
// chip name and drops the module. An entry not in the list gives editor-only mode. Otherwise the
// module file is planned once, and the Apply steps carry the plan out in order.
void TMainForm::LoadModule(const std::string& chipEntry)
{
    if (ComHandle != -1)
        CloseComPort(ComHandle);
    if (ChipList.Empty()) {
        hlChipName->clear();
        CurrentChip.clear();
        ChipName.clear();
        DropModule();
        BuffersChanged();
        return;
    }
    // FindChipEntry takes the entry by reference, so the label and CurrentChip get the entry as
    // that call leaves it.
    std::string entry = chipEntry;
    const int index = FindChipEntry(ChipList, entry);
    if (index < 0) {
        // The editor stays usable with what the buffers hold; the old
        // module's commands must not stay live under the "Editor" label.
        DropModule();
        // Editor mode shows buffer 1 alone, so every tab goes and the tab bar is hidden.
        while (TabControl1->count() > 0)
            TabControl1->removeTab(0);
        TabControl1->setVisible(false);
        Panel2->setCurrentWidget(HexDump1);
        hlChipName->setText(Text(EditorLabelText));
        HexDump1->Buffer().EditorMode = true;
        HexDump1->Edit().WordMode = false;
        BuffersChanged();
        return;
    }
    // ChipList and ModuleFileList are parallel lists, so the found index picks the module file.
    ModulePath = ModuleFilePath(ModuleFileList[index]);
    TModuleInfo module;
    module.LoadFromFile(ModulePath);
    const TModulePlan plan = PlanModule(module, WorkParam, TWidgetMetrics(this));

    SetWidgetHint(hlChipName, plan.Info.Text());
    Docks->FileWindow->ShowModuleInfo(plan.Info);
    ShowModulePicture(plan.Picture);
    ModuleAdapter = plan.Adapter;
    ApplyModuleBuffers(plan);
    hlChipName->setText(Text(ChipNameOf(entry)));
    CurrentChip = entry;
    ChipName = entry;
    ApplyModuleTabs(plan);
    ApplyModuleControls(plan);
    ApplyDeviceMenu(plan);
    // findText gives -1 for a voltage the combo lacks, which leaves no item selected, the same as
    // an empty VoltageItem.
    vccCombobox->setCurrentIndex(plan.VoltageItem.empty() ? -1 : vccCombobox->findText(Text(plan.VoltageItem)));
    // This is set before BuffersChanged, whose command update enables the module's commands only
    // when a module is loaded.
    moduleLoaded_ = true;
    // A port that fails to open only warns; the module stays loaded.
    if (plan.Uart != 0 && !OpenModuleComPort())
        ShowMessageBox(ComPortFailedText(), "Tarku", MB_OK | MB_ICONWARNING);
    BuffersChanged();
    // Pending events are processed before the warnings, so the window shows the new module before
    // a message box blocks.
    PumpMessages();
    ShowModuleWarnings(plan.Warnings);
}

// Buffers of a new module start erased and unmodified: the question before
// the load was the user's chance to keep what they held.
void TMainForm::ApplyModuleBuffers(const TModulePlan& plan)
{
    hasBuffer2_ = plan.HasBuffer2;
    // Without a second buffer HexDump2 gets no plan: its content and size stay as they were, and
    // moduleWords_[1] becomes false.
    const std::pair<THexDump*, const TBufferPlan*> buffers[] = {{HexDump1, &plan.Buffer1},
                                                              {HexDump2, plan.HasBuffer2 ? &plan.Buffer2 : nullptr}};
    for (int i = 0; i < 2; ++i) {
        auto [view, planned] = buffers[i];
        moduleWords_[i] = planned && planned->Words;
        if (!planned)
            continue;
        // An auto-sized buffer keeps its size until a file gives it one.
        view->Buffer().EditorMode = planned->AutoSize;
        // An auto-sized buffer keeps its old size, for example 0 in editor mode. A fixed one gets
        // the planned size before it is erased.
        if (!planned->AutoSize)
            view->SetSize(planned->Size);
        view->ClearMarkers();
        view->EraseBuffer();
        view->Edit().WordMode = planned->Words;
        view->Buffer().Modified = false;
        // An erased buffer holds no file: the caption must not name the old one.
        ForgetBufferFile(i);
    }
}

void TMainForm::ApplyModuleTabs(const TModulePlan& plan)
{
    {
        // The blocker keeps the tab bar's signals quiet while tabs are removed, renamed and added.
        const QSignalBlocker blocker(TabControl1);
        const int wanted = static_cast<int>(plan.Tabs.size());
        // Existing tabs are reused. For example, 3 tabs and a plan of 2 removes the last tab and
        // renames two; 1 tab and a plan of 2 renames one and adds one.
        while (TabControl1->count() > wanted)
            TabControl1->removeTab(TabControl1->count() - 1);
        for (int i = 0; i < wanted; ++i) {
            if (i < TabControl1->count())
                TabControl1->setTabText(i, Text(plan.Tabs[static_cast<size_t>(i)]));
            else
                TabControl1->addTab(Text(plan.Tabs[static_cast<size_t>(i)]));
        }
        TabControl1->setVisible(wanted > 0);
    }
    PlaceDeviceParts(plan.TabsOnTop, plan.PanelOnTop);
    // ActiveView reads the tab count and current index, so the dump view is chosen only after the
    // tabs are rebuilt.
    Panel2->setCurrentWidget(ActiveView());
}

// Tabs above or below the dump views, the module panel above or below them.
void TMainForm::PlaceDeviceParts(bool tabsOnTop, bool panelOnTop)
{
    // All three widgets are taken out, then added back in the planned order. The dump view stack
    // always gets stretch 1 and the tab bar stretch 0.
    auto* layout = static_cast<QVBoxLayout*>(centralWidget()->layout());
    for (QWidget* w : {static_cast<QWidget*>(GroupBox1), static_cast<QWidget*>(TabControl1),
                       static_cast<QWidget*>(Panel2)})
        layout->removeWidget(w);
    TabControl1->setShape(tabsOnTop ? QTabBar::RoundedNorth : QTabBar::RoundedSouth);
    if (panelOnTop)
        layout->addWidget(GroupBox1);
    layout->addWidget(tabsOnTop ? static_cast<QWidget*>(TabControl1) : Panel2, tabsOnTop ? 0 : 1);
    layout->addWidget(tabsOnTop ? static_cast<QWidget*>(Panel2) : TabControl1, tabsOnTop ? 1 : 0);
    if (!panelOnTop)
        layout->addWidget(GroupBox1);
}

void TMainForm::ApplyModuleControls(const TModulePlan& plan)
{
    QWidget* container = GroupBox1;
    // Controls that belong in a window are built in the options dialog. That dialog is created
    // once and reused, and a ctrl-click on its panel is forwarded like one on GroupBox1.
    if (plan.InWindow) {
        if (!ChipOptions) {
            ChipOptions = new TfmChipOptions(this);
            connect(ChipOptions, &TfmChipOptions::Panel1CtrlClick, this, [this] { GroupBox1MouseDown(); });
        }
        container = ChipOptions->Panel1;
    }
    ParameterControls->Build(container, plan.Controls);
    // GroupBox1's visibility follows the plan even when the controls went to the dialog.
    GroupBox1->setVisible(plan.PanelVisible);
    if (plan.PanelVisible)
        GroupBox1->setFixedHeight(plan.PanelHeight);
}

void TMainForm::ApplyDeviceMenu(const TModulePlan& plan)
{
    // The previous module's tool button bindings and hints are cleared before the new menu binds
    // any.
    for (const std::string& button : DeviceToolButtons()) {
        handlers_.erase(button);
        SetHint(Command(button), "");
    }
    for (size_t i = 0; i < 3; ++i)
        HintWords[i] = plan.HintWords[i];
    const TDeviceMenuActions actions = BuildDeviceMenu(mmDevice, plan);
    // The built entries pair with plan.Menu by index.
    for (size_t i = 0; i < actions.Entries.size(); ++i) {
        QAction* item = actions.Entries[i];
        connect(item, &QAction::triggered, this, [this, item] { MenuClick(item); });
        const TMenuEntryPlan& entry = plan.Menu[i];
        if (entry.Button.empty())
            continue;
        QAction* button = Command(entry.Button);
        button->setText(Text(entry.Caption));
        SetHint(button, entry.Hint);
        // The handler looks up the tool button by name each time it runs.
        handlers_[entry.Button] = [this, name = entry.Button] { MenuClick(ToolButtonOf(name)); };
    }
    if (actions.Parameters)
        connect(actions.Parameters, &QAction::triggered, this, [this] { btShowParametersClick(); });
    if (plan.ParametersItem)
        handlers_["tbParameters"] = [this] { btShowParametersClick(); };
    else
        handlers_.erase("tbParameters");
    if (actions.PinTester) {
        connect(actions.PinTester, &QAction::triggered, this, [this] { ShowPinTester(); });
        handlers_["btPinTest"] = [this] { ShowPinTester(); };
        SetHint(Command("btPinTest"), plan.PinTesterCaption);
    }
    else
        handlers_.erase("btPinTest");
}

// No module: its controls, Device menu items and tool button bindings go
// (deleted later: this may run under one of their handlers).
void TMainForm::DropModule()
{
    // BuildDeviceMenu with an empty plan leaves the Device menu without module items.
    moduleLoaded_ = false;
    hasBuffer2_ = false;
    moduleWords_[0] = moduleWords_[1] = false;
    ParameterControls->Clear();
    GroupBox1->setVisible(false);
    BuildDeviceMenu(mmDevice, TModulePlan{});
    for (const std::string& button : DeviceToolButtons())
        handlers_.erase(button);
    handlers_.erase("tbParameters");
    handlers_.erase("btPinTest");
    if (ChipOptions)
        ChipOptions->hide();
}

void TMainForm::ChooseChip()
{
    // Nothing happens during a run or before the chip selection form exists.
    if (RunActive() || !SelectForm)
        return;
    std::string chosen;
    // The selection form opens on the current chip or, when there is none, on the label's text.
    SelectForm->SelectChip(CurrentChip.empty() ? QStringToCp1251(hlChipName->text()) : CurrentChip, chosen);
    // An empty choice means the selection was cancelled. A false answer to the save question keeps
    // the old module.
    if (chosen.empty() || !AskBeforeModuleLoad())
        return;
    LoadModule(chosen);
    UpdateCaption();
    // With the erase option set, both buffers are erased. This includes buffer 2, which
    // ApplyModuleBuffers leaves alone when the module has no second buffer.
    for (THexDump* view : {HexDump1, HexDump2}) {
        if (WorkParam & wpHideMismatch)
            view->HideMismatch();
        if (WorkParam & wpEraseOnChipSelect)
            view->EraseBuffer();
    }
    BuffersChanged();
    // An open viewer follows the chip: the new one's picture, or none.
    if (fmShowImage && fmShowImage->isVisible()) {
        fmShowImage->hide();
        ShowChipPicture(ModulePictureEntry());
    }
}

void TMainForm::btShowParametersClick()
{
    // The dialog exists only after a module has put its controls in a window, and it is not opened
    // during a run.
    if (!ChipOptions || RunActive())
        return;
    ChipOptions->setWindowTitle(hlChipName->text() + QStringLiteral(" - parameters"));
    ChipOptions->exec();
}
