#include "buffer/forms/FileServDialogs.h"

#include "buffer/FileServ.h"
#include "buffer/FileServFiles.h"
#include "buffer/forms/HDump.h"
#include "engine/Global.h"
#include "platform/Cp1251.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/forms/FileDialogFolder.h"

#include <QFileDialog>

QStringList DialogFilters(const char* filter)
{
    const QStringList parts = QString::fromLatin1(filter).split(QLatin1Char('|'));
    QStringList names;
    for (int i = 0; i < parts.size(); i += 2)
        names << parts[i];
    return names;
}

QStringList SetDialogFilters(QFileDialog& dialog, const char* filter)
{
    const QStringList parts = QString::fromLatin1(filter).split(QLatin1Char('|'));
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        // The class library reads "*.*" as names with a dot alone.
        for (QString& pattern : patterns)
            if (pattern == QLatin1String("*.*"))
                pattern = QStringLiteral("*");
        // The dialog lists by the last brackets and, with the details
        // hidden, shows what stands before them: the text as written.
        filters << parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters(filters);
    // A FIFO or a device is listed too: choosing one is told, not hidden.
    dialog.setFilter(dialog.filter() | QDir::System);
    return filters;
}

namespace {

// Runs a dialog with the given filters, the filter `index` (from 1) chosen
// and the file name `preset` (code page 1251) offered; on OK gives the
// chosen name (code page 1251) and filter index.
bool RunFileDialog(QFileDialog& dialog, const char* filter, int index, const std::string& preset, std::string& chosen,
                   int& chosenIndex)
{
    const QStringList names = SetDialogFilters(dialog, filter);
    if (index >= 1 && index <= names.size())
        dialog.selectNameFilter(names[index - 1]);
    // Offered after the filter is chosen: choosing a filter swaps the
    // "extension" of the name shown, which would cut a name with dots.
    const std::string offered = ExtractFileName(preset);
    if (!offered.empty())
        dialog.selectFile(Cp1251ToQString(offered));
    // The window shows a byte of the offered name that is no UTF-8 as U+FFFD
    // and gives that back: in the preset's own folder that name is the
    // preset file; in another, the file of that folder shown so.
    if (!ExecFileDialog(dialog, preset, chosen))
        return false;
    // The dialog tells its filter as it holds it or as it shows it.
    const QString selected = dialog.selectedNameFilter();
    const qsizetype held = names.indexOf(selected);
    chosenIndex = int(held >= 0 ? held : DialogFilters(filter).indexOf(selected)) + 1;
    return true;
}

} // namespace

bool RunSaveDialog(QFileDialog& dialog, const char* filter, int index, const std::string& preset, std::string& chosen,
                   int& chosenIndex)
{
    // The dialog's own overwrite question would ask about the name as typed,
    // before the filter's extension is added: the question is asked here,
    // for the name that will be written.
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    std::string offered = preset;
    for (;;) {
        std::string typed;
        if (!RunFileDialog(dialog, filter, index, offered, typed, chosenIndex))
            return false;
        chosen = SettleSaveName(typed, filter, chosenIndex);
        if (!FileExists(NativePath(chosen)) || AskReplaceFile(NativePath(chosen)))
            return true;
        index = chosenIndex;
        offered = chosen;
    }
}

bool SaveBufferDialog(THexDump& view, std::string& fileName, const std::string& eefDescription)
{
    QFileDialog dialog(view.window());
    SetDialogFolder(dialog, SaveDirectory);
    std::string chosen;
    int index = 1;
    if (!RunSaveDialog(dialog, SaveBufferFilter, SaveFileExtension, fileName, chosen, index))
        return false;
    return SaveBufferChosen(view.Buffer(), chosen, index, fileName, eefDescription);
}

bool OpenBufferDialog(THexDump& view, std::string& fileName, bool* cancelled)
{
    OpenedFileChip.clear();
    QFileDialog dialog(view.window());
    SetDialogFolder(dialog, SaveDirectory);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // The dialog starts in the save folder whatever folder the preset name
    // was in; only its name is offered.
    std::string chosen;
    int index = 1;
    const bool accepted = RunFileDialog(dialog, OpenBufferFilter, OpenFileExtension, fileName, chosen, index);
    if (cancelled)
        *cancelled = !accepted;
    if (!accepted || !OpenBufferChosen(view.Buffer(), chosen, index, fileName))
        return false;
    view.FileLoaded();
    return true;
}

void SelectDumpFileName(std::string& fileName)
{
    fileName.clear();
    QFileDialog dialog;
    SetDialogFolder(dialog, SaveDirectory);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    std::string chosen;
    int index = 1;
    if (!RunFileDialog(dialog, SelectDumpFilter, 1, {}, chosen, index))
        return;
    if (FileExists(NativePath(chosen)))
        fileName = chosen;
    else
        ShowMessageBox(NoDumpFileMessage(NativePath(chosen)), "Tarku", MB_OK | MB_ICONWARNING);
}

bool SaveArrayRange(const TDumpBuffer& buffer, int64_t from, bool wordMode, int64_t to)
{
    QFileDialog dialog;
    SetDialogFolder(dialog, SaveDirectory);
    std::string chosen;
    int index = 1;
    if (!RunSaveDialog(dialog, SaveRangeFilter, 1, {}, chosen, index))
        return false;
    std::string error;
    if (SaveArrayRangeChosen(buffer, from, to, wordMode, chosen, index, error))
        return true;
    ShowMessageBox(error, "Tarku", MB_OK | MB_ICONWARNING);
    return false;
}
