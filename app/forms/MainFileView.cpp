/*
 * Builds the file window, which is a Files tab holding a tree of library dumps above a memo with
 * the selected dump's note, and an Info tab holding a picture and module text. Selecting an item
 * reads its note into shownNote_ and the memo without enabling Save. Editing enables Save, and
 * Save writes through SaveNoteOfDump. The context menu and root label pass load, compare, XOR and
 * add to the main form and to the folder helpers. RefreshTree reloads the tree and the note after
 * library changes or when the window is shown. Activation re-reads a note that has no edits but
 * changed on disk.
 */
#include "app/forms/MainFileView.h"

#include "app/forms/Main.h"
#include "app/forms/MainDumpFolders.h"
#include "app/forms/filevie.h"
#include "app/uBinList.h"
#include "engine/Global.h"
#include "engine/LanguageTexts.h"
#include "platform/Cp1251.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/forms/ButtonRow.h"
#include "platform/forms/PictureFile.h"

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The Info tab's picture panel asks for the picture's full height (and the
// scroll bar under a picture wider than the panel), so that the layout
// gives it that much while the tab has room and lets it scroll otherwise.
class TInfoPanel : public QScrollArea {
public:
    using QScrollArea::QScrollArea;

    // The frame is counted on both sides. For example, a 400x300 picture with a 1-pixel frame in a
    // 350-wide panel is wide, since 400 > 348. That gives a hint of 402 by 302 plus the scroll
    // bar's height.
    QSize sizeHint() const override
    {
        const QSize picture = widget() ? widget()->size() : QSize();
        const int frame = 2 * frameWidth();
        const bool wide = picture.width() > width() - frame;
        return {picture.width() + frame,
                picture.height() + frame + (wide ? horizontalScrollBar()->sizeHint().height() : 0)};
    }

protected:
    // The scroll bar comes and goes with the panel's width.
    void resizeEvent(QResizeEvent* event) override
    {
        QScrollArea::resizeEvent(event);
        const QSize hint = sizeHint();
        // The layout is asked again only when the hint changed, so a resize that keeps it equal
        // requests no new layout.
        if (hint != hint_) {
            hint_ = hint;
            updateGeometry();
        }
    }

private:
    // The hint last reported to the layout.
    QSize hint_;
};

} // namespace

TFileWindow::TFileWindow(TMainForm& form, QWidget* parent) : QWidget(parent), form_(form)
{
    setObjectName("FileWindow");
    PageControl1 = new QTabWidget(this);
    TabSheet1 = new QWidget(PageControl1);
    GLabel2 = new QLabel(TabSheet1);
    GLabel2->setObjectName("GLabel2");
    GLabel2->setFrameShape(QFrame::StyledPanel);
    GLabel2->setCursor(Qt::PointingHandCursor);
    // Presses on the root label go to eventFilter. A left click chooses the root; other buttons
    // create a folder under it.
    GLabel2->installEventFilter(this);
    Splitter1 = new QSplitter(Qt::Vertical, TabSheet1);
    FileView1 = new TFileView(Splitter1);
    FileView1->setObjectName("FileView1");
    pnFileInfo = new QWidget(Splitter1);
    pnFileInfo->setObjectName("pnFileInfo");
    Memo1 = new QPlainTextEdit(pnFileInfo);
    Memo1->setObjectName("Memo1");
    Button1 = new QPushButton(QStringLiteral("Save"), pnFileInfo);
    Button1->setObjectName("Button1");
    Button1->setEnabled(false);
    auto* info = new QVBoxLayout(pnFileInfo);
    info->setContentsMargins(0, 0, 0, 0);
    info->addWidget(Memo1, 1);
    info->addLayout(ButtonRow({Button1}));
    Splitter1->addWidget(FileView1);
    Splitter1->addWidget(pnFileInfo);
    // The tree takes the height the splitter gains, and the note panel keeps its own.
    Splitter1->setStretchFactor(0, 1);
    auto* files = new QVBoxLayout(TabSheet1);
    files->setContentsMargins(2, 2, 2, 2);
    files->addWidget(GLabel2);
    files->addWidget(Splitter1, 1);
    PageControl1->addTab(TabSheet1, QStringLiteral("Files"));
    TabSheet2 = new QWidget(PageControl1);
    pnInfo = new TInfoPanel(TabSheet2);
    pnInfo->setObjectName("pnInfo");
    pnInfo->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    pnInfo->setBackgroundRole(QPalette::Base);
    Image2 = new QLabel;
    Image2->setObjectName("Image2");
    pnInfo->setWidget(Image2);
    // Hidden until ShowInfoPicture is given a file.
    pnInfo->hide();
    Memo2 = new QPlainTextEdit(TabSheet2);
    Memo2->setObjectName("Memo2");
    Memo2->setReadOnly(true);
    auto* infoPage = new QVBoxLayout(TabSheet2);
    infoPage->setContentsMargins(2, 2, 2, 2);
    infoPage->addWidget(pnInfo);
    infoPage->addWidget(Memo2, 1);
    PageControl1->addTab(TabSheet2, QStringLiteral("Info"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PageControl1);

    ppFileView = new QMenu(this);
    const std::pair<QAction**, const char*> items[] = {
        {&N14, "Select root folder"}, {&N24, "Create folder"}, {&N17, "Save editor in this folder"},
        {&N19, "Load selected file (double click)"}, {&N21, "Compare with this file"},
        {&XOR2, "XOR with this file"}};
    // The names are in the same order as the items; i walks them together.
    const char* const names[] = {"N14", "N24", "N17", "N19", "N21", "XOR2"};
    int i = 0;
    for (auto [item, caption] : items) {
        *item = ppFileView->addAction(QString::fromLatin1(caption));
        (*item)->setObjectName(names[i++]);
    }
    connect(N14, &QAction::triggered, this, &TFileWindow::N14Click);
    connect(N24, &QAction::triggered, this, &TFileWindow::N24Click);
    connect(N17, &QAction::triggered, this, &TFileWindow::N17Click);
    connect(N19, &QAction::triggered, this, &TFileWindow::N19Click);
    connect(N21, &QAction::triggered, this, &TFileWindow::N21Click);
    connect(XOR2, &QAction::triggered, this, &TFileWindow::XOR2Click);
    FileView1->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu's items are enabled for the current selection just before the menu pops up.
    connect(FileView1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        ppFileViewPopup();
        ppFileView->popup(FileView1->viewport()->mapToGlobal(at));
    });
    connect(FileView1, &QTreeWidget::currentItemChanged, this, [this] { FileView1Change(); });
    connect(FileView1, &QTreeWidget::itemDoubleClicked, this, [this] { N19Click(); });
    connect(Memo1, &QPlainTextEdit::textChanged, this, &TFileWindow::Memo1Change);
    connect(Button1, &QPushButton::clicked, this, &TFileWindow::Button1Click);
}

void TFileWindow::Relabel()
{
    const TLanguageGroup tree("[FILE_TREE]");
    PageControl1->setTabText(0, Cp1251ToQString(tree.Text(1, "Files")));
    PageControl1->setTabText(1, Cp1251ToQString(tree.Text(2, "Info")));
    QAction* const items[] = {N14, N24, N17, N19, N21, XOR2};
    // Texts 3 to 8 go to the menu items in the order of the array. A missing text falls back to
    // the item's current caption.
    for (int i = 0; i < 6; ++i)
        items[i]->setText(Cp1251ToQString(tree.Text(3 + i, QStringToCp1251(items[i]->text()))));
    Button1->setText(Cp1251ToQString(TLanguageGroup("[COMMON_BUTTONS]").Text(15, "Save")));
}

void TFileWindow::ShowRoot()
{
    const QString root = PathToQString(LibraryRoot());
    GLabel2->setText(root);
    GLabel2->setToolTip(root);
}

void TFileWindow::InitFileWindow()
{
    const std::string root = LibraryRoot();
    FileView1->SetShowExtension(true);
    FileView1->SetFilter("*.BIN|*.hex");
    FileView1->SetRootDir(root);
    ShowRoot();
    // The current item is cleared, and then the dump named by DumpFileName is selected.
    FileView1->setCurrentItem(nullptr);
    FileView1->SelectFile(DumpFileName);
}

void TFileWindow::ShowInfoPicture(const std::string& file)
{
    // Without a file, the picture is dropped and the panel hidden, so Memo2 takes the whole tab.
    if (file.empty()) {
        Image2->setPixmap(QPixmap());
        pnInfo->hide();
        return;
    }
    const QImage picture = ReadPictureFile(file);
    Image2->setPixmap(QPixmap::fromImage(picture));
    // The label takes the picture's size, because the panel's sizeHint reads it from there.
    Image2->resize(picture.size());
    pnInfo->show();
    pnInfo->updateGeometry();
}

void TFileWindow::ShowModuleInfo(const TStringList& info)
{
    QStringList lines;
    for (const std::string& line : info)
        lines << Cp1251ToQString(line);
    Memo2->setPlainText(lines.join(QLatin1Char('\n')));
}

std::string TFileWindow::SelectedFile() const
{
    return FileView1->CurrentFileName();
}

bool TFileWindow::FileSelected() const
{
    // An empty path, or one that no longer exists, counts as no file.
    const std::string file = FileView1->CurrentNativePath();
    return !file.empty() && FileExists(file);
}

void TFileWindow::FileView1Change()
{
    FileView1->UpdateCurrentFolder();
    ShowDumpDescription(SelectedFile());
}

void TFileWindow::ShowDumpDescription(const std::string& file)
{
    DumpFileName = file;
    shownNote_ = ReadShownNote(file.empty() ? std::string() : DumpNoteFile(file));
    // Without the blocker, setPlainText would fire textChanged and enable Save for text the user
    // never edited.
    const QSignalBlocker blocker(Memo1);
    Memo1->setPlainText(NoteForMemo(shownNote_));
    Button1->setEnabled(false);
    // Unread holds the reason a note could not be read. It is shown after the memo is filled.
    if (!shownNote_.Unread.empty())
        ShowMessageBox(shownNote_.Unread, "Tarku", MB_OK | MB_ICONWARNING);
}

void TFileWindow::RefreshNote()
{
    // Only a memo without unsaved edits, where Save is disabled, is replaced by a note that
    // changed on disk.
    if (!Button1->isEnabled() && NoteChangedSinceShown(shownNote_))
        ShowDumpDescription(DumpFileName);
}

bool TFileWindow::DumpStillThere(const std::string& dumpFile)
{
    if (!DumpGone(dumpFile))
        return true;
    ShowMessageBox(DumpGoneMessage(dumpFile), "Tarku", MB_OK | MB_ICONWARNING);
    // The tree is reloaded so that the gone dump leaves the list.
    RefreshTree();
    return false;
}

void TFileWindow::TellSelectionUnread()
{
    const std::string path = FileView1->CurrentNativePath();
    // A gone dump is told by DumpStillThere. A name that exists but is not a folder is told as not
    // a regular file, and a folder says nothing.
    if (DumpStillThere(SelectedFile()) && NameTaken(path) && !DirectoryExists(path))
        ShowMessageBox(UnreadFileText(path, TReadOutcome{TReadFault::NotRegular, 0}, 0), "Tarku",
                       MB_OK | MB_ICONWARNING);
}

void TFileWindow::ppFileViewPopup()
{
    // A dump gone since it was listed stays offered: choosing it tells why
    // nothing is read.
    const bool file = FileSelected() || DumpGone(SelectedFile());
    N19->setEnabled(file);
    N21->setEnabled(file);
    XOR2->setEnabled(file);
}

void TFileWindow::N14Click()
{
    std::string folder;
    // On OK the library folder has changed, so the tree is re-rooted at LibraryRoot.
    if (!ChooseLibraryFolder(this, folder))
        return;
    FileView1->SetRootDir(LibraryRoot());
    ShowRoot();
}

// The new folder goes beside the selected item, or into the selected
// folder, and is selected in the tree.
void TFileWindow::N24Click()
{
    const std::string parent = FileView1->SelectedFolder();
    const std::string name = CreateFolderUnder(this, parent);
    if (name.empty())
        return;
    RefreshTree();
    FileView1->SelectFile(parent + "/" + name);
}

void TFileWindow::RefreshTree()
{
    // A changed root re-roots the tree and label, and the note is left as it is. Otherwise the
    // reload keeps the selection and re-reads its note only as needed.
    if (FileView1->RootDir() != LibraryRoot()) {
        FileView1->SetRootDir(LibraryRoot());
        ShowRoot();
        return;
    }
    const std::string selected = FileView1->CurrentFileName();
    FileView1->Reload();
    // A selection that went with its file takes its note along.
    if (FileView1->CurrentFileName() != selected)
        FileView1Change();
    RefreshNote();
}

void TFileWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // LibraryChanged refreshes only a visible window, so changes made while it was hidden are
    // picked up here.
    RefreshTree();
}

void TFileWindow::N17Click()
{
    // True saves into the selected folder. The saved file's name comes back, or empty when nothing
    // was saved.
    const std::string saved = form_.AddBufferToLibrary(FileView1->SelectedFolder(), true);
    if (saved.empty())
        return;
    // The tree was refreshed by the save; the dump's folder is selected.
    FileView1->SelectFile(ExtractFilePath(saved));
}

void TFileWindow::N19Click()
{
    // A dump gone since it was listed is told, and so is a FIFO or device
    // file; a folder is passed over.
    if (!FileSelected()) {
        TellSelectionUnread();
        return;
    }
    std::string chip;
    // The chip is read from the memo's first line, including edits not yet saved. An empty memo
    // gives no chip.
    if (!Memo1->toPlainText().isEmpty())
        chip = NoteChipName(QStringToCp1251(Memo1->toPlainText().section(QLatin1Char('\n'), 0, 0)));
    DumpFileName = SelectedFile();
    // With false, the chip is looked up only when buffer 1 is not in editor mode.
    form_.LoadDumpFromLibrary(FileView1->CurrentNativePath(), chip, false);
}

void TFileWindow::N21Click()
{
    if (FileSelected())
        form_.CompareWithLibraryFile(FileView1->CurrentNativePath());
    else
        TellSelectionUnread();
}

void TFileWindow::XOR2Click()
{
    // The XOR uses the dump last shown in the memo, not the tree's current item.
    if (!DumpFileName.empty() && DumpStillThere(DumpFileName))
        form_.XorWithLibraryFile(NativePath(DumpFileName));
}

void TFileWindow::GLabel2MouseDown(Qt::MouseButton button)
{
    if (button == Qt::LeftButton) {
        N14Click();
        return;
    }
    // Any other button creates a folder directly under the library root.
    if (!CreateFolderUnder(this, LibraryRoot()).empty())
        RefreshTree();
}

void TFileWindow::Memo1Change() { Button1->setEnabled(true); }

void TFileWindow::Button1Click()
{
    if (DumpFileName.empty())
        return;
    const TNoteSave saved = SaveNoteOfDump(DumpFileName, Memo1->toPlainText(), shownNote_);
    // DiskKept re-reads the note and disables Save. NotSaved leaves Save enabled for another try.
    if (saved == TNoteSave::DiskKept)
        ShowDumpDescription(DumpFileName);
    else if (saved == TNoteSave::Saved)
        Button1->setEnabled(false);
    else if (saved == TNoteSave::DumpGone)
        RefreshTree();
}

bool TFileWindow::event(QEvent* event)
{
    // Another program may have changed the note while the user was there.
    if (event->type() == QEvent::WindowActivate)
        RefreshNote();
    return QWidget::event(event);
}

bool TFileWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == GLabel2 && event->type() == QEvent::MouseButtonPress) {
        GLabel2MouseDown(static_cast<QMouseEvent*>(event)->button());
        // True consumes the press, so the label itself never sees it.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
