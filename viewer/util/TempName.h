#pragma once

#include <QString>

namespace vexa {

// Full path of a temporary picture file in the data folder ("~", seven digits, ".dat") that
// does not exist yet. Creates the data folder when missing. The caller creates the file at
// once, so that the next call cannot pick the same name.
QString NewTempName();

// Deletes every file in the data folder whose name begins with "~"; other files stay.
void DeleteTempFiles();

} // namespace vexa
