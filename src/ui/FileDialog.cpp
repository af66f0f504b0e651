/*
 * Asks for a save file name through Qt's dialog, or answers from preset values while suppressed.
 * The presets, the switch and the last offered name are static, so all callers share them.
 */
#include "ui/FileDialog.hpp"

#include <QFileDialog>

namespace varnel {

namespace {

bool suppressed = false;
QString nextFileName;
QString nextSelectedFilter;
QString offeredName;

}  // namespace

QString FileDialog::getSaveFileName(QWidget* parent, const QString& caption, const QString& offered,
                                    const QString& filter, QString* selectedFilter) {
    // Recorded before the branch, so lastOfferedName works in both modes.
    offeredName = offered;
    if (suppressed) {
        // Copied before the reset, so a second call without a new preset returns empty, meaning
        // cancelled.
        const QString answer = nextFileName;
        nextFileName.clear();
        if (selectedFilter && !nextSelectedFilter.isEmpty()) *selectedFilter = nextSelectedFilter;
        nextSelectedFilter.clear();
        return answer;
    }
    return QFileDialog::getSaveFileName(parent, caption, offered, filter, selectedFilter);
}

void FileDialog::setSuppressed(bool value) {
    suppressed = value;
}

void FileDialog::setNextFileName(const QString& fileName) {
    nextFileName = fileName;
}

void FileDialog::setNextSelectedFilter(const QString& filter) {
    nextSelectedFilter = filter;
}

QString FileDialog::lastOfferedName() {
    return offeredName;
}

}  // namespace varnel
