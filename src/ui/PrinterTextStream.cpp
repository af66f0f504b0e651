#include "ui/PrinterTextStream.hpp"

#include <QFontMetrics>
#include <QPrinter>

#include "ui/PageTextLayout.hpp"

namespace varnel {

namespace {

constexpr int CharactersPerTab = 8;

}  // namespace

class PrinterTextStream::PainterSink : public PageTextLayout::Sink {
public:
    PainterSink(QPrinter& printer, QPainter& painter) : printer_(printer), painter_(painter) {}

    void newPage() override { printer_.newPage(); }
    void draw(int x, int y, const QString& text) override {
        painter_.drawText(x, y + painter_.fontMetrics().ascent(), text);
    }

private:
    QPrinter& printer_;
    QPainter& painter_;
};

PrinterTextStream::PrinterTextStream(QPrinter& printer, const QFont& font) : printer_(printer) {
    if (!painter_.begin(&printer_)) return;
    painter_.setFont(QFont(font, &printer_));
    painter_.setPen(Qt::black);
    const QFontMetrics metrics = painter_.fontMetrics();
    const QRect page = printer_.pageLayout().paintRectPixels(printer_.resolution());
    const PageMetrics pageMetrics{page.width(), page.height(), metrics.height(),
                                  CharactersPerTab * metrics.averageCharWidth()};
    sink_ = std::make_unique<PainterSink>(printer_, painter_);
    layout_ = std::make_unique<PageTextLayout>(
        pageMetrics, [metrics](QChar c) { return metrics.horizontalAdvance(c); }, *sink_);
}

PrinterTextStream::~PrinterTextStream() {
    close();
}

bool PrinterTextStream::isOpen() const {
    return painter_.isActive();
}

void PrinterTextStream::write(const QString& text) {
    if (layout_) layout_->write(text);
}

void PrinterTextStream::close() {
    if (!isOpen()) return;
    layout_->flush();
    painter_.end();
}

QString PrintPlainText(QPrinter& printer, const QFont& font, const QString& text) {
    PrinterTextStream stream(printer, font);
    if (!stream.isOpen()) return QStringLiteral("The print job could not be started.");
    stream.write(text);
    stream.close();
    return {};
}

}  // namespace varnel
