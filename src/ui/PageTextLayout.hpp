// Places plain text on pages the way a line printer would: a line per line
// feed, a lone carriage return moves nothing, a form feed starts a new page,
// tabs jump to the next tab stop, over-wide lines continue on the next line,
// and a page ends when the next line would come closer to its bottom than
// twice the line height. Pages are started only when something is drawn on
// them, so trailing breaks print no empty sheet.
#pragma once

#include <functional>

#include <QString>

namespace varnel {

struct PageMetrics {
    int pageWidth = 0;
    int pageHeight = 0;
    int lineHeight = 0;
    int tabWidth = 0;
};

class PageTextLayout {
public:
    struct Sink {
        virtual ~Sink() = default;
        virtual void newPage() = 0;
        // text starts at x on the line whose top is y.
        virtual void draw(int x, int y, const QString& text) = 0;
    };
    using Advance = std::function<int(QChar)>;

    PageTextLayout(const PageMetrics& metrics, Advance advance, Sink& sink);

    void write(const QString& text);
    // Draws what is still pending on the current line.
    void flush();

private:
    void put(QChar c);
    void tab();
    void newLine();
    void newPage();

    PageMetrics m_metrics;
    Advance m_advance;
    Sink& m_sink;
    int m_x = 0;
    int m_y = 0;
    int m_pendingPages = 0;
    QString m_run;
    int m_runX = 0;
};

}  // namespace varnel
