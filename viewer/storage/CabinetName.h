#pragma once

#include <QString>
#include <optional>

namespace vexa {

// The name a cabinet gets from a text typed or imported for it. The cabinet file reads leading
// spaces and TABs as depth and a line end as the next cabinet, so leading blanks are dropped and
// CR or LF become spaces. Nothing when no name is left; the caller keeps the old name then.
std::optional<QString> CabinetNameFrom(const QString& text);

} // namespace vexa
