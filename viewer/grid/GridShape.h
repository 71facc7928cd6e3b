#pragma once

#include <QRect>
#include <QSize>

namespace vexa {

// How a grid lays out its cells: the columns, and each cell's place in the area. Every cell
// holds a picture of `aspect` (width / height) above `textHeight` pixels of text.
struct GridShape {
    int count = 0;
    int columns = 1;
    int rows() const { return count <= 0 ? 0 : (count + columns - 1) / columns; }
};

// The fewest columns that show `count` pictures of `aspect` as large as `area` allows.
int AutoColumns(int count, QSize area, double aspect, int textHeight);

// The shape for a chosen number of columns (0: auto).
GridShape ShapeFor(int count, int chosenColumns, QSize area, double aspect, int textHeight);

// The cell `index` of the shape in `area`: the area split evenly, the remainder spread over the
// first columns and rows, so the cells fill it without gaps.
QRect CellRect(const GridShape& shape, int index, QSize area);

// The cell an arrow key leads to from `index` (dx, dy one of -1, 0, 1); stays put at an edge.
int StepCell(const GridShape& shape, int index, int dx, int dy);

// The largest size of `aspect` inside `box`, at least 1 × 1 for a non-empty box.
QSize FitInside(QSize box, double aspect);

} // namespace vexa
