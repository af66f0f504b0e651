// Replacing a file's contents from the windows, keeping the promise written
// once for both of the program's writers in FileReplacementPromise.hpp.
#pragma once

#include <QByteArray>
#include <QString>

namespace varnel {

// Writes content over path (through QSaveFile), or into it when it is a
// device or a pipe; the reason for a failure, or an empty text on success.
QString ReplaceFileContents(const QString& path, const QByteArray& content);

// The same, with the whole message for the user on failure: which file (the
// kind of file, as "file" or "data file", and its path), why, and that the
// earlier file is kept where there was one.
QString ReplaceFileContentsOrExplain(const QString& kind, const QString& path, const QByteArray& content);

// That message, for a failure found before writing.
QString WriteFailureText(const QString& kind, const QString& path, QString reason, bool earlierFileKept);

}  // namespace varnel
