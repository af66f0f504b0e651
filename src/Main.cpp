// Program entry: the worksheet as main window and the results window, hidden
// until the first computation.
#include <QApplication>
#include <QIcon>

#include "scoring/WorksheetTexts.hpp"
#include "ui/QtText.hpp"
#include "ui/ResultsWindow.hpp"
#include "ui/WorksheetWindow.hpp"

namespace {

const QString DataFileName = QStringLiteral("varnel.txt");

}  // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    // Lets the desktop match the window to its menu entry and icon.
    QApplication::setDesktopFileName(QStringLiteral(VARNEL_APP_ID));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral(VARNEL_APP_ID)));
    varnel::WorksheetWindow worksheet(varnel::ToQString(varnel::ProgramTitle), DataFileName);
    varnel::ResultsWindow results;
    worksheet.attachResults(&results);
    worksheet.show();
    return QApplication::exec();
}
