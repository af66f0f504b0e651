// A text stream to a printer (or a PDF writer): opening it starts the print job,
// closing it ends the job; the text is laid out by PageTextLayout.
#pragma once

#include <memory>

#include <QFont>
#include <QPainter>
#include <QString>

class QPagedPaintDevice;

namespace varnel {

class PageTextLayout;

class PrinterTextStream {
public:
    PrinterTextStream(QPagedPaintDevice& printer, const QFont& font);
    ~PrinterTextStream();
    PrinterTextStream(const PrinterTextStream&) = delete;
    PrinterTextStream& operator=(const PrinterTextStream&) = delete;

    // False when the print job could not be started.
    bool isOpen() const;
    void write(const QString& text);
    void close();

private:
    class PainterSink;

    QPagedPaintDevice& m_printer;
    QPainter m_painter;
    std::unique_ptr<PainterSink> m_sink;
    std::unique_ptr<PageTextLayout> m_layout;
};

// Prints the text as one job; an empty text when it went well, else what failed.
QString PrintPlainText(QPagedPaintDevice& printer, const QFont& font, const QString& text);

}  // namespace varnel
