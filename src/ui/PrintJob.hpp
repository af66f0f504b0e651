// Printing without a dialog on the default printer, or, with no printer
// installed, into a PDF file when the user wants one. Errors are shown in a box.
#pragma once

#include <QPrinterInfo>
#include <QString>

#include "ui/PdfPrintout.hpp"

class QWidget;

namespace varnel {

// print draws on the printer's pages, or on the PDF's (see PrintToPdfFile).
void PrintOrOfferPdf(QWidget* parent, const QPrinterInfo& printerInfo, const QString& offeredPdfName,
                     const PrintFunction& print);

}  // namespace varnel
