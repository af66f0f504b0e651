// A printout saved as a PDF file, for machines without a printer.
#pragma once

#include <functional>

#include <QString>

class QPagedPaintDevice;

namespace varnel {

// Draws a printout on the pages of a printer or a PDF writer as one job; an
// empty text when it went well, else what failed.
using PrintFunction = std::function<QString(QPagedPaintDevice&)>;

// Draws the printout in memory, on the page layout and at the resolution a PDF
// printer would have, and replaces the file with the PDF, keeping the earlier
// file when the write fails. The error text, or empty.
QString PrintToPdfFile(const QString& fileName, const PrintFunction& print);

}  // namespace varnel
