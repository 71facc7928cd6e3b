#pragma once

#include <QCursor>

namespace vexa {

// Cursor codes of the drag protocol of the tree and list views.
constexpr int crDefault = 0;
constexpr int crNo = -18;       // a refused drag
constexpr int crCamsAccept = 5; // one camera accepted
constexpr int crCamMAccept = 6; // several cameras accepted
constexpr int crCabInsert = 7;  // a tree drag accepted, insert before
constexpr int crCabChild = 8;   // a tree drag accepted, add as a child
constexpr int crNoChoice = 99;  // a tree handler left the cursor to the view

// Loads the four drag cursors into the cursor table (done by every list view; repeats are free).
void RegisterDragCursors();

// The cursor for a code: the drag cursors, "no" for crNo, the arrow for everything else.
QCursor CursorFor(int code);

} // namespace vexa
