/*
 * Turns characters into runs of text at fixed positions and hands them to a sink. put() gathers a
 * run until a tab, a line break or a page break flushes it. Position and run outlast write(), so
 * text may come in pieces, and the caller must flush() after the last one.
 */
#include "ui/PageTextLayout.hpp"

namespace varnel {

PageTextLayout::PageTextLayout(const PageMetrics& metrics, Advance advance, Sink& sink)
    : m_metrics(metrics), m_advance(std::move(advance)), m_sink(sink) {}

void PageTextLayout::write(const QString& text) {
    for (const QChar c : text) {
        switch (c.unicode()) {
            case '\n':
                newLine();
                break;
            case '\r':
                break;
            case '\f':
                newPage();
                break;
            case '\t':
                tab();
                break;
            default:
                put(c);
                break;
        }
    }
}

void PageTextLayout::put(QChar c) {
    const int width = m_advance(c);
    // At the line start even an over-wide character is placed, since a new line would give it no
    // more room.
    if (m_x > 0 && m_x + width > m_metrics.pageWidth) newLine();
    if (m_run.isEmpty()) m_runX = m_x;
    m_run.append(c);
    m_x += width;
}

void PageTextLayout::tab() {
    flush();
    // With stops every 80, both 80 and 100 move to 160.
    if (m_metrics.tabWidth > 0) m_x = (m_x / m_metrics.tabWidth + 1) * m_metrics.tabWidth;
}

void PageTextLayout::newLine() {
    flush();
    m_x = 0;
    m_y += m_metrics.lineHeight;
    if (m_y + 2 * m_metrics.lineHeight > m_metrics.pageHeight) newPage();
}

void PageTextLayout::newPage() {
    flush();
    m_x = 0;
    m_y = 0;
    ++m_pendingPages;
}

void PageTextLayout::flush() {
    if (m_run.isEmpty()) return;
    for (; m_pendingPages > 0; --m_pendingPages) m_sink.newPage();
    m_sink.draw(m_runX, m_y, m_run);
    m_run.clear();
}

}  // namespace varnel
