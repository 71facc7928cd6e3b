#pragma once

#include <QStyledItemDelegate>
#include <functional>
#include <optional>

namespace vexa {

// Reports the in-place edits of a view: when one starts, when the typed text was taken over by
// the item, and when the edit box goes (taken over or not).
class InPlaceEditDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    // What the item takes of the typed text; nothing keeps the item's old text.
    using TextRule = std::function<std::optional<QString>(const QString&)>;

    explicit InPlaceEditDelegate(QObject* parent = nullptr);
    void setTextRule(TextRule rule) { rule_ = std::move(rule); }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

signals:
    void editStarting() const;
    void accepted(const QModelIndex& index) const;
    void editEnded() const;

private:
    TextRule rule_;
};

} // namespace vexa
