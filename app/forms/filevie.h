#pragma once
// TFileView: the tree of one root folder's sub-folders and filtered files,
// filled lazily as folders are opened. A folder not yet opened holds one
// placeholder child (its first entry) so that it shows an expand button.
// Every node keeps the system's name it was listed under, and every path
// the tree gives is made from those names. Paths are code page 1251,
// relative paths separated by "\".
#include "skin/forms/sTreeView.h"

#include <string>
#include <vector>

class TFileView : public TsTreeView {
    Q_OBJECT
public:
    explicit TFileView(QWidget* parent = nullptr);

    const std::string& CurrentFolderName() const { return currentFolderName_; }
    // Opens the folders along the path and selects the node reached; a
    // part that is not found stops the walk with nothing selected. Each
    // part (blanks around it dropped) is a listed name as it is, case and
    // all.
    void SetCurrentFolderName(const std::string& path);
    // Selects the node of a file or folder below the root, given its full
    // path, opening the folders on the way; nothing when it is not listed,
    // and no change for a path that is not below the root.
    void SelectFile(const std::string& fileName);
    const std::string& Filter() const { return filter_; }
    void SetFilter(const std::string& filter) { filter_ = filter; }
    const std::string& RootDir() const { return rootDir_; }
    // Lists the folder anew; a folder that does not exist changes nothing.
    void SetRootDir(const std::string& folder);
    // The selected file's full path; empty without a selection or when a
    // folder is selected.
    std::string CurrentFileName() const;
    // The same as the system names it, for reading the file.
    std::string CurrentNativePath() const;
    bool ShowExtension() const { return showExtension_; }
    // Affects listings made after the change.
    void SetShowExtension(bool show) { showExtension_ = show; }
    bool ShowRootDir() const { return showRootDir_; }
    void SetShowRootDir(bool show) { showRootDir_ = show; }

    // The current folder from the selection (a file's parent).
    void UpdateCurrentFolder();
    // The full path of the folder the selection is (a folder node) or lies
    // in (a file node); the root without a selection.
    std::string SelectedFolder() const;
    // Lists the root again as it is on disk; folders that were open and
    // the selection stay where their names still are. No change is reported.
    void Reload();
    // Lists the folder at the path again and opens it.
    void RefreshFolder(const std::string& path);
    // Replaces the node's children by the folder's listing.
    void FillFolder(const std::string& folder, QTreeWidgetItem* node);

    // The full path of a node, from the names it was listed under (never
    // from the texts shown, which cannot hold every name); empty for none.
    std::string NodeFileName(const QTreeWidgetItem* node) const;
    // The same as the system names it.
    std::string NodeNativePath(const QTreeWidgetItem* node) const;
    // The path of a node below the root: its listed names from the top
    // level down, "\"-joined.
    static std::string NodePath(const QTreeWidgetItem* node);
    // Whether a node stands for a folder: it was listed as one.
    static bool IsFolder(const QTreeWidgetItem* node);

private:
    void Expanding(QTreeWidgetItem* node);
    // Lists a folder under the parent node (the top level for nullptr).
    void ListInto(const std::string& folder, QTreeWidgetItem* parent, bool calImages);
    // A node for the listed entry `name` (program text), showing `text`.
    QTreeWidgetItem* AddNode(QTreeWidgetItem* parent, const std::string& name, const std::string& text, bool folder);
    // The system's names of a node and the nodes above it, top level first.
    static std::vector<std::string> NodeNames(const QTreeWidgetItem* node);
    // The child listed under the system's name `name` (the top level for
    // nullptr), nullptr when there is none.
    QTreeWidgetItem* FindChild(const QTreeWidgetItem* node, const std::string& name) const;
    // Opens the folders along the names and selects the node reached, or
    // nothing when a name is not listed.
    void SelectNames(const std::vector<std::string>& names);
    // Removes a node that was left empty once its expansion has finished:
    // the view still works on it while its expansion is reported.
    void RemoveEmptyLater(QTreeWidgetItem* node);
    // The node reached by the system's names, nullptr when one is missing.
    QTreeWidgetItem* NodeAt(const std::vector<std::string>& names) const;
    void UpdateIcon(QTreeWidgetItem* node);

    std::string currentFolderName_;
    std::string filter_ = "*.bin|*.cal";
    std::string rootDir_;
    bool showExtension_ = true;
    bool showRootDir_ = true;
};
