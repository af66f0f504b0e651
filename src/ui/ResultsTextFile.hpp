// Saving the results text as a file.
#pragma once

#include <QString>

namespace varnel {

// Writes the text as it stands, lines separated by CR LF, nothing added. The
// file is replaced atomically, so a failed write leaves any earlier file as it
// was. Returns the message for the user (the file, the system's reason, that
// the earlier file was kept), or an empty text on success.
QString SaveTextWithCrLf(const QString& fileName, const QString& text);

}  // namespace varnel
