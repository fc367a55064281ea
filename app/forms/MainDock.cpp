/*
 * Builds and runs the main window's two dock panels, the file view and the calculators. The
 * constructor makes both hidden, with default sites at the left and right, and each time the View
 * menu opens its check marks are set from the panels' visibility. FormCreate relabels the panels,
 * readies the file window and then restores the layout from one file per site plus a sizes file;
 * SaveDockLayout writes the same files back and reports every failure in one box. PanelDocked
 * gives a panel the default width when it lands alone on its site. Panel6 is shared state that
 * stays null until the calculator panel hands it over.
 */
#include "app/forms/MainDock.h"

#include "app/MainDock.h"
#include "app/forms/Main.h"
#include "app/forms/MainFileView.h"
#include "engine/Global.h"
#include "engine/LanguageTexts.h"
#include "platform/Cp1251.h"
#include "platform/Files.h"
#include "platform/LinkRule.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/SysUtils.h"

#include <QDockWidget>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace {

// Width of a site opened by a drop, as at the first start.
constexpr int DefaultSiteWidth = 150;

// Index 0 is the left site and 1 the right; SaveDockLayout uses the same index for its widths
// array and to choose the left or right layout file.
const Qt::DockWidgetArea Sites[] = {Qt::LeftDockWidgetArea, Qt::RightDockWidgetArea};

} // namespace

TMainDock::TMainDock(TMainForm& form) : QObject(&form), form_(form)
{
    setObjectName("MainDock");
    FileWindow = new TFileWindow(form);
    // Until the layout or the user places them, the file window docks at
    // the left of the dump and the calculators at its right.
    pnFileView = MakePanel(FileViewPanelName, "File view", FileWindow, Qt::LeftDockWidgetArea);
    // Until the calculator panel fills it, the panel holds an empty area.
    auto* calc = new QWidget;
    calc->setObjectName("CalcPanelArea");
    CalcPanel = MakePanel(CalcPanelName, "Calculators", calc, Qt::RightDockWidgetArea);
    connect(form.mmView, &QMenu::aboutToShow, this, [this] {
        form_.Command("mmFilewindow")->setChecked(pnFileView->isVisible());
        form_.Command("mmCalculatorswindow")->setChecked(CalcPanel->isVisible());
    });
}

// Panels may only dock left or right. Each one is added to its site and then hidden, so it shows
// only when the layout or a command shows it, and each later change of its dock location runs
// PanelDocked.
QDockWidget* TMainDock::MakePanel(const char* name, const char* title, QWidget* content, Qt::DockWidgetArea site)
{
    auto* panel = new QDockWidget(QString::fromLatin1(title), &form_);
    panel->setObjectName(name);
    panel->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    panel->setWidget(content);
    form_.addDockWidget(site, panel);
    panel->hide();
    connect(panel, &QDockWidget::dockLocationChanged, this, [this, panel] { PanelDocked(panel); });
    return panel;
}

// The titles come from the language texts, with built-in fallbacks, and the first ampersand is
// removed because the same texts serve as menu items.
void TMainDock::Relabel()
{
    const TLanguageGroup menu("[VIEW_MENU]");
    pnFileView->setWindowTitle(
        Cp1251ToQString(WithoutFirstAmpersand(menu.Text(2, "File view"))));
    const TLanguageGroup mainMenu("[MAIN_MENU]");
    CalcPanel->setWindowTitle(Cp1251ToQString(WithoutFirstAmpersand(mainMenu.Text(4, "Calculators"))));
    FileWindow->Relabel();
}

// Only the two panel object names are known here; any other name gives nullptr.
QDockWidget* TMainDock::PanelNamed(const std::string& name) const
{
    return name == FileViewPanelName ? pnFileView : name == CalcPanelName ? CalcPanel : nullptr;
}

std::string TMainDock::LayoutFile(const char* name) const { return NativePath(name); }

// A floating panel keeps its size. A docked panel is set to DefaultSiteWidth only when no other
// visible docked panel shares its site, so a site that already had a width keeps it.
void TMainDock::PanelDocked(QDockWidget* panel)
{
    if (panel->isFloating())
        return;
    const Qt::DockWidgetArea site = form_.dockWidgetArea(panel);
    for (QDockWidget* other : {pnFileView, CalcPanel})
        if (other != panel && !other->isFloating() && other->isVisible() && form_.dockWidgetArea(other) == site)
            return;
    form_.resizeDocks({panel}, {DefaultSiteWidth}, Qt::Horizontal);
}

// Both panels are hidden first, so a panel that no site file names stays hidden. Missing or empty
// site files are skipped. The panels of a site are stacked in file order, their heights are
// applied together, and the site's width is set through the first panel.
void TMainDock::LoadDockLayout()
{
    for (QDockWidget* panel : {pnFileView, CalcPanel})
        panel->hide();
    const TDockSizes sizes = ReadDockSizes(LayoutFile(LayoutIniFile));
    // The right site first, as the arrangement was always restored.
    const std::pair<Qt::DockWidgetArea, const char*> files[] = {{Qt::RightDockWidgetArea, RightLayoutFile},
                                                                {Qt::LeftDockWidgetArea, LeftLayoutFile}};
    for (auto [site, file] : files) {
        const auto panels = ReadDockSite(LayoutFile(file));
        if (!panels || panels->empty())
            continue;
        QList<QDockWidget*> docks;
        QList<int> heights;
        for (const TDockedPanel& p : *panels) {
            QDockWidget* panel = PanelNamed(p.Name);
            panel->setFloating(false);
            form_.addDockWidget(site, panel, Qt::Vertical);
            panel->show();
            docks << panel;
            heights << p.Height;
        }
        form_.resizeDocks(docks, heights, Qt::Vertical);
        form_.resizeDocks({docks.first()}, {site == Qt::LeftDockWidgetArea ? sizes.LeftWidth : sizes.RightWidth},
                          Qt::Horizontal);
    }
    // The minimum height is cleared so the stored height can apply. For example, a 400-pixel
    // splitter with FileInfoHeight 120 gets 280 and 120; std::max keeps the upper part at least 1
    // when the stored height is larger.
    FileWindow->pnFileInfo->setMinimumHeight(0);
    FileWindow->Splitter1->setSizes({std::max(1, FileWindow->Splitter1->height() - sizes.FileInfoHeight),
                                     sizes.FileInfoHeight});
    if (Panel6)
        Panel6->resize(Panel6->width(), sizes.CalcInfoHeight);
}

// For each site, the visible docked panels are sorted top to bottom by y and written with their
// names and heights. A site with none still gets its file written, with no entries, and its width
// stays unset. Panel6's height falls back to 100 while the calculator panel has not been attached.
void TMainDock::SaveDockLayout()
{
    // Each file not saved, with the line that tells why.
    std::vector<std::pair<std::string, std::string>> failed;
    std::optional<int> widths[2];
    for (int i = 0; i < 2; ++i) {
        std::vector<QDockWidget*> docked;
        for (QDockWidget* panel : {pnFileView, CalcPanel})
            if (!panel->isFloating() && panel->isVisible() && form_.dockWidgetArea(panel) == Sites[i])
                docked.push_back(panel);
        std::sort(docked.begin(), docked.end(),
                  [](QDockWidget* a, QDockWidget* b) { return a->y() < b->y(); });
        std::vector<TDockedPanel> panels;
        for (QDockWidget* panel : docked)
            panels.push_back({QStringToCp1251(panel->objectName()), panel->height()});
        const std::string site = LayoutFile(i == 0 ? LeftLayoutFile : RightLayoutFile);
        if (int error = 0; !WriteDockSite(site, panels, &error))
            failed.emplace_back(site, SystemReasonLine(error));
        if (!docked.empty())
            widths[i] = docked.front()->width();
    }
    const int fileInfo = FileWindow->pnFileInfo->height();
    const std::string sizesFile = LayoutFile(LayoutIniFile);
    if (std::string why;
        !WriteDockSizes(sizesFile, widths[0], widths[1], fileInfo, Panel6 ? Panel6->height() : 100, &why))
        failed.emplace_back(sizesFile, why);
    std::string names;
    // Each failed file becomes its own line, with the system's reason and any link refusal.
    for (const auto& [file, why] : failed)
        names += "\r\n" + Utf8ToCp1251(file) + why + LinkRefusalLine(file);
    if (!names.empty())
        ShowMessageBox("Cannot save the window layout to:" + names, "Tarku", MB_OK | MB_ICONWARNING);
}

// Sizes are taken only from a visible floating calculator panel; a docked or hidden one leaves the
// stored values as they were.
void TMainDock::KeepUndockedSizes()
{
    if (!CalcPanel->isFloating() || !CalcPanel->isVisible())
        return;
    CalcTreeUndockWidth = CalcPanel->width();
    CalcTreeUndockHeight = CalcPanel->height();
}

void TMainDock::mmFilewindowClick() { ShowPanel(pnFileView); }

void TMainDock::ShowCalculatorsWindow() { ShowPanel(CalcPanel); }

// A fixed place on the screen lies over whatever the main window shows
// there (its menu, its tool bar, the dump), so a hidden panel comes back
// where it was last: on its dock site beside the dump, opened at the
// default width when the site held nothing else, or floating where the
// user left it in this run.
void TMainDock::ShowPanel(QDockWidget* panel)
{
    if (panel->isVisible())
        return;
    panel->show();
    // A floating panel reappears where it was; a docked one goes through PanelDocked to get the
    // width rule.
    if (!panel->isFloating())
        PanelDocked(panel);
}

// The file window is initialised before the layout, because LoadDockLayout sets its splitter
// sizes.
void TMainDock::FormCreate()
{
    Relabel();
    FileWindow->InitFileWindow();
    LoadDockLayout();
}

// The handlers capture the form by reference and the dock object by pointer; both are owned by the
// form.
void InstallMainDock(TMainForm& form)
{
    form.Docks = new TMainDock(form);
    TMainDock* docks = form.Docks;
    form.SetCommandHandler("mmFilewindow", [docks] { docks->mmFilewindowClick(); });
    form.SetCommandHandler("mmCalculatorswindow", [docks] { docks->ShowCalculatorsWindow(); });
    form.SetCommandHandler("mmDumps", [&form] { form.mmDumpsClick(); });
    form.SetCommandHandler("Addfiletodumplibrary1", [&form] { form.Addfiletodumplibrary1Click(); });
}
