#include "installer/kit/Presses.h"

#include "installer/kit/TypingLimit.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace installer {
namespace {

QStringList& Steps() {
    static QStringList steps;
    return steps;
}

void TakeSteps(QWidget* window) {
    while (!Steps().isEmpty()) {
        const QString step = Steps().takeFirst();
        const qsizetype equals = step.indexOf(QLatin1Char('='));
        if (equals > 0) {
            const QString name = step.left(equals);
            const QString value = step.mid(equals + 1);
            if (auto* field = window->findChild<QLineEdit*>(name)) {
                SetFieldText(field, value);
            } else if (auto* box = window->findChild<QAbstractButton*>(name)) {
                box->setChecked(value == QStringLiteral("on"));
            } else {
                std::fprintf(stderr, "presses: no field %s\n", qPrintable(name));
            }
            continue;
        }
        for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
            if (button->text() == step && button->isVisible()) {
                button->click();
                return;
            }
        }
        std::fprintf(stderr, "presses: no button %s in %s\n", qPrintable(step), qPrintable(window->windowTitle()));
        return;
    }
}

} // namespace

void LoadPressesFromEnvironment() {
    const QString text = qEnvironmentVariable("VEXA_INSTALLER_PRESSES");
    Steps() = text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void SetPresses(const QStringList& steps) {
    Steps() = steps;
}

QStringList PendingPresses() {
    return Steps();
}

void ArmPresses(QWidget* window) {
    if (Steps().isEmpty()) {
        return;
    }
    QPointer<QWidget> target(window);
    QTimer::singleShot(0, window, [target] {
        if (target && target->isVisible()) {
            TakeSteps(target);
        }
    });
}

void ReportWindow(const QString& caption, const QStringList& lines) {
    std::fprintf(stderr, "%s: %s\n", qPrintable(caption), qPrintable(lines.join(QStringLiteral(" | "))));
    std::fflush(stderr);
}

} // namespace installer
