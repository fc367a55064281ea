#include "platform/forms/FileDialogFolder.h"

#include "platform/Cp1251.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QMimeDatabase>
#include <QPointer>

#include <sys/stat.h>

namespace {

constexpr const char* StartFolderProperty = "tarkuStartFolder";

// Two names of one folder: the same bytes, or the same folder reached
// another way (a link, "." or a doubled separator).
bool sameFolder(const std::string& a, const std::string& b)
{
    if (a == b)
        return true;
    struct stat sa {}, sb {};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// A regular file's type from its name; anything else by its kind, which
// the class library tells without opening it.
class TNameOnlyIconProvider final : public QFileIconProvider {
public:
    QIcon icon(const QFileInfo& info) const override { return QFileIconProvider::icon(info.isDir() ? Folder : File); }
    QString type(const QFileInfo& info) const override
    {
        if (!info.isFile())
            return QFileIconProvider::type(info);
        return QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension).comment();
    }
};

// Sets the file lists of every dialog that shows: before it shows, its list
// may have been asked for but is not filled yet, which only the event loop
// of the shown dialog does.
class TDialogShowWatch final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<QDialog*>(watched))
            TypeFilesByName(*watched);
        return false;
    }
};

} // namespace

void TypeFilesByNameInEveryDialog()
{
    static QPointer<TDialogShowWatch> watch;
    if (watch)
        return;
    watch = new TDialogShowWatch(qApp);
    qApp->installEventFilter(watch);
}

void TypeFilesByName(QObject& dialog)
{
    static TNameOnlyIconProvider provider;
    for (QFileSystemModel* model : dialog.findChildren<QFileSystemModel*>())
        if (model->iconProvider() != &provider)
            model->setIconProvider(&provider);
}

void SetDialogFolder(QFileDialog& dialog, const std::string& folder)
{
    TypeFilesByName(dialog);
    const std::string native = NativePath(folder);
    dialog.setProperty(StartFolderProperty, QByteArray::fromStdString(native));
    dialog.setDirectory(PathToQString(folder));
}

bool DialogAnswerToPath(const std::string& startFolder, const std::string& offered, const QString& selected,
                        std::string& path)
{
    const std::string offeredName = ExtractFileName(offered);
    const std::string offeredFolder = offeredName.size() < offered.size() ? NativePath(ExtractFilePath(offered)) : "";
    const QFileInfo answer(selected);
    // The folders the program gave the dialog are known by their bytes;
    // any other folder by what it shows.
    bool ambiguous = false;
    std::string folder;
    if (!startFolder.empty() && answer.path() == QFile::decodeName(QByteArray::fromStdString(startFolder)))
        folder = startFolder;
    else if (!offeredFolder.empty() && answer.path() == QFile::decodeName(QByteArray::fromStdString(offeredFolder)))
        folder = offeredFolder;
    else
        folder = Cp1251ToUtf8(QStringToPath(answer.path(), &ambiguous));
    // The offered name shows a byte that is no UTF-8 as U+FFFD: taken as
    // shown it is the offered file, whatever else its folder shows alike;
    // the same text in another folder is a name of that folder.
    if (!offeredFolder.empty() && answer.fileName() == Cp1251ToQString(offeredName) &&
        sameFolder(folder, offeredFolder))
        path = NativeNameToCp1251(folder) + "/" + offeredName;
    else
        path = QStringToPathIn(folder, answer.fileName(), &ambiguous);
    if (!ambiguous)
        return true;
    ShowMessageBox(ShownAlikeText(path), "Tarku", MB_OK | MB_ICONWARNING);
    return false;
}

bool ExecFileDialog(QFileDialog& dialog, const std::string& offered, std::string& path)
{
    TypeFilesByName(dialog);
    const std::string start = dialog.property(StartFolderProperty).toByteArray().toStdString();
    std::string chosen;
    do
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return false;
    while (!DialogAnswerToPath(start, offered, dialog.selectedFiles().first(), chosen));
    path = chosen;
    return true;
}
