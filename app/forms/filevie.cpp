#include "app/forms/filevie.h"

#include "app/filevie.h"
#include "app/uBinList.h"
#include "platform/Cp1251.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/SysUtils.h"

#include <QSignalBlocker>
#include <QStyle>
#include <QTimer>

#include <algorithm>

namespace {

// The node's image index, kept for whoever asks (the dump windows).
constexpr int ImageRole = Qt::UserRole + 1;
// Set on nodes listed as folders: an empty folder has no children but is
// no file.
constexpr int FolderRole = Qt::UserRole + 2;
// The system's name a node was listed under (bytes).
constexpr int NameRole = Qt::UserRole + 3;

} // namespace

TFileView::TFileView(QWidget* parent) : TsTreeView(parent)
{
    // The selection stays visible while another control has the focus.
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* node) { Expanding(node); });
    connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* node) { UpdateIcon(node); });
}

void TFileView::SetRootDir(const std::string& folder)
{
    if (!DirectoryExists(NativePath(folder)))
        return;
    rootDir_ = folder;
    clear();
    ListInto(folder, nullptr, true);
}

QTreeWidgetItem* TFileView::AddNode(QTreeWidgetItem* parent, const std::string& name, const std::string& text,
                                    bool folder)
{
    auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    node->setText(0, Cp1251ToQString(text));
    node->setData(0, NameRole, QByteArray::fromStdString(Cp1251ToUtf8(name)));
    node->setData(0, FolderRole, folder);
    return node;
}

void TFileView::ListInto(const std::string& folder, QTreeWidgetItem* parent, bool calImages)
{
    const TFolderListing listing = ListFileViewFolder(folder);
    for (const std::string& name : listing.Folders) {
        QTreeWidgetItem* node = AddNode(parent, name, name, true);
        // Only there to give the folder its expand button: replaced by the
        // listing as the folder opens.
        const std::string placeholder = FolderPlaceholder(folder + "/" + name);
        if (!placeholder.empty())
            AddNode(node, placeholder, placeholder, false);
        UpdateIcon(node);
    }
    for (const std::string& name : listing.Files) {
        std::string text;
        if (!FileViewFilterPasses(filter_, name, showExtension_, text))
            continue;
        QTreeWidgetItem* node = AddNode(parent, name, text, false);
        UpdateIcon(node);
        if (calImages && AnsiSameText(ExtractFileExt(name), ".cal"))
            node->setData(0, ImageRole, 3);
    }
}

void TFileView::UpdateIcon(QTreeWidgetItem* node)
{
    const std::vector<std::string> names = NodeNames(node);
    const int image = FileTreeImageIndex(IsFolder(node), node->isExpanded(), NativeNameToCp1251(names.back()));
    node->setData(0, ImageRole, image);
    const QStyle::StandardPixmap pixmaps[] = {QStyle::SP_DirClosedIcon, QStyle::SP_DirOpenIcon,
                                              QStyle::SP_FileIcon, QStyle::SP_DriveHDIcon};
    QStyle::StandardPixmap pixmap = pixmaps[image];
    if (image == 0 && !IsFolder(node))
        pixmap = QStyle::SP_FileIcon;
    node->setIcon(0, style()->standardIcon(pixmap));
}

std::vector<std::string> TFileView::NodeNames(const QTreeWidgetItem* node)
{
    std::vector<std::string> names;
    for (; node; node = node->parent())
        names.insert(names.begin(), node->data(0, NameRole).toByteArray().toStdString());
    return names;
}

std::string TFileView::NodePath(const QTreeWidgetItem* node)
{
    std::string path;
    for (const std::string& name : NodeNames(node))
        path += (path.empty() ? "" : "\\") + NativeNameToCp1251(name);
    return path;
}

std::string TFileView::NodeFileName(const QTreeWidgetItem* node) const
{
    return node ? NativeNameToCp1251(NodeNativePath(node)) : std::string();
}

std::string TFileView::NodeNativePath(const QTreeWidgetItem* node) const
{
    if (!node)
        return {};
    // Joined with "/" to the root as the system names it: taken exactly as
    // listed, never matched to a name that differs in case.
    std::string path = NativePath(rootDir_);
    for (const std::string& name : NodeNames(node))
        path += "/" + name;
    return path;
}

bool TFileView::IsFolder(const QTreeWidgetItem* node) { return node->data(0, FolderRole).toBool(); }

void TFileView::Expanding(QTreeWidgetItem* node)
{
    currentFolderName_ = NodePath(node);
    FillFolder(NodeFileName(node), node);
    if (node->childCount() == 0)
        RemoveEmptyLater(node);
    else
        UpdateIcon(node);
}

void TFileView::FillFolder(const std::string& folder, QTreeWidgetItem* node)
{
    if (!node || !DirectoryExists(NativePath(folder)))
        return;
    qDeleteAll(node->takeChildren());
    ListInto(folder, node, false);
}

void TFileView::RemoveEmptyLater(QTreeWidgetItem* node)
{
    // The node may be gone by then (a new root, a refresh), and a new node
    // may have taken its memory: only the node itself, still in the tree
    // and still empty, is removed. Its index dies with it.
    const QPersistentModelIndex index(indexFromItem(node));
    QTimer::singleShot(0, this, [this, node, index] {
        if (index.isValid() && itemFromIndex(index) == node && node->childCount() == 0)
            delete node;
    });
}

QTreeWidgetItem* TFileView::FindChild(const QTreeWidgetItem* node, const std::string& name) const
{
    const QByteArray wanted = QByteArray::fromStdString(name);
    const int count = node ? node->childCount() : topLevelItemCount();
    for (int i = 0; i < count; ++i) {
        QTreeWidgetItem* child = node ? node->child(i) : topLevelItem(i);
        if (child->data(0, NameRole).toByteArray() == wanted)
            return child;
    }
    return nullptr;
}

QTreeWidgetItem* TFileView::NodeAt(const std::vector<std::string>& names) const
{
    QTreeWidgetItem* node = nullptr;
    for (const std::string& name : names)
        if (!(node = FindChild(node, name)))
            return nullptr;
    return node;
}

namespace {

// The system's names of a "\"-separated path below the root.
std::vector<std::string> PathNames(std::string path)
{
    std::vector<std::string> names;
    if (Trim(path).empty())
        return names;
    do
        names.push_back(Cp1251ToUtf8(NextPathPart(path)));
    while (!path.empty());
    return names;
}

} // namespace

void TFileView::SelectNames(const std::vector<std::string>& names)
{
    if (names.empty())
        return;
    QTreeWidgetItem* node = nullptr;
    for (const std::string& name : names) {
        node = FindChild(node, name);
        if (!node) {
            setCurrentItem(nullptr);
            return;
        }
        // Opening lists the folder, so the next name is found among its
        // entries and not its placeholder.
        if (node->childCount() > 0)
            expandItem(node);
    }
    setCurrentItem(node);
}

void TFileView::SetCurrentFolderName(const std::string& value) { SelectNames(PathNames(value)); }

void TFileView::SelectFile(const std::string& fileName)
{
    // The relative path's names hold a backslash of their own in the long
    // form, so it splits only at its separators.
    const std::string relative = LibraryRelativePath(rootDir_, fileName);
    std::vector<std::string> names;
    for (size_t i = 0; !relative.empty() && i <= relative.size();) {
        const size_t end = std::min(relative.find('\\', i), relative.size());
        names.push_back(Cp1251ToUtf8(relative.substr(i, end - i)));
        i = end + 1;
    }
    SelectNames(names);
}

void TFileView::RefreshFolder(const std::string& value)
{
    const std::vector<std::string> names = PathNames(value);
    QTreeWidgetItem* node = names.empty() ? nullptr : NodeAt(names);
    if (!node)
        return;
    FillFolder(NodeFileName(node), node);
    if (node->childCount() == 0) {
        RemoveEmptyLater(node);
        return;
    }
    if (!node->isExpanded()) {
        // Filled already: the expansion must not list it a second time.
        const QSignalBlocker blocker(this);
        expandItem(node);
    }
    UpdateIcon(node);
}

std::string TFileView::CurrentFileName() const
{
    const QTreeWidgetItem* node = currentItem();
    return node && !IsFolder(node) ? NodeFileName(node) : std::string();
}

std::string TFileView::CurrentNativePath() const
{
    const QTreeWidgetItem* node = currentItem();
    return node && !IsFolder(node) ? NodeNativePath(node) : std::string();
}

void TFileView::UpdateCurrentFolder()
{
    QTreeWidgetItem* node = currentItem();
    if (node && !IsFolder(node))
        node = node->parent();
    if (node)
        currentFolderName_ = NodePath(node);
}

std::string TFileView::SelectedFolder() const
{
    const QTreeWidgetItem* node = currentItem();
    if (node && !IsFolder(node))
        node = node->parent();
    return node ? NodeFileName(node) : rootDir_;
}

void TFileView::Reload()
{
    if (rootDir_.empty() || !DirectoryExists(NativePath(rootDir_)))
        return;
    // Parents come before their children in tree order, so each open
    // folder is listed before the folders open inside it.
    std::vector<std::vector<std::string>> open;
    for (QTreeWidgetItemIterator it(this); *it; ++it)
        if ((*it)->isExpanded())
            open.push_back(NodeNames(*it));
    const std::vector<std::string> selected = NodeNames(currentItem());
    const QSignalBlocker blocker(this);
    clear();
    ListInto(rootDir_, nullptr, true);
    for (const std::vector<std::string>& names : open) {
        QTreeWidgetItem* node = NodeAt(names);
        if (!node)
            continue;
        FillFolder(NodeFileName(node), node);
        if (node->childCount() > 0)
            expandItem(node);
        UpdateIcon(node);
    }
    setCurrentItem(selected.empty() ? nullptr : NodeAt(selected));
}
