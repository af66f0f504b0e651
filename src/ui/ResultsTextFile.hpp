// Saving the results text as a file.
#pragma once

#include <QString>

namespace varnel {

// Writes the text as it stands, lines separated by CR LF, nothing added. The
// file is replaced atomically, so a failed write leaves any earlier file as it
// was. Returns the system's error text, or an empty text on success.
QString SaveTextWithCrLf(const QString& fileName, const QString& text);

}  // namespace varnel
