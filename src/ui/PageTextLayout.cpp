#include "ui/PageTextLayout.hpp"

namespace varnel {

PageTextLayout::PageTextLayout(const PageMetrics& metrics, Advance advance, Sink& sink)
    : metrics_(metrics), advance_(std::move(advance)), sink_(sink) {}

void PageTextLayout::write(const QString& text) {
    for (const QChar c : text) {
        switch (c.unicode()) {
            case '\n': newLine(); break;
            case '\r': break;
            case '\f': newPage(); break;
            case '\t': tab(); break;
            default: put(c); break;
        }
    }
}

void PageTextLayout::put(QChar c) {
    const int width = advance_(c);
    if (x_ > 0 && x_ + width > metrics_.pageWidth) newLine();
    if (run_.isEmpty()) runX_ = x_;
    run_.append(c);
    x_ += width;
}

void PageTextLayout::tab() {
    flush();
    if (metrics_.tabWidth > 0) x_ = (x_ / metrics_.tabWidth + 1) * metrics_.tabWidth;
}

void PageTextLayout::newLine() {
    flush();
    x_ = 0;
    y_ += metrics_.lineHeight;
    if (y_ + 2 * metrics_.lineHeight > metrics_.pageHeight) newPage();
}

void PageTextLayout::newPage() {
    flush();
    x_ = 0;
    y_ = 0;
    ++pendingPages_;
}

void PageTextLayout::flush() {
    if (run_.isEmpty()) return;
    for (; pendingPages_ > 0; --pendingPages_) sink_.newPage();
    sink_.draw(runX_, y_, run_);
    run_.clear();
}

}  // namespace varnel
