#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

namespace vexa {

// One cabinet: a name and its sub-cabinets. Cabinets have no identifier; a cabinet is known by
// its pre-order position in the tree, which is what a camera's CabIndex holds.
struct CabinetNode {
    QString Name;
    CabinetNode* Parent = nullptr; // nullptr for a top-level cabinet
    std::vector<std::unique_ptr<CabinetNode>> Children;

    // Depth: 0 for a top-level cabinet.
    int Level() const;
};

// The cabinet tree as the cabinet file holds it. The main window's tree view is filled from it
// and gives it back for saving.
class CabinetTree {
public:
    CabinetTree() = default;
    CabinetTree(CabinetTree&&) = default;
    CabinetTree& operator=(CabinetTree&&) = default;
    ~CabinetTree() { Clear(); }

    // Appends a cabinet as the last child of `parent` (nullptr: as the last top-level cabinet).
    CabinetNode* AddChild(CabinetNode* parent, QString name);
    void Clear();
    bool IsEmpty() const { return roots_.empty(); }
    const std::vector<std::unique_ptr<CabinetNode>>& TopLevel() const { return roots_; }

    // Every cabinet in pre-order: a node, its whole sub-tree, then its next sibling.
    std::vector<CabinetNode*> PreOrder() const;
    int Count() const;
    // The cabinet at a pre-order position, or nullptr when there is none.
    CabinetNode* NodeAt(int position) const;
    // The pre-order position of a cabinet of this tree, or -1.
    int PositionOf(const CabinetNode* node) const;

    // Result of reading the file's text: on an invalid level, the level and the name of the
    // line that stopped the reading (the cabinets before it stay).
    struct ReadResult {
        bool ok = true;
        int badLevel = 0;
        QString badName;
    };
    // Replaces the tree with the text: one line per cabinet, each leading TAB or space one level.
    ReadResult ReadText(const QByteArray& text);
    // The text to store: per cabinet in pre-order its depth in TABs, its name, CR LF.
    QByteArray ToText() const;

private:
    std::vector<std::unique_ptr<CabinetNode>> roots_;
};

} // namespace vexa
