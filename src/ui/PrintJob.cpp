/*
 * Runs a print function on the given printer or, when the printer info is null, asks the user and
 * lets the same function draw into a PDF file. Both ways end in ShowPrintError(), which takes an
 * empty text as success and shows nothing. Answering No, or leaving the file dialog without a
 * name, ends the job silently, because the user chose it.
 */
#include "ui/PrintJob.hpp"

#include <QPrinter>

#include "ui/FileDialog.hpp"
#include "ui/MessageBox.hpp"

namespace varnel {

namespace {

constexpr const char* PrintTitle = "Print";

void ShowPrintError(QWidget* parent, const QString& error) {
    if (!error.isEmpty()) MessageBox::error(parent, QLatin1String(PrintTitle), error);
}

void PrintToPdfInstead(QWidget* parent, const QString& offeredPdfName, const PrintFunction& print) {
    const bool wanted = MessageBox::question(
        parent, QLatin1String(PrintTitle),
        QStringLiteral("No printer is installed.\r\rSave the printout as a PDF file instead?"));
    if (!wanted) return;
    const QString fileName = FileDialog::getSaveFileName(parent, QStringLiteral("Save printout as PDF"),
                                                         offeredPdfName, QStringLiteral("PDF files (*.pdf)"));
    if (fileName.isEmpty()) return;
    ShowPrintError(parent, PrintToPdfFile(fileName, print));
}

}  // namespace

void PrintOrOfferPdf(QWidget* parent, const QPrinterInfo& printerInfo, const QString& offeredPdfName,
                     const PrintFunction& print) {
    if (printerInfo.isNull()) {
        PrintToPdfInstead(parent, offeredPdfName, print);
        return;
    }
    QPrinter printer(printerInfo, QPrinter::HighResolution);
    ShowPrintError(parent, print(printer));
}

}  // namespace varnel
