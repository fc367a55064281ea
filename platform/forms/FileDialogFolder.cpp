#include "platform/forms/FileDialogFolder.h"

#include "platform/Cp1251.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"

#include <QFileDialog>
#include <QFileInfo>

namespace {

constexpr const char* StartFolderProperty = "tarkuStartFolder";

// The answer `selected` as a program path; false when a name of it shows
// like several entries of its folder (the user was told so).
bool answerToPath(const QFileDialog& dialog, const QString& selected, const std::string& offered,
                  std::string& path)
{
    bool ambiguous = false;
    const QByteArray start = dialog.property(StartFolderProperty).toByteArray();
    const QFileInfo answer(selected);
    const std::string folder = !start.isEmpty() && answer.path() == QFile::decodeName(start)
                                   ? start.toStdString()
                                   : Cp1251ToUtf8(QStringToPath(answer.path(), &ambiguous));
    if (!offered.empty() && answer.fileName() == Cp1251ToQString(offered))
        path = NativeNameToCp1251(folder) + "/" + offered;
    else
        path = QStringToPathIn(folder, answer.fileName(), &ambiguous);
    if (!ambiguous)
        return true;
    ShowMessageBox(ShownAlikeText(path), "Tarku", MB_OK | MB_ICONWARNING);
    return false;
}

} // namespace

void SetDialogFolder(QFileDialog& dialog, const std::string& folder)
{
    const std::string native = NativePath(folder);
    dialog.setProperty(StartFolderProperty, QByteArray::fromStdString(native));
    dialog.setDirectory(PathToQString(folder));
}

bool ExecFileDialog(QFileDialog& dialog, const std::string& offered, std::string& path)
{
    std::string chosen;
    do
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return false;
    while (!answerToPath(dialog, dialog.selectedFiles().first(), offered, chosen));
    path = chosen;
    return true;
}
