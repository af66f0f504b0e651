// The worksheet data file beside the program: a record of the last computed
// raw scores, written by every computation and never read back.
#pragma once

#include <array>

#include <QByteArray>
#include <QString>

namespace varnel {

// The folder of the running executable, without a trailing separator.
QString GetProgramFolder();
// Beside the program, or in the user's own data folder where the program's is read-only.
QString DataFilePath(const QString& dataFileName);

// Eight positions, each a text followed by one blank: the three score field
// texts, then five empty ones. No line break.
QByteArray DataFileContent(const std::array<QString, 3>& fieldTexts);

// Replaces the file, keeping the earlier one when the write fails, and makes
// its folder first where it is missing. On failure the message for the user
// (the file, the system's reason, whether the earlier file was kept), else an
// empty text.
QString WriteDataFile(const QString& path, const QByteArray& content);

}  // namespace varnel
