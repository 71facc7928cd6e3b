#include "viewer/storage/CabinetTree.h"

#include "viewer/util/CodePage.h"

namespace vexa {
namespace {

// Walks without recursion: a damaged file may nest very deep.
template <class Visit>
void WalkPreOrder(const std::vector<std::unique_ptr<CabinetNode>>& roots, Visit visit) {
    std::vector<std::pair<CabinetNode*, int>> stack;
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
        stack.emplace_back(it->get(), 0);
    }
    while (!stack.empty()) {
        const auto [node, depth] = stack.back();
        stack.pop_back();
        visit(node, depth);
        for (auto it = node->Children.rbegin(); it != node->Children.rend(); ++it) {
            stack.emplace_back(it->get(), depth + 1);
        }
    }
}

// The lines of the text; CR LF, CR and LF each end one. A last line without an end counts.
std::vector<QByteArray> SplitLines(const QByteArray& text) {
    std::vector<QByteArray> lines;
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(text.mid(start, i - start));
            i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < text.size()) {
        lines.push_back(text.mid(start));
    }
    return lines;
}

} // namespace

int CabinetNode::Level() const {
    int level = 0;
    for (const CabinetNode* p = Parent; p; p = p->Parent) {
        ++level;
    }
    return level;
}

CabinetNode* CabinetTree::AddChild(CabinetNode* parent, QString name) {
    auto node = std::make_unique<CabinetNode>();
    node->Name = std::move(name);
    node->Parent = parent;
    CabinetNode* raw = node.get();
    (parent ? parent->Children : roots_).push_back(std::move(node));
    return raw;
}

void CabinetTree::Clear() {
    // Node by node, so that a deep tree does not recurse in the destructors.
    std::vector<std::unique_ptr<CabinetNode>> pending = std::move(roots_);
    roots_.clear();
    while (!pending.empty()) {
        std::unique_ptr<CabinetNode> node = std::move(pending.back());
        pending.pop_back();
        for (auto& child : node->Children) {
            pending.push_back(std::move(child));
        }
        node->Children.clear();
    }
}

std::vector<CabinetNode*> CabinetTree::PreOrder() const {
    std::vector<CabinetNode*> nodes;
    WalkPreOrder(roots_, [&nodes](CabinetNode* node, int) { nodes.push_back(node); });
    return nodes;
}

int CabinetTree::Count() const {
    return static_cast<int>(PreOrder().size());
}

CabinetNode* CabinetTree::NodeAt(int position) const {
    const std::vector<CabinetNode*> nodes = PreOrder();
    if (position < 0 || static_cast<std::size_t>(position) >= nodes.size()) {
        return nullptr;
    }
    return nodes[static_cast<std::size_t>(position)];
}

int CabinetTree::PositionOf(const CabinetNode* node) const {
    const std::vector<CabinetNode*> nodes = PreOrder();
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i] == node) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

CabinetTree::ReadResult CabinetTree::ReadText(const QByteArray& text) {
    Clear();
    ReadResult result;
    CabinetNode* last = nullptr;
    int lastLevel = 0;
    for (const QByteArray& line : SplitLines(text)) {
        qsizetype depth = 0;
        while (depth < line.size() && (line[depth] == '\t' || line[depth] == ' ')) {
            ++depth;
        }
        const int level = depth > 1000000 ? 1000000 : static_cast<int>(depth);
        const QString name = DecodeCodePage(line.constData() + depth, line.size() - depth);
        if (!last) {
            last = AddChild(nullptr, name); // the first line is top-level whatever its indent
            lastLevel = 0;
            continue;
        }
        if (level == lastLevel) {
            last = AddChild(last->Parent, name);
        } else if (level == lastLevel + 1) {
            last = AddChild(last, name);
        } else if (level < lastLevel) {
            CabinetNode* ancestor = last->Parent;
            int ancestorLevel = lastLevel - 1;
            while (ancestorLevel > level) {
                ancestor = ancestor->Parent;
                --ancestorLevel;
            }
            last = AddChild(ancestor->Parent, name);
        } else {
            result.ok = false;
            result.badLevel = level;
            result.badName = name;
            return result;
        }
        lastLevel = level;
    }
    return result;
}

QByteArray CabinetTree::ToText() const {
    QByteArray text;
    WalkPreOrder(roots_, [&text](const CabinetNode* node, int depth) {
        text += QByteArray(depth, '\t');
        text += EncodeCodePage(node->Name);
        text += "\r\n";
    });
    return text;
}

} // namespace vexa
