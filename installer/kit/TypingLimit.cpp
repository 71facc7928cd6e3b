#include "installer/kit/TypingLimit.h"

#include <QLineEdit>
#include <QValidator>

namespace installer {
namespace {

// Refuses an edit that makes the text longer than both the limit and the text before it. The
// field reverts such an edit itself, so pastes and drops are covered as well as keys.
class TypingLimitValidator : public QValidator {
public:
    TypingLimitValidator(QLineEdit* field, int limit) : QValidator(field), limit_(limit), shown_(field->text()) {
        connect(field, &QLineEdit::textChanged, this, [this](const QString& text) { shown_ = text; });
    }

    State validate(QString& input, int&) const override {
        if (writing_ || input.size() <= limit_ || input.size() <= shown_.size()) {
            return Acceptable;
        }
        return Invalid;
    }

    int limit() const { return limit_; }

    void write(QLineEdit* field, const QString& text) {
        // The field remembers a refused text as invalid and would then stop refusing edits.
        writing_ = true;
        field->setText(text);
        writing_ = false;
    }

private:
    int limit_;
    QString shown_;
    bool writing_ = false;
};

TypingLimitValidator* LimitOf(const QLineEdit* field) {
    return dynamic_cast<TypingLimitValidator*>(const_cast<QValidator*>(field->validator()));
}

} // namespace

void LimitTyping(QLineEdit* field, int limit) {
    field->setValidator(new TypingLimitValidator(field, limit));
}

void SetFieldText(QLineEdit* field, const QString& text) {
    if (TypingLimitValidator* limit = LimitOf(field)) {
        limit->write(field, text);
    } else {
        field->setText(text);
    }
}

int TypingLimitOf(const QLineEdit* field) {
    const TypingLimitValidator* limit = LimitOf(field);
    return limit ? limit->limit() : 0;
}

} // namespace installer
