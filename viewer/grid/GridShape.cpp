/*
 * Works out the grid in plain arithmetic, with no widgets and no stored state. ShapeFor settles
 * the columns, through AutoColumns and FitInside when none are chosen; CellRect and StepCell then
 * read that shape, counting cells row by row from the top left.
 */
#include "viewer/grid/GridShape.h"

#include <algorithm>

namespace vexa {
namespace {

// Split `total` into `parts` nearly equal spans; the start of span `i`.
int SpanStart(int total, int parts, int i) {
    // Multiplying before dividing spreads the rounding: 100 in 3 parts starts at 0, 33 and 66 and
    // ends at 100.
    return static_cast<int>(static_cast<long long>(total) * i / parts);
}

} // namespace

QSize FitInside(QSize box, double aspect) {
    if (box.width() <= 0 || box.height() <= 0 || aspect <= 0) {
        return {0, 0};
    }
    int width = box.width();
    int height = static_cast<int>(width / aspect + 0.5);
    // At 4:3 a 400 × 150 box would need a height of 300, so the height becomes 150 and the width
    // 200.
    if (height > box.height()) {
        height = box.height();
        width = static_cast<int>(height * aspect + 0.5);
    }
    return {std::clamp(width, 1, box.width()), std::clamp(height, 1, box.height())};
}

int AutoColumns(int count, QSize area, double aspect, int textHeight) {
    if (count <= 1) {
        return 1;
    }
    int best = 1;
    long long bestArea = -1;
    // Four 4:3 pictures in 640 × 480 with 20 pixels of text come to 133 × 100, 293 × 220, 213 ×
    // 160 and 160 × 120 for 1 to 4 columns, so 2 wins.
    for (int columns = 1; columns <= count; ++columns) {
        const int rows = (count + columns - 1) / columns;
        const QSize cell(area.width() / columns, area.height() / rows - textHeight);
        const QSize picture = FitInside(cell, aspect);
        const long long size = static_cast<long long>(picture.width()) * picture.height();
        // Strictly larger only: of equal sizes the fewest columns win.
        if (size > bestArea) {
            bestArea = size;
            best = columns;
        }
    }
    return best;
}

GridShape ShapeFor(int count, int chosenColumns, QSize area, double aspect, int textHeight) {
    GridShape shape;
    shape.count = std::max(count, 0);
    shape.columns = chosenColumns > 0 ? chosenColumns : AutoColumns(shape.count, area, aspect, textHeight);
    return shape;
}

QRect CellRect(const GridShape& shape, int index, QSize area) {
    const int rows = shape.rows();
    if (index < 0 || index >= shape.count || rows == 0) {
        return {};
    }
    const int column = index % shape.columns;
    const int row = index / shape.columns;
    const int left = SpanStart(area.width(), shape.columns, column);
    const int top = SpanStart(area.height(), rows, row);
    // Each size runs to the next cell's start, so neighbours meet exactly.
    return QRect(left, top, SpanStart(area.width(), shape.columns, column + 1) - left,
                 SpanStart(area.height(), rows, row + 1) - top);
}

int StepCell(const GridShape& shape, int index, int dx, int dy) {
    if (shape.count <= 0) {
        return -1;
    }
    index = std::clamp(index, 0, shape.count - 1);
    const int column = index % shape.columns + dx;
    const int row = index / shape.columns + dy;
    if (column < 0 || column >= shape.columns || row < 0) {
        return index;
    }
    const int next = row * shape.columns + column;
    // In a short last row the target may be free: with 5 cells in 3 columns, Down from 2 leads to
    // 5 and stays at 2.
    return next < shape.count ? next : index;
}

} // namespace vexa
