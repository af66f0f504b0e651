#include "ui/FileReplacement.hpp"

#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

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
#ifdef Q_OS_UNIX
    if (::fsync(file.handle()) != 0) return QString::fromLocal8Bit(std::strerror(errno));
#else
    Q_UNUSED(file);
#endif
    return {};
}

}  // namespace

QString ReplaceFileContents(const QString& path, const QByteArray& content) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return file.errorString();
    QString error = WriteAll(file, content) ? SyncToDisk(file) : file.errorString();
    if (!error.isEmpty()) {
        file.cancelWriting();
        return error;
    }
    if (!file.commit()) return file.errorString();
    return {};
}

}  // namespace varnel
