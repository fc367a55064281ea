/*
 * Keeps the nodes in one flat vector with node 0 as the root, and finds a child by its parent's
 * index and its exact text through index_, so adding paths stays linear. AddPath cuts a path with
 * ChipPathLevels and makes or reuses one node per level through AddChipNode. Sort orders each
 * level without regard to letter case, and TreeOrder lists the nodes depth first. FindEntry builds
 * its case-blind tables lazily; Clear, AddChipNode and Sort reset lookupBuilt_, so the next
 * FindEntry rebuilds them.
 */
#include "app/ChipSelTree.h"

#include "platform/Cp1251.h"

#include <algorithm>

namespace {

// The parent number holds no "\", so the first "\" ends it and no two parent and text pairs share
// a key: parent 3 with "ROM" gives "3\ROM".
std::string childKey(int parent, const std::string& text) { return std::to_string(parent) + '\\' + text; }

} // namespace

std::vector<std::string> ChipPathLevels(const std::string& path)
{
    std::vector<std::string> levels;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('\\', start);
        if (end == std::string::npos)
            end = path.size();
        // Blanks are TAB and space, as the module reader takes them.
        size_t a = start, b = end;
        while (a < b && (path[a] == ' ' || path[a] == '\t'))
            ++a;
        while (b > a && (path[b - 1] == ' ' || path[b - 1] == '\t'))
            --b;
        if (b > a)
            levels.push_back(path.substr(a, b - a));
        start = end + 1;
    }
    return levels;
}

void TChipTree::Clear()
{
    // The root is made again so that Root stays a valid index after clearing.
    nodes_.assign(1, TNode{});
    index_.clear();
    lookupBuilt_ = false;
}

int TChipTree::AddChipNode(const std::string& level, int parent)
{
    // The new node's index goes into the map only when the key is new; a duplicate returns the
    // existing node and adds nothing.
    const auto [it, added] = index_.try_emplace(childKey(parent, level), static_cast<int>(nodes_.size()));
    if (!added)
        return it->second;
    nodes_.push_back(TNode{level, parent, {}});
    nodes_[static_cast<size_t>(parent)].Children.push_back(it->second);
    lookupBuilt_ = false;
    return it->second;
}

int TChipTree::AddPath(const std::string& path, std::string& entry)
{
    entry.clear();
    int node = -1;
    for (const std::string& level : ChipPathLevels(path)) {
        node = AddChipNode(level, node < 0 ? Root : node);
        entry += (entry.empty() ? "" : "\\") + level;
    }
    return node;
}

std::string TChipTree::Path(int i) const
{
    std::vector<const std::string*> texts;
    // The root's text is never included, so Path(Root) is empty.
    for (int n = i; n > Root; n = Node(n).Parent)
        texts.push_back(&Node(n).Text);
    std::string path;
    for (auto it = texts.rbegin(); it != texts.rend(); ++it)
        path += (path.empty() ? "" : "\\") + **it;
    return path;
}

void TChipTree::Sort()
{
    lookupBuilt_ = false;
    // Stable, so texts that differ only in letter case keep the order in which they were added.
    for (TNode& node : nodes_) {
        std::stable_sort(node.Children.begin(), node.Children.end(), [this](int a, int b) {
            return AnsiCompareText(nodes_[static_cast<size_t>(a)].Text, nodes_[static_cast<size_t>(b)].Text) < 0;
        });
    }
}

std::vector<int> TChipTree::TreeOrder() const
{
    std::vector<int> order;
    order.reserve(nodes_.size());
    // Children are pushed in reverse so that the first child is popped first; the root itself is
    // never listed.
    std::vector<int> stack(Node(Root).Children.rbegin(), Node(Root).Children.rend());
    while (!stack.empty()) {
        const int n = stack.back();
        stack.pop_back();
        order.push_back(n);
        const auto& children = Node(n).Children;
        stack.insert(stack.end(), children.rbegin(), children.rend());
    }
    return order;
}

void TChipTree::buildLookup() const
{
    position_.assign(nodes_.size(), 0);
    childrenByText_.clear();
    firstByText_.clear();
    int place = 0;
    for (int n : TreeOrder()) {
        position_[static_cast<size_t>(n)] = place++;
        // try_emplace keeps only the first node of each text in tree order.
        firstByText_.try_emplace(AnsiUpperCase(Node(n).Text), n);
    }
    // Starts at 1 to leave out the root.
    for (size_t n = 1; n < nodes_.size(); ++n)
        childrenByText_[childKey(nodes_[n].Parent, AnsiUpperCase(nodes_[n].Text))].push_back(static_cast<int>(n));
    lookupBuilt_ = true;
}

// The nodes whose path equals the entry's are walked down level by level
// (several where texts differ only in letter case); the first of them in
// tree order wins.
int TChipTree::FindEntry(const std::string& entry) const
{
    const std::vector<std::string> levels = ChipPathLevels(entry);
    if (levels.empty())
        return -1;
    if (!lookupBuilt_)
        buildLookup();
    // Each level replaces the matches with every child whose upper-cased text equals it.
    std::vector<int> matches{Root};
    for (size_t k = 0; k < levels.size() && !matches.empty(); ++k) {
        std::vector<int> below;
        const std::string text = AnsiUpperCase(levels[k]);
        for (int parent : matches)
            if (const auto it = childrenByText_.find(childKey(parent, text)); it != childrenByText_.end())
                below.insert(below.end(), it->second.begin(), it->second.end());
        matches = std::move(below);
    }
    if (!matches.empty())
        return *std::min_element(matches.begin(), matches.end(), [this](int a, int b) {
            return position_[static_cast<size_t>(a)] < position_[static_cast<size_t>(b)];
        });
    // When no whole path matches, only the last level is looked up.
    const auto it = firstByText_.find(AnsiUpperCase(levels.back()));
    return it == firstByText_.end() ? -1 : it->second;
}
