#pragma once

#include <QPixmap>

namespace vexa {

enum class StepDirection { Left, Right };

// The small black arrows of the gamma step buttons, drawn as shapes (no symbol font here).
QPixmap StepGlyph(StepDirection direction);

// The padlock of the gamma lock button.
QPixmap LockGlyph();

} // namespace vexa
