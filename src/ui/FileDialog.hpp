// The save dialog of the program, answerable from tests like MessageBox.
#pragma once

#include <QString>

class QWidget;

namespace varnel {

class FileDialog {
public:
    // The chosen file name, or an empty text when the user cancels. The dialog
    // asks before an existing file is overwritten and adds no extension. With
    // selectedFilter, the dialog starts on that filter and leaves the chosen one there.
    static QString getSaveFileName(QWidget* parent, const QString& caption, const QString& offeredName,
                                   const QString& filter, QString* selectedFilter = nullptr);

    // Test seams. With the dialog suppressed nothing is shown: it returns the name
    // set in advance (used once, then reset), or else cancels.
    static void setSuppressed(bool suppressed);
    static void setNextFileName(const QString& fileName);
    static void setNextSelectedFilter(const QString& filter);
    static QString lastOfferedName();
};

}  // namespace varnel
