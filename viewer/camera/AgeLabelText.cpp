#include "viewer/camera/AgeLabelText.h"

#include "viewer/util/AgeText.h"

namespace vexa {

bool AgeFitsLongForm(int windowWidth, int labelLeft, int pixelsPerInch) {
    return (windowWidth - labelLeft) * pixelsPerInch / 120 >= 116;
}

QString AgeLabelText(platform::DateTime ageOffset, int windowWidth, int labelLeft, int pixelsPerInch) {
    return AgeText(!AgeFitsLongForm(windowWidth, labelLeft, pixelsPerInch), ageOffset);
}

} // namespace vexa
