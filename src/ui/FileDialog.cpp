#include "ui/FileDialog.hpp"

#include <QFileDialog>

namespace varnel {

namespace {

bool suppressed = false;
QString nextFileName;
QString offeredName;

}  // namespace

QString FileDialog::getSaveFileName(QWidget* parent, const QString& caption, const QString& offered,
                                    const QString& filter) {
    offeredName = offered;
    if (suppressed) {
        const QString answer = nextFileName;
        nextFileName.clear();
        return answer;
    }
    return QFileDialog::getSaveFileName(parent, caption, offered, filter);
}

void FileDialog::setSuppressed(bool value) {
    suppressed = value;
}

void FileDialog::setNextFileName(const QString& fileName) {
    nextFileName = fileName;
}

QString FileDialog::lastOfferedName() {
    return offeredName;
}

}  // namespace varnel
