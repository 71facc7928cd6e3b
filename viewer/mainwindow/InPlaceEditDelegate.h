#pragma once

#include <QSet>
#include <QStyledItemDelegate>
#include <functional>
#include <optional>

namespace vexa {

// Reports the in-place edits of a view: when one starts, when the typed text was taken over by
// the item, and when the last edit box goes, however it goes: taken over, cancelled, left by a
// click elsewhere, or taken away with its row. The box looks like an edit box from the start, and
// a menu opened over it leaves it open, as the menus then show the keys of an open box.
class InPlaceEditDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    // What the item takes of the typed text; nothing keeps the item's old text.
    using TextRule = std::function<std::optional<QString>(const QString&)>;

    explicit InPlaceEditDelegate(QObject* parent = nullptr);
    void setTextRule(TextRule rule) { rule_ = std::move(rule); }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

    // An edit box of this delegate is open.
    bool Editing() const { return !open_.isEmpty(); }
    // Takes over the text of every open box and closes it, as a click elsewhere does.
    void FinishEdits();

signals:
    void editStarting() const;
    void accepted(const QModelIndex& index) const;
    void editEnded() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Gone(QObject* editor) const;

    TextRule rule_;
    // The boxes handed out and not yet closed or destroyed.
    mutable QSet<QObject*> open_;
};

} // namespace vexa
