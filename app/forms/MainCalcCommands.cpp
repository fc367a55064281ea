// What the calculator panel does: choosing and opening calculators, their
// descriptions and pictures, the index refresh; and the main window's
// commands that reach the panel.
#include "app/ChipSel.h"
#include "app/forms/Main.h"
#include "app/forms/MainCalc.h"
#include "app/forms/MainDock.h"
#include "calc/forms/DevView.h"
#include "calc/forms/Msg.h"
#include "calc/forms/ShowImage.h"
#include "calc/forms/SortMode.h"
#include "calc/forms/Templ.h"
#include "calc/uCalcPicture.h"
#include "calc/uCreateCalcIndex.h"
#include "engine/Global.h"
#include "platform/Cp1251.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/Pump.h"
#include "platform/ToldList.h"

#include <QAction>
#include <QDockWidget>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTimer>

namespace {

// The index path is relative to the program folder; IndexIniPath joins the two with a backslash.
constexpr const char* IndexIni = "Calculators\\index.ini";
std::string IndexIniPath() { return ProgramFolder() + "\\" + IndexIni; }

// An empty list shows nothing; otherwise all left-out scripts go into one warning box.
void ShowIndexNotes(const TStringList& notes)
{
    if (notes.Empty())
        return;
    ShowMessageBox("Some calculators were left out of the index:\r\n" +
                       ToldList(std::vector<std::string>(notes.begin(), notes.end())),
                   "Tarku", MB_OK | MB_ICONWARNING);
}

} // namespace

// The progress window is shown and messages are pumped before CreateCalculatorsIndex runs, so the
// window is drawn before the rebuild starts. Notes are shown only after it is closed.
void TCalcPanel::RebuildIndex()
{
    TfmMsg& progress = MsgWindow(window());
    progress.show();
    PumpMessages();
    TStringList notes;
    CreateCalculatorsIndex(&notes);
    progress.Panel1->setText("Load calculators index...");
    progress.Panel2->clear();
    progress.close();
    ShowIndexNotes(notes);
}

// Each unreadable entry gets its own box, followed by a single rebuild. The tree is pointed at the
// index only afterwards, so it reads the new file, and LastCalc can be selected only once the tree
// is loaded.
void TCalcPanel::Startup()
{
    TStringList unread;
    if (!CalculatorsIndexAgrees(&unread)) {
        for (const std::string& text : unread)
            ShowMessageBox(text + " The calculators index is made anew.", "Tarku", MB_OK | MB_ICONWARNING);
        RebuildIndex();
    }
    CalcTree->SetFileName(IndexIniPath());
    CalcTree->SetCurrentItem(LastCalc);
    SetBottomHeight(BuiltInCalcH);
}

// Nothing happens while StartupFlag is set. The signal blocker keeps the memo's clear and
// setPlainText from emitting change signals, and each new choice starts with the save button
// disabled.
void TCalcPanel::ChooseCalculator()
{
    if (StartupFlag)
        return;
    const std::string item = CalcTree->CurrentItem();
    const QSignalBlocker quiet(memCalcInfo);
    btSaveCalcInfo->setEnabled(false);
    if (item.empty()) {
        memCalcInfo->clear();
        memCalcInfo->setEnabled(false);
        btCalcImage->setEnabled(false);
        CalcPictureFile.clear();
        if (fmShowImage && fmShowImage->isVisible())
            fmShowImage->Image1->hide();
        return;
    }
    LastCalc = item;
    memCalcInfo->setEnabled(true);
    std::string description;
    GetCalculatorInfo(CalcPictureFile, item, description);
    // The description's last line end would add an empty line.
    if (description.size() >= 2 && description.compare(description.size() - 2, 2, "\r\n") == 0)
        description.resize(description.size() - 2);
    memCalcInfo->setPlainText(Cp1251ToQString(description));
    btCalcImage->setEnabled(true);
    // An open picture viewer follows the new choice.
    if (fmShowImage && fmShowImage->isVisible())
        ShowCalculatorPicture();
}

// The picture viewer is closed first. When the chosen item has no calculator file, nothing else
// happens. With the own-window bit set, the built-in area is hidden.
void TCalcPanel::OpenChosenCalculator()
{
    if (fmShowImage && fmShowImage->isVisible())
        fmShowImage->close();
    const std::string file = CalculatorFile(CalcTree->CurrentItem());
    if (file.empty())
        return;
    ShowCalcArea(!(WorkParam & wpCalcOwnWindow));
    OpenCalculator(file);
}

void TCalcPanel::ShowCalculatorPicture()
{
    const std::string item = CalcTree->CurrentItem();
    if (item.empty())
        return;
    // Backslashes in the tree path become spaces for the viewer's title, so "Power\Divider"
    // becomes "Power Divider".
    std::string name = item;
    std::replace(name.begin(), name.end(), '\\', ' ');
    TfmShowImage& viewer = ShowImageWindow(window());
    viewer.EditMode = true;
    viewer.Title = name;
    viewer.PicturePath = CalculatorPictureBase(item);
    viewer.ShowPicture();
}

void TCalcPanel::RefreshCalculatorIndex()
{
    TfmSortMode& sortMode = SortModeWindow(window());
    // A result other than 1 is a cancel, so FoldersFirst and the index stay unchanged.
    if (sortMode.exec() != 1)
        return;
    FoldersFirst = sortMode.RadioButton1->isChecked();
    RebuildIndex();
    CalcTree->SetFileName(IndexIniPath());
    // The tree is read afresh: the calculator chosen before stays chosen.
    CalcTree->SetCurrentItem(LastCalc);
}

void TCalcPanel::Button6Click()
{
    // OnApplied is set by StartCalcPanel to the form's BuffersChanged.
    RunCalculatorEvent(1);
    if (OnApplied)
        OnApplied();
}

void TCalcPanel::Button7Click()
{
    // A run still going on ends with the calculator.
    CloseCalculator();
    CalculatorOpen = false;
    ShowCalcArea(false);
}

void TCalcPanel::btSaveCalcInfoClick()
{
    const std::string item = CalcTree->CurrentItem();
    if (item.empty())
        return;
    TStringList memo;
    memo.SetText(QStringToCp1251(memCalcInfo->toPlainText()));
    std::string error;
    // On failure the button stays enabled so the save can be retried; it is disabled only after a
    // successful write.
    if (!SaveCalculatorDescription(item, memo, &error)) {
        ShowMessageBox(error, "Tarku", MB_OK | MB_ICONERROR);
        return;
    }
    btSaveCalcInfo->setEnabled(false);
}

// The panel goes into its dock, and Panel6 is handed to the dock object for layout sizing before
// Startup reads the index. OnApplied and the handlers capture the form by reference, so the form
// must outlive the panel.
void StartCalcPanel(TMainForm& form)
{
    auto* panel = new TCalcPanel;
    form.CalcPanel = panel;
    // The panel lives in its dock, which floats it as the calculators window.
    form.Docks->CalcPanel->setWidget(panel);
    form.Docks->Panel6 = panel->Panel6;
    CalcPanelArea = {panel->pnCalc, panel->lbCalcCaption, panel->Button6};
    panel->OnApplied = [&form] { form.BuffersChanged(); };
    panel->Startup();
    QAction* inWindow = form.Command("mnCalcInWindow");
    inWindow->setChecked(WorkParam & wpCalcOwnWindow);
    form.SetCommandHandler("mnCalcInWindow", [&form] {
        // The handler flips the bit and then sets the check mark again from it, so the mark always
        // matches WorkParam.
        WorkParam ^= wpCalcOwnWindow;
        form.Command("mnCalcInWindow")->setChecked(WorkParam & wpCalcOwnWindow);
    });
    // The Calculators menu has no items: opening it shows the panel.
    form.mmCalculators->setEnabled(true);
    QObject::connect(form.mmCalculators, &QMenu::aboutToShow, panel, [&form, panel] {
        // The zero-delay timer runs after the menu has opened, so the hide then closes it before
        // the calculators window is shown.
        QTimer::singleShot(0, panel, [&form, panel] {
            form.mmCalculators->hide();
            form.Docks->ShowCalculatorsWindow();
        });
    });
}

void SaveCalcPanelSettings(const TMainForm& form)
{
    const TCalcPanel* panel = form.CalcPanel;
    // Without a panel, BuiltInCalcH keeps its earlier value.
    if (!panel)
        return;
    BuiltInCalcH = panel->BottomHeight();
}
