#include "viewer/monitor/MonitorPanel.h"

#include "viewer/controls/NReportView.h"
#include "viewer/monitor/CamMon.h"
#include "viewer/monitor/MonitorColumns.h"
#include "viewer/util/DesignPixels.h"

#include <QAction>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

namespace vexa {
namespace {

const QColor kTeal(0, 128, 128);

QLabel* HeaderLabel(QWidget* parent, const char* name, const QString& text, const QString& hint,
                    Qt::Alignment alignment) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setToolTip(hint);
    label->setAlignment(alignment | Qt::AlignVCenter);
    return label;
}

} // namespace

MonitorPanel::MonitorPanel(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("Panel2"));
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);

    // The strip has no layout: each label sits over its column of the list (see PlaceHeaderLabels).
    Panel3 = new QWidget(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->installEventFilter(this);
    Label1 = HeaderLabel(Panel3, "Label1", QStringLiteral("  Monitoring"), QStringLiteral("Camera description"),
                         Qt::AlignLeft);
    Label2 = HeaderLabel(Panel3, "Label2", QStringLiteral("Image Age "), QStringLiteral("The picture's age"),
                         Qt::AlignRight);
    Label3 = HeaderLabel(Panel3, "Label3", QStringLiteral("Timer"), QStringLiteral("Time till next check"),
                         Qt::AlignHCenter);
    Label4 = HeaderLabel(Panel3, "Label4", QStringLiteral("  Status"), QStringLiteral("Network status"), Qt::AlignLeft);
    Label5 = HeaderLabel(Panel3, "Label5", QString(), QString(), Qt::AlignLeft);
    column->addWidget(Panel3);

    ListM = new TNReportView(this);
    ListM->setObjectName(QStringLiteral("ListM"));
    ListM->setFrameShape(QFrame::NoFrame);
    ListM->setColumnCount(4);
    ListM->setHeaderLabels({QStringLiteral("Watching"), QStringLiteral("Image Age"), QStringLiteral("Timer"),
                            QStringLiteral("Connection")});
    ListM->header()->setStretchLastSection(false);
    ListM->header()->setMinimumSectionSize(0);
    ListM->setColumnWidth(kColumnWatching, 130);
    ListM->setColumnWidth(kColumnImageAge, 102);
    ListM->setColumnWidth(kColumnTimer, 74);
    ListM->setColumnWidth(kColumnConnection, 106);
    ListM->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListM->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListM->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListM->setAllColumnsShowFocus(true);
    ListM->setUniformRowHeights(true);
    ListM->setSortingEnabled(true);
    ListM->sortByColumn(kColumnWatching, Qt::AscendingOrder);
    QPalette palette = ListM->palette();
    palette.setColor(QPalette::Text, kTeal);
    // The selection stays as visible as with the focus when the list loses it.
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText}) {
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    }
    ListM->setPalette(palette);
    column->addWidget(ListM, 1);

    MPopup = new QMenu(this);
    MPopup->setObjectName(QStringLiteral("MPopup"));
    Remove1 = MPopup->addAction(QStringLiteral("&Remove"));
    Remove1->setObjectName(QStringLiteral("Remove1"));
    MPopup->addSeparator();
    MPOpen = MPopup->addAction(QStringLiteral("&Open"));
    MPOpen->setObjectName(QStringLiteral("MPOpen"));
    MPWebsite = MPopup->addAction(QStringLiteral("&Website"));
    MPWebsite->setObjectName(QStringLiteral("MPWebsite"));
    MPProperties = MPopup->addAction(QStringLiteral("&Properties..."));
    MPProperties->setObjectName(QStringLiteral("MPProperties"));
    ListM->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ListM, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { MPopup->popup(ListM->viewport()->mapToGlobal(pos)); });

    // The strip goes before the list when the panel is destroyed: the list's last changes of its
    // columns must not reach labels that are gone.
    connect(ListM->header(), &QHeaderView::sectionResized, Panel3, [this] { PlaceHeaderLabels(); });
    connect(ListM->horizontalScrollBar(), &QScrollBar::valueChanged, Panel3, [this] { PlaceHeaderLabels(); });

    MeasureColumns(1.0);
}

bool MonitorPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Panel3 && event->type() == QEvent::Resize) {
        PlaceHeaderLabels();
    }
    return QFrame::eventFilter(watched, event);
}

void MonitorPanel::PlaceHeaderLabels() {
    // Where the window is too narrow for every column the list scrolls sideways; its labels go
    // with it and are cut off before the strip's end, never squeezed over each other.
    const int height = Panel3->height();
    const int end = Panel3->width() - Label5->width();
    const int offset = ListM->viewport()->x();
    const std::array<QLabel*, 4> labels{Label1, Label2, Label3, Label4};
    for (int column = 0; column < static_cast<int>(labels.size()); ++column) {
        const int left = offset + ListM->header()->sectionViewportPosition(column);
        const int right = std::min(left + ListM->columnWidth(column), end);
        labels[column]->setGeometry(left, 0, std::max(0, right - left), height);
    }
    Label5->setGeometry(end, 0, Label5->width(), height);
}

void MonitorPanel::MeasureColumns(double s) {
    Panel3->setFixedHeight(Scaled(16, s));
    const QFontMetrics metrics(ListM->font());
    const std::array<int, 3> widths =
        MonitorColumnWidths([&metrics](const QString& text) { return metrics.horizontalAdvance(text); });
    ListM->setColumnWidth(kColumnImageAge, widths[0]);
    ListM->setColumnWidth(kColumnTimer, widths[1]);
    ListM->setColumnWidth(kColumnConnection, widths[2]);
    Label5->resize(Scaled(16, s) + 2, Label5->height());
    PlaceHeaderLabels();
}

void MonitorPanel::FitColumns(int windowWidth, double s) {
    const std::array<int, 3> others{ListM->columnWidth(kColumnImageAge), ListM->columnWidth(kColumnTimer),
                                    ListM->columnWidth(kColumnConnection)};
    ListM->setColumnWidth(kColumnWatching, MonitorNameColumnWidth(windowWidth, others, s));
}

void MonitorPanel::AcceptDragsFrom(QObject* source, std::function<void()> onDrop) {
    ListM->setOnNDragOver(
        [source](QObject* from, int, int, bool& accept) { accept = from != nullptr && from == source; });
    ListM->setOnNDragDrop([source, onDrop = std::move(onDrop)](QObject* from, int, int, Qt::MouseButton) {
        if (from != nullptr && from == source && onDrop) {
            onDrop();
        }
    });
}

} // namespace vexa
