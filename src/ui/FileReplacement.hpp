// Replacing a file's contents so that a failed write never costs the old file.
#pragma once

#include <QByteArray>
#include <QString>

namespace varnel {

// Writes content to a temporary file beside path, pushes it to the disk, and
// only then renames it over path (through a link, over the file it names;
// the file's permissions stay). On any failure path is left as it was, the
// temporary file is removed, and the system's error text is returned; an
// empty text on success.
QString ReplaceFileContents(const QString& path, const QByteArray& content);

}  // namespace varnel
