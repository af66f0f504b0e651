/*
 * Builds the worksheet's record and puts it on disk: the caller takes a path, turns the field
 * texts into bytes and hands both to the write, which answers with an empty text or a message to
 * show.
 */
#include "ui/WorksheetDataFile.hpp"

#include <filesystem>
#include <system_error>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "ui/FileReplacement.hpp"

#include "ui/DataFileFolder.hpp"

namespace varnel {

namespace {

constexpr int DataFilePositions = 8;
const QString DataFileKind = QStringLiteral("data file");

}  // namespace

QString GetProgramFolder() {
    return QCoreApplication::applicationDirPath();
}

QString DataFilePath(const QString& dataFileName) {
    return DataFileFolder(GetProgramFolder(), UserDataFolder()) + QDir::separator() + dataFileName;
}

// The texts "12", "7" and "" give "12 7" and then seven blanks, 11 bytes in all.
QByteArray DataFileContent(const std::array<QString, 3>& fieldTexts) {
    QByteArray content;
    for (int position = 0; position < DataFilePositions; ++position) {
        if (position < int(fieldTexts.size())) content += fieldTexts[position].toUtf8();
        content += ' ';
    }
    return content;
}

QString WriteDataFile(const QString& path, const QByteArray& content) {
    // A folder that cannot be made gives the real reason (a read-only file
    // system), not the missing folder's.
    std::error_code error;
    // This overload reports through error instead of throwing, and a folder that already exists is
    // no error.
    std::filesystem::create_directories(QFile::encodeName(QFileInfo(path).absolutePath()).toStdString(),
                                        error);
    if (error) return WriteFailureText(DataFileKind, path, QString::fromStdString(error.message()), false);
    return ReplaceFileContentsOrExplain(DataFileKind, path, content);
}

}  // namespace varnel
