#include "ui/DataFileFolder.hpp"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace varnel {

namespace {

// Fixed rather than the application name, so the folder stays the same
// whatever the executable is called.
const QString UserFolderName = QStringLiteral("varnel-prs");

}  // namespace

QString UserDataFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QLatin1Char('/') +
           UserFolderName;
}

QString DataFileFolder(const QString& programFolder, const QString& userFolder) {
    const QFileInfo folder(programFolder);
    if (folder.isDir() && folder.isWritable()) return programFolder;
    QDir().mkpath(userFolder);
    return userFolder;
}

}  // namespace varnel
