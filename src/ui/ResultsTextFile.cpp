#include "ui/ResultsTextFile.hpp"

#include <QSaveFile>

namespace varnel {

QString SaveTextWithCrLf(const QString& fileName, const QString& text) {
    QString crlfText = text;
    crlfText.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    const QByteArray bytes = crlfText.toUtf8();
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) return file.errorString();
    if (file.write(bytes) != bytes.size()) {
        const QString error = file.errorString();
        file.cancelWriting();
        return error;
    }
    if (!file.commit()) return file.errorString();
    return {};
}

}  // namespace varnel
