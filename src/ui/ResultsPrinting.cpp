// Printing from the results window: the whole text or the selection, on the
// default printer without a dialog, or into a PDF file when there is none.
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocumentFragment>

#include "ui/MessageBox.hpp"
#include "ui/PrintJob.hpp"
#include "ui/PrinterTextStream.hpp"
#include "ui/ResultsWindow.hpp"

namespace varnel {

namespace {

constexpr int PrintPointSize = 8;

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
    QFont font = m_resultsText->font();
    font.setPointSize(PrintPointSize);
    const QString printout = text + QLatin1Char('\n');
    PrintOrOfferPdf(this, m_defaultPrinter(), QStringLiteral("printout.pdf"),
                    [&](QPagedPaintDevice& pages) { return PrintPlainText(pages, font, printout); });
}

}  // namespace varnel
