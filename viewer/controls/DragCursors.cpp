#include "viewer/controls/DragCursors.h"

#include <QMap>
#include <QPixmap>

namespace vexa {

namespace {

QMap<int, QCursor>& CursorTable() {
    static QMap<int, QCursor> table;
    return table;
}

} // namespace

void RegisterDragCursors() {
    QMap<int, QCursor>& table = CursorTable();
    if (!table.isEmpty()) {
        return;
    }
    // The arrow tip of every drawing sits at its top-left pixel.
    const struct {
        int code;
        const char* file;
    } cursors[] = {
        {crCamsAccept, ":/cursors/CAMSACCEPT.xpm"},
        {crCamMAccept, ":/cursors/CAMMACCEPT.xpm"},
        {crCabInsert, ":/cursors/CABINSERT.xpm"},
        {crCabChild, ":/cursors/CABCHILD.xpm"},
    };
    for (const auto& c : cursors) {
        const QPixmap pm(QString::fromLatin1(c.file));
        table.insert(c.code, pm.isNull() ? QCursor(Qt::DragMoveCursor) : QCursor(pm, 0, 0));
    }
}

QCursor CursorFor(int code) {
    if (code == crNo) {
        return QCursor(Qt::ForbiddenCursor);
    }
    RegisterDragCursors();
    const auto it = CursorTable().constFind(code);
    return it != CursorTable().constEnd() ? *it : QCursor(Qt::ArrowCursor);
}

} // namespace vexa
