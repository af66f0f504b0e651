// Paints a profile chart with QPainter into any rectangle of any paint device:
// the window, an image, an SVG or PDF file, a printer page. Sizes of text, lines
// and marks follow the device's resolution, so every output looks alike.
#pragma once

#include <vector>

#include <QFont>
#include <QRectF>

#include "scoring/ProfileChart.hpp"

class QPainter;
class QPaintDevice;

namespace varnel {

// A tick's label as drawn: centred on its tick, only where it keeps clear of
// the labels kept before it.
struct TickLabel {
    std::size_t tick = 0;  // index into the chart's ticks
    QRectF box;            // the text's extent across, on the heading line
};

// Where the parts of the chart go in the rectangle.
class ProfileLayout {
public:
    ProfileLayout(const ProfileChart& chart, const QRectF& area, QPaintDevice* device);

    // The smallest rectangle in which the chart stays readable: rows no lower
    // than a line of text and a plot wide enough for its bars.
    static QSizeF minimumArea(const ProfileChart& chart, QPaintDevice* device);

    double millimetre() const { return m_millimetre; }
    const QFont& textFont() const { return m_textFont; }
    const QFont& captionFont() const { return m_captionFont; }
    const QFont& tickFont() const { return m_tickFont; }
    QRectF captionRect() const { return m_captionRect; }
    double headerCentre() const { return m_headerCentre; }
    // The right edges of the raw score, PR and interval columns; names start at
    // nameLeft, the numbers at numbersLeft.
    double nameLeft() const { return m_nameLeft; }
    double numbersLeft() const { return m_numbersLeft; }
    double rawScoreRight() const { return m_rawScoreRight; }
    double prRight() const { return m_prRight; }
    double intervalRight() const { return m_intervalRight; }
    // The plot: the axis from its left to its right edge, the rows from its top to its bottom.
    QRectF plot() const { return m_plot; }

    double x(double axisPosition) const;
    double rowCentre(std::size_t row) const;
    double rowHeight() const { return m_rowHeight; }
    // The tick labels drawn, from left to right: where the axis is narrow, the
    // ones nearest its middle are kept and the rest left out.
    const std::vector<TickLabel>& tickLabels() const { return m_tickLabels; }

private:
    double m_millimetre = 1;
    QFont m_textFont;
    QFont m_captionFont;
    QFont m_tickFont;
    QRectF m_captionRect;
    double m_headerCentre = 0;
    double m_nameLeft = 0;
    double m_numbersLeft = 0;
    double m_rawScoreRight = 0;
    double m_prRight = 0;
    double m_intervalRight = 0;
    QRectF m_plot;
    double m_rowHeight = 0;
    double m_axisMin = 0;
    double m_axisMax = 1;
    std::vector<TickLabel> m_tickLabels;
};

// The interval as the chart writes it: "72 to 93".
std::string IntervalText(const ProfileRow& row);

void PaintProfile(QPainter& painter, const QRectF& area, const ProfileChart& chart);

}  // namespace varnel
