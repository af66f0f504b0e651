#include "ui/FileReplacement.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "files/LinkFollowing.hpp"
#include "files/WriteInPlace.hpp"

namespace varnel {

namespace {

// Unbuffered, so that every failure shows here: Qt 6.4's QSaveFile::commit()
// flushes its buffer on close and renames the file even when that flush
// failed. A short write is retried, so a disk that filled up part-way
// reports its own reason.
bool WriteAll(QSaveFile& file, const QByteArray& content) {
    qint64 done = 0;
    while (done < content.size()) {
        const qint64 written = file.write(content.constData() + done, content.size() - done);
        if (written <= 0) return false;
        done += written;
    }
    return true;
}

// Pushes the data to the disk, where a full quota or a network share may
// still refuse it.
QString SyncToDisk(QSaveFile& file) {
    if (::fsync(file.handle()) != 0) return QString::fromLocal8Bit(std::strerror(errno));
    return {};
}

}  // namespace

QString ReplaceFileContents(const QString& path, const QByteArray& content) {
    const std::string nativePath = QFile::encodeName(path).toStdString();
    if (NamesNoFileToReplace(nativePath)) {
        const int error = WriteInPlace(nativePath, std::string_view(content.constData(), content.size()));
        return error == 0 ? QString() : QString::fromLocal8Bit(std::strerror(error));
    }
    // QSaveFile would follow the links itself, past the kernel's rules.
    std::string target;
    if (const int refusal = FollowLinksAsTheKernel(nativePath, target); refusal != 0)
        return QString::fromLocal8Bit(std::strerror(refusal));
    QSaveFile file(QFile::decodeName(target.c_str()));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return file.errorString();
    QString error = WriteAll(file, content) ? SyncToDisk(file) : file.errorString();
    if (!error.isEmpty()) {
        file.cancelWriting();
        return error;
    }
    if (!file.commit()) return file.errorString();
    return {};
}

QString ReplaceFileContentsOrExplain(const QString& kind, const QString& path, const QByteArray& content) {
    const bool earlierFile = QFileInfo(path).isFile();
    const QString reason = ReplaceFileContents(path, content);
    return reason.isEmpty() ? QString() : WriteFailureText(kind, path, reason, earlierFile);
}

QString WriteFailureText(const QString& kind, const QString& path, QString reason, bool earlierFileKept) {
    if (reason.endsWith(QLatin1Char('.'))) reason.chop(1);
    QString text = QStringLiteral("The %1 %2 could not be written: %3.")
                       .arg(kind, QDir::toNativeSeparators(path), reason);
    if (earlierFileKept) text += QStringLiteral(" The earlier file was kept as it was.");
    return text;
}

}  // namespace varnel
