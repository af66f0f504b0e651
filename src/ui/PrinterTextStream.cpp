/*
 * Connects PageTextLayout, which knows only numbers, to a QPainter on a paged device. The
 * constructor starts the painter, measures the font and builds the sink and the layout from those
 * measures; write() feeds the layout, whose sink draws the text and turns the pages.
 */
#include "ui/PrinterTextStream.hpp"

#include <QFontMetrics>
#include <QPagedPaintDevice>

#include "ui/PageTextLayout.hpp"

namespace varnel {

namespace {

constexpr int CharactersPerTab = 8;

}  // namespace

class PrinterTextStream::PainterSink : public PageTextLayout::Sink {
public:
    PainterSink(QPagedPaintDevice& printer, QPainter& painter) : m_printer(printer), m_painter(painter) {}

    void newPage() override { m_printer.newPage(); }
    void draw(int x, int y, const QString& text) override {
        // The layout gives the top of the line, while drawText() wants the baseline.
        m_painter.drawText(x, y + m_painter.fontMetrics().ascent(), text);
    }

private:
    QPagedPaintDevice& m_printer;
    QPainter& m_painter;
};

PrinterTextStream::PrinterTextStream(QPagedPaintDevice& printer, const QFont& font) : m_printer(printer) {
    // On failure the layout stays null, so write() does nothing and close() returns at once.
    if (!m_painter.begin(&m_printer)) return;
    // Ties the font to the device, so that the widths below are in its own pixels.
    m_painter.setFont(QFont(font, &m_printer));
    m_painter.setPen(Qt::black);
    const QFontMetrics metrics = m_painter.fontMetrics();
    const QRect page = m_printer.pageLayout().paintRectPixels(m_printer.logicalDpiX());
    const PageMetrics pageMetrics{page.width(), page.height(), metrics.height(),
                                  CharactersPerTab * metrics.averageCharWidth()};
    // The layout keeps a reference to the sink, so the sink is made first; as the earlier member
    // it is also destroyed last.
    m_sink = std::make_unique<PainterSink>(m_printer, m_painter);
    m_layout = std::make_unique<PageTextLayout>(
        pageMetrics, [metrics](QChar c) { return metrics.horizontalAdvance(c); }, *m_sink);
}

PrinterTextStream::~PrinterTextStream() {
    close();
}

bool PrinterTextStream::isOpen() const {
    return m_painter.isActive();
}

void PrinterTextStream::write(const QString& text) {
    if (m_layout) m_layout->write(text);
}

void PrinterTextStream::close() {
    if (!isOpen()) return;
    // The last line may still be waiting in the layout and must be drawn before the painter ends.
    m_layout->flush();
    m_painter.end();
}

QString PrintPlainText(QPagedPaintDevice& printer, const QFont& font, const QString& text) {
    PrinterTextStream stream(printer, font);
    if (!stream.isOpen()) return QStringLiteral("The print job could not be started.");
    stream.write(text);
    stream.close();
    return {};
}

}  // namespace varnel
