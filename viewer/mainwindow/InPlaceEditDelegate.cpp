#include "viewer/mainwindow/InPlaceEditDelegate.h"

#include <QLineEdit>

namespace vexa {

InPlaceEditDelegate::InPlaceEditDelegate(QObject* parent) : QStyledItemDelegate(parent) {
    connect(this, &QAbstractItemDelegate::closeEditor, this, [this] { emit editEnded(); });
}

QWidget* InPlaceEditDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const {
    emit editStarting();
    return QStyledItemDelegate::createEditor(parent, option, index);
}

void InPlaceEditDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (rule_ && line) {
        if (const std::optional<QString> text = rule_(line->text())) {
            model->setData(index, *text, Qt::EditRole);
        }
    } else {
        QStyledItemDelegate::setModelData(editor, model, index);
    }
    emit accepted(index);
}

} // namespace vexa
