#include "ui/WorksheetDataFile.hpp"

#include <QCoreApplication>
#include <QDir>

#include "ui/FileReplacement.hpp"

#include "ui/DataFileFolder.hpp"

namespace varnel {

namespace {

constexpr int DataFilePositions = 8;

}  // namespace

QString GetProgramFolder() {
    return QCoreApplication::applicationDirPath();
}

QString DataFilePath(const QString& dataFileName) {
    return DataFileFolder(GetProgramFolder(), UserDataFolder()) + QDir::separator() + dataFileName;
}

QByteArray DataFileContent(const std::array<QString, 3>& fieldTexts) {
    QByteArray content;
    for (int position = 0; position < DataFilePositions; ++position) {
        if (position < int(fieldTexts.size())) content += fieldTexts[position].toUtf8();
        content += ' ';
    }
    return content;
}

QString WriteDataFile(const QString& path, const QByteArray& content) {
    return ReplaceFileContents(path, content);
}

}  // namespace varnel
