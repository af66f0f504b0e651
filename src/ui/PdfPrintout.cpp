#include "ui/PdfPrintout.hpp"

#include <QBuffer>
#include <QPdfWriter>
#include <QPrinter>

#include "ui/FileReplacement.hpp"

namespace varnel {

QString PrintToPdfFile(const QString& fileName, const PrintFunction& print) {
    // The page and resolution a PDF printer would have, but drawn in memory:
    // a printer writing the file itself would truncate it first and never
    // report a failed write.
    QPrinter pdfPrinter(QPrinter::HighResolution);
    pdfPrinter.setOutputFormat(QPrinter::PdfFormat);
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(pdfPrinter.resolution());
    writer.setPageLayout(pdfPrinter.pageLayout());
    const QString error = print(writer);
    if (!error.isEmpty()) return error;
    return ReplaceFileContentsOrExplain(QStringLiteral("file"), fileName, pdf);
}

}  // namespace varnel
