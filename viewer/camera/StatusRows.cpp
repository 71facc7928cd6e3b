#include "viewer/camera/StatusRows.h"

#include "viewer/camera/RowLabel.h"
#include "viewer/camera/WindowSizing.h"
#include "viewer/net/HttpCli.h"

#include <QLabel>
#include <algorithm>

namespace vexa {

void SetTextBefore(QLabel& label, const QString& text, int right) {
    label.setMaximumWidth(std::max(1, right - kAgeColumnGap - label.x()));
    label.setText(text);
    label.adjustSize();
}

StatusRows::StatusRows(QWidget& panel, std::function<void(int delta)> heightChanged)
    : panel_(panel), heightChanged_(std::move(heightChanged)) {}

StatusRows::~StatusRows() {
    for (const Row& row : rows_) {
        delete row.status.data();
        delete row.age.data();
    }
    delete lastOutcome_.data();
}

void StatusRows::ResetPanelHeight(int labelHeight) {
    panelHeight_ = InitialStatusPanelHeight(labelHeight);
}

void StatusRows::GrowBy(int delta) {
    panelHeight_ += delta;
    if (heightChanged_) {
        heightChanged_(delta);
    }
}

const StatusRows::Row* StatusRows::Find(const void* key) const {
    for (const Row& row : rows_) {
        if (row.key == key) {
            return &row;
        }
    }
    return nullptr;
}

QLabel* StatusRows::StatusLabel(const THttpCli& fetch) const {
    const Row* row = Find(&fetch);
    return row != nullptr ? row->status.data() : nullptr;
}

QLabel* StatusRows::AgeLabel(const THttpCli& fetch) const {
    const Row* row = Find(&fetch);
    return row != nullptr ? row->age.data() : nullptr;
}

QLabel* StatusRows::SourceLabel() const {
    const Row* row = Find(SourceKey());
    return row != nullptr ? row->status.data() : nullptr;
}

void StatusRows::Ensure(const THttpCli& fetch, int ageLeft) {
    EnsureRow(&fetch, ageLeft);
}

void StatusRows::EnsureRow(const void* key, int ageLeft) {
    if (Find(key) != nullptr) {
        return;
    }
    // The next check has started: the last outcome makes way.
    delete lastOutcome_.data();
    // Measured on one line's worth of digits before the row is placed.
    auto* status = new RowLabel(QStringLiteral("0123456789"), &panel_);
    status->move(panel_.width(), 0);
    status->adjustSize();
    auto* age = new QLabel(&panel_);
    const int rowHeight = status->height();
    rows_.push_back({key, status, age, rowHeight});
    if (rows_.size() > 1) {
        GrowBy(rowHeight);
    }
    status->setText(QString());
    status->move(4, BottomRowTop(panelHeight_, rowHeight));
    status->setMaximumWidth(std::max(1, ageLeft - kAgeColumnGap - status->x()));
    age->move(ageLeft, BottomRowTop(panelHeight_, rowHeight));
    status->show();
    age->show();
}

void StatusRows::SetText(const THttpCli& fetch, const QString& text, int ageLeft) {
    Ensure(fetch, ageLeft);
    if (QLabel* label = StatusLabel(fetch)) {
        SetTextBefore(*label, text, ageLeft);
    }
}

void StatusRows::SetSourceText(const QString& text, int ageLeft) {
    EnsureRow(SourceKey(), ageLeft);
    // A stream's row has no age of its own: its text may run across the whole row.
    if (QLabel* label = SourceLabel()) {
        SetTextBefore(*label, text, panel_.width() + kAgeColumnGap);
    }
}

void StatusRows::DropSource() {
    DropWhere([this](const void* key) { return key == SourceKey(); });
}

void StatusRows::DropGone(const std::vector<std::unique_ptr<THttpCli>>& fetches) {
    DropWhere([this, &fetches](const void* key) {
        return key != SourceKey() && std::none_of(fetches.begin(), fetches.end(),
                                                  [key](const std::unique_ptr<THttpCli>& f) { return f.get() == key; });
    });
}

void StatusRows::DropWhere(const std::function<bool(const void* key)>& gone) {
    for (std::size_t i = 0; i < rows_.size();) {
        const Row row = rows_[i];
        if (!gone(row.key)) {
            ++i;
            continue;
        }
        const std::size_t count = rows_.size();
        for (std::size_t j = i + 1; j < rows_.size(); ++j) {
            for (QWidget* label :
                 {static_cast<QWidget*>(rows_[j].status.data()), static_cast<QWidget*>(rows_[j].age.data())}) {
                if (label) {
                    label->move(label->x(), label->y() - row.height);
                }
            }
        }
        rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(i));
        delete row.age.data();
        if (count >= 2) {
            delete row.status.data();
            GrowBy(-row.height);
        } else {
            // The only fetch went: its outcome stays readable until the next check starts. Its
            // age went with it, so the text may run across the whole row.
            delete lastOutcome_.data();
            lastOutcome_ = row.status;
            if (QLabel* kept = lastOutcome_) {
                kept->setMaximumWidth(std::max(1, panel_.width() - kept->x()));
                kept->adjustSize();
            }
        }
    }
}

} // namespace vexa
