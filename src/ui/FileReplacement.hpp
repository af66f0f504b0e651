// Replacing a file's contents from the windows, keeping the promise written
// once for both of the program's writers in FileReplacementPromise.hpp.
#pragma once

#include <QByteArray>
#include <QString>

namespace varnel {

// Writes content over path (through QSaveFile); the reason for a failure,
// or an empty text on success.
QString ReplaceFileContents(const QString& path, const QByteArray& content);

}  // namespace varnel
