// A printout saved as a PDF file, for machines without a printer.
#pragma once

#include <QFont>
#include <QString>

namespace varnel {

// Lays the text out as the printer would and replaces the file with the PDF,
// keeping the earlier file when the write fails. The error text, or empty.
QString PrintToPdfFile(const QString& fileName, const QFont& font, const QString& text);

}  // namespace varnel
