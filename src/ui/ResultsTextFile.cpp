/*
 * Turns each line feed into CR LF and passes the UTF-8 bytes on to replace the file's contents.
 */
#include "ui/ResultsTextFile.hpp"

#include "ui/FileReplacement.hpp"

namespace varnel {

QString SaveTextWithCrLf(const QString& fileName, const QString& text) {
    QString crlfText = text;
    crlfText.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return ReplaceFileContentsOrExplain(QStringLiteral("file"), fileName, crlfText.toUtf8());
}

}  // namespace varnel
