#include "viewer/mainwindow/CabinetTreeView.h"

#include "viewer/storage/CabinetFile.h"

#include <QApplication>
#include <QStyle>
#include <QTreeWidget>

namespace vexa {
namespace {

void AddNodes(QTreeWidget* view, QTreeWidgetItem* parentItem, const std::vector<std::unique_ptr<CabinetNode>>& nodes) {
    const QIcon closed = view->style()->standardIcon(QStyle::SP_DirClosedIcon);
    for (const auto& node : nodes) {
        auto* item = parentItem ? new QTreeWidgetItem(parentItem) : new QTreeWidgetItem(view);
        item->setText(0, node->Name);
        item->setIcon(0, closed);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        AddNodes(view, item, node->Children);
    }
}

void CollectNodes(const QTreeWidgetItem* item, CabinetTree& tree, CabinetNode* parent) {
    CabinetNode* node = tree.AddChild(parent, item->text(0));
    for (int i = 0; i < item->childCount(); ++i) {
        CollectNodes(item->child(i), tree, node);
    }
}

} // namespace

void FillCabinetTree(QTreeWidget* view, const CabinetTree& tree) {
    view->clear();
    AddNodes(view, nullptr, tree.TopLevel());
}

CabinetTree CabinetsOf(const QTreeWidget* view) {
    CabinetTree tree;
    for (int i = 0; i < view->topLevelItemCount(); ++i) {
        CollectNodes(view->topLevelItem(i), tree, nullptr);
    }
    return tree;
}

CabinetTree LoadOrCreateCabinets(const QString& path, QObject* owner) {
    CabinetTree tree;
    LoadCabinetFile(path, tree, owner);
    return tree;
}

} // namespace vexa
