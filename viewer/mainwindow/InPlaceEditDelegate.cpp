#include "viewer/mainwindow/InPlaceEditDelegate.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QPalette>

namespace vexa {

InPlaceEditDelegate::InPlaceEditDelegate(QObject* parent) : QStyledItemDelegate(parent) {
    connect(this, &QAbstractItemDelegate::closeEditor, this, [this](QWidget* editor) { Gone(editor); });
}

QWidget* InPlaceEditDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (!editor) {
        return nullptr;
    }
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        // Without a frame and its own base colour the box looks just like the selected item.
        line->setFrame(true);
        line->setAutoFillBackground(true);
        line->setBackgroundRole(QPalette::Base);
        line->setForegroundRole(QPalette::Text);
    }
    // A view that drops the row under an open box destroys the box without closing it.
    connect(editor, &QObject::destroyed, this, [this](QObject* gone) { Gone(gone); });
    open_.insert(editor);
    emit editStarting();
    return editor;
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

bool InPlaceEditDelegate::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut && open_.contains(watched)) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // A menu has the keyboard only until it closes and then hands it back to the box. Closed
        // here, the box would take the place the menu returns to with it, and the window would
        // be left with no focus: F2 and the arrow keys would do nothing.
        if (reason == Qt::PopupFocusReason || reason == Qt::MenuBarFocusReason) {
            return false;
        }
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}

void InPlaceEditDelegate::FinishEdits() {
    const QList<QObject*> open = open_.values();
    for (QObject* box : open) {
        if (auto* editor = qobject_cast<QWidget*>(box)) {
            emit commitData(editor);
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }
}

void InPlaceEditDelegate::Gone(QObject* editor) const {
    if (open_.remove(editor) && open_.isEmpty()) {
        emit editEnded();
    }
}

} // namespace vexa
