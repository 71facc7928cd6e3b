#pragma once

#include <QLabel>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

namespace vexa {

struct THttpCli;

// Gap between a row's text and the age column.
constexpr int kAgeColumnGap = 2;

// Shows `text` in an auto-sized row label that must end before `right` (the age column); a
// longer text is drawn elided at that edge (RowLabel).
void SetTextBefore(QLabel& label, const QString& text, int right);

// The fetch rows of a camera window's status panel. Each fetch gets a status label and an age
// label on the panel's bottom row when it is first reported; the rows own their labels. The
// panel holds the first row (countdown, picture age) and one fetch row; every further fetch
// makes it one row taller, and a fetch that goes closes its gap and makes it one row shorter
// again, unless it was the only one: its row then keeps showing its last text until the next
// fetch takes the row.
class StatusRows {
public:
    // `heightChanged(delta)` runs after the panel's height changed by delta, so that the window
    // can follow.
    StatusRows(QWidget& panel, std::function<void(int delta)> heightChanged);
    ~StatusRows();
    StatusRows(const StatusRows&) = delete;
    StatusRows& operator=(const StatusRows&) = delete;

    // The panel's height, also while it is hidden.
    int PanelHeight() const { return panelHeight_; }
    // Sets the height for the first row and one fetch row of `labelHeight`.
    void ResetPanelHeight(int labelHeight);

    // Gives the fetch its row unless it has one; the age label starts at `ageLeft`.
    void Ensure(const THttpCli& fetch, int ageLeft);
    // Ensures the row, then shows `text` in its status label.
    void SetText(const THttpCli& fetch, const QString& text, int ageLeft);
    // Forgets the rows of the fetches that are no longer in `fetches` (their owner disposed of
    // them); the records are only compared, never read.
    void DropGone(const std::vector<std::unique_ptr<THttpCli>>& fetches);

    // The row of the feed's source (a stream): one row of its own, kept until dropped.
    void SetSourceText(const QString& text, int ageLeft);
    void DropSource();
    QLabel* SourceLabel() const;

    // The labels of a fetch's row; nullptr once it was dropped.
    QLabel* StatusLabel(const THttpCli& fetch) const;
    QLabel* AgeLabel(const THttpCli& fetch) const;
    // The last outcome left on the fetch row after the only fetch went; nullptr when none.
    QLabel* LastOutcome() const { return lastOutcome_; }

private:
    struct Row {
        const void* key = nullptr; // the fetch, compared only: it may be gone already; or SourceKey()
        QPointer<QLabel> status;
        QPointer<QLabel> age;
        int height = 0;
    };

    void GrowBy(int delta);
    const Row* Find(const void* key) const;
    void EnsureRow(const void* key, int ageLeft);
    void DropWhere(const std::function<bool(const void* key)>& gone);
    const void* SourceKey() const { return this; }

    QWidget& panel_;
    std::function<void(int)> heightChanged_;
    std::vector<Row> rows_; // one per fetch, in list order
    QPointer<QLabel> lastOutcome_;
    int panelHeight_ = 0;
};

} // namespace vexa
