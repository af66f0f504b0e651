// Printing from the results window: the whole text or the selection, on the
// default printer without a dialog, or into a PDF file when there is none.
#include <QPlainTextEdit>
#include <QPrinter>
#include <QTextCursor>
#include <QTextDocumentFragment>

#include "ui/FileDialog.hpp"
#include "ui/MessageBox.hpp"
#include "ui/PdfPrintout.hpp"
#include "ui/PrinterTextStream.hpp"
#include "ui/ResultsWindow.hpp"

namespace varnel {

namespace {

constexpr int PrintPointSize = 8;
constexpr const char* PrintTitle = "Print";

}  // namespace

void ResultsWindow::setDefaultPrinterLookup(std::function<QPrinterInfo()> lookup) {
    m_defaultPrinter = std::move(lookup);
}

void ResultsWindow::onPrintAllTriggered() {
    printText(m_resultsText->toPlainText());
}

void ResultsWindow::onPrintSelectionTriggered() {
    const QTextCursor cursor = m_resultsText->textCursor();
    if (!cursor.hasSelection()) {
        MessageBox::warning(this, QStringLiteral("Warning"),
                            QStringLiteral("You have not selected any text."));
        return;
    }
    printText(cursor.selection().toPlainText());
}

// The text and one line break, in the results field's font at 8 points.
void ResultsWindow::printText(const QString& text) {
    const QPrinterInfo printerInfo = m_defaultPrinter();
    QFont font = m_resultsText->font();
    font.setPointSize(PrintPointSize);
    const QString printout = text + QLatin1Char('\n');
    if (printerInfo.isNull()) {
        printToPdfInstead(font, printout);
        return;
    }
    QPrinter printer(printerInfo, QPrinter::HighResolution);
    showPrintError(PrintPlainText(printer, font, printout));
}

void ResultsWindow::printToPdfInstead(const QFont& font, const QString& printout) {
    const bool wanted = MessageBox::question(
        this, QLatin1String(PrintTitle),
        QStringLiteral("No printer is installed.\r\rSave the printout as a PDF file instead?"));
    if (!wanted) return;
    const QString fileName =
        FileDialog::getSaveFileName(this, QStringLiteral("Save printout as PDF"),
                                    QStringLiteral("printout.pdf"), QStringLiteral("PDF files (*.pdf)"));
    if (fileName.isEmpty()) return;
    showPrintError(PrintToPdfFile(fileName, font, printout));
}

void ResultsWindow::showPrintError(const QString& error) {
    if (!error.isEmpty()) MessageBox::error(this, QLatin1String(PrintTitle), error);
}

}  // namespace varnel
