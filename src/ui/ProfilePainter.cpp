/*
 * Draws a profile chart into a given rectangle: a caption, columns of text, and a plot with a bar
 * and a marker for each entered row. ProfileLayout first measures the texts on the target device
 * and fixes the edges, row centres and tick labels; the painting functions then take their
 * coordinates from it. PaintProfile() calls them from back to front. They share the painter's
 * font, which is the text font between steps, so a step that changes it must set it back.
 * minimumArea() runs the same layout on an oversized area to find how small the chart may get.
 */
#include "ui/ProfilePainter.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>
#include <vector>

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>

#include "ui/QtText.hpp"

namespace varnel {

namespace {

// Sizes are in points and millimetres, not pixels, so the chart keeps its proportions on screen,
// in a picture and on paper.
constexpr double TextPoints = 8;
constexpr double CaptionPoints = 9;
constexpr double TickPoints = 7;  // the ticks of 1 and 2, 98 and 99 stand close
constexpr double MarginMm = 3;
constexpr double ColumnGapMm = 3;
constexpr double BeyondRoomMm = 3;  // past the axis ends, where the beyond marks go
// Readable: a plot wide enough for an interval's bar and a few tick labels,
// rows a little higher than a line of text.
constexpr double MinimumPlotWidthMm = 40;
constexpr double MinimumRowLines = 1.3;
constexpr double MarkerRadiusMm = 1.3;
constexpr double BarWidthMm = 0.5;
constexpr double CapHeightMm = 2.6;
constexpr double GridWidthMm = 0.15;
const QColor GridColour(170, 170, 170);
const QColor StripeColour(240, 240, 240);

QFont ChartFont(double points, bool bold) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

double WidestText(const QFontMetricsF& metrics, std::initializer_list<std::string> texts) {
    double widest = 0;
    for (const std::string& text : texts)
        widest = std::max(widest, metrics.horizontalAdvance(ToQString(text)));
    return widest;
}

// Labels centred on their ticks. Nearest the axis's middle first, each is
// kept only when it stays a gap clear of every label kept so far, so a narrow
// axis shows 50, then 30 and 70, and so on outwards as room allows.
std::vector<TickLabel> ThinnedTickLabels(const ProfileChart& chart, const QFontMetricsF& metrics, double gap,
                                         const std::function<double(double)>& x, double headerCentre) {
    // Sorts indexes instead of the ticks, because a kept label must still name its tick in
    // chart.ticks.
    std::vector<std::size_t> order(chart.ticks.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Distance is measured from position 0. The stable sort lets the earlier of two equally
    // distant ticks go first, so the same one wins whenever there is room for just one.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return std::abs(chart.ticks[a].position) < std::abs(chart.ticks[b].position);
    });
    std::vector<TickLabel> kept;
    const double height = metrics.height();
    for (const std::size_t tick : order) {
        const double width = metrics.horizontalAdvance(ToQString(chart.ticks[tick].label));
        const QRectF box(x(chart.ticks[tick].position) - width / 2, headerCentre - height / 2, width, height);
        const bool clear = std::all_of(kept.begin(), kept.end(), [&](const TickLabel& other) {
            // Clear means wholly to the left or wholly to the right with the gap between. With a
            // gap of 4, a box from 10 to 30 allows a neighbour that starts at 34, but not one at
            // 33.
            return box.right() + gap <= other.box.left() || other.box.right() + gap <= box.left();
        });
        if (clear) kept.push_back({tick, box});
    }
    // Back from middle-outwards order to the order of the ticks.
    std::sort(kept.begin(), kept.end(),
              [](const TickLabel& a, const TickLabel& b) { return a.tick < b.tick; });
    return kept;
}

}  // namespace

// Used for measuring the column as well as for drawing it, so a change of wording here keeps the
// two in step.
std::string IntervalText(const ProfileRow& row) {
    return row.lower + " to " + row.upper;
}

// Works from left to right and from top to bottom: the text columns take the width of their widest
// entry, the caption the height of its wrapped lines, and the plot gets what is left. Device
// pixels per millimetre come first, for example 300 / 25.4 = 11.8, as the margins and gaps depend
// on them.
ProfileLayout::ProfileLayout(const ProfileChart& chart, const QRectF& area, QPaintDevice* device)
    : m_millimetre(device->logicalDpiX() / 25.4),
      m_textFont(ChartFont(TextPoints, false)),
      m_captionFont(ChartFont(CaptionPoints, true)),
      m_tickFont(ChartFont(TickPoints, false)),
      m_axisMin(chart.axisMin),
      m_axisMax(chart.axisMax) {
    const double mm = m_millimetre;
    const QRectF inner = area.adjusted(MarginMm * mm, MarginMm * mm, -MarginMm * mm, -MarginMm * mm);
    const QFontMetricsF captionMetrics(m_captionFont, device);
    // The huge height leaves only the width as a limit, so the height that comes back is that of
    // all the wrapped lines.
    const QRectF captionBounds = captionMetrics.boundingRect(
        QRectF(inner.left(), inner.top(), inner.width(), 1e6), Qt::TextWordWrap, ToQString(chart.caption));
    m_captionRect = QRectF(inner.left(), inner.top(), inner.width(), captionBounds.height());

    const QFontMetricsF metrics(m_textFont, device);
    // Starting from the headings keeps a column at least as wide as its own heading, even when
    // there are no rows.
    double nameWidth = metrics.horizontalAdvance(QLatin1String(ProfileNameHeading));
    double rawWidth = metrics.horizontalAdvance(QLatin1String(ProfileRawScoreHeading));
    double prWidth = metrics.horizontalAdvance(QLatin1String(ProfilePrHeading));
    double intervalWidth = metrics.horizontalAdvance(ToQString(chart.intervalHeading));
    for (const ProfileRow& row : chart.rows) {
        nameWidth = std::max(nameWidth, metrics.horizontalAdvance(ToQString(row.name)));
        rawWidth = std::max(rawWidth, metrics.horizontalAdvance(ToQString(row.rawScore)));
        prWidth = std::max(prWidth, metrics.horizontalAdvance(ToQString(row.pr)));
        intervalWidth = std::max(intervalWidth, metrics.horizontalAdvance(ToQString(IntervalText(row))));
    }
    const double gap = ColumnGapMm * mm;
    m_nameLeft = inner.left();
    m_numbersLeft = m_nameLeft + nameWidth + gap;
    // The number columns are right-aligned, so their right edges are kept.
    m_rawScoreRight = m_numbersLeft + rawWidth;
    m_prRight = m_rawScoreRight + gap + prWidth;
    m_intervalRight = m_prRight + gap + intervalWidth;

    // The end tick labels are centred on their ticks: leave room for half of each.
    const QFontMetricsF tickMetrics(m_tickFont, device);
    const double endLabel =
        WidestText(tickMetrics, {chart.ticks.front().label, chart.ticks.back().label}) / 2;
    // Either the end label's half or the arrow of a value beyond the scale needs this space; the
    // wider one decides, and it is taken off both sides of the plot.
    const double room = std::max(BeyondRoomMm * mm, endLabel);
    const double headerTop = m_captionRect.bottom() + 2 * mm;
    const double headerHeight = metrics.height() * 1.6;
    m_headerCentre = headerTop + headerHeight / 2;
    m_plot = QRectF(QPointF(m_intervalRight + gap + room, headerTop + headerHeight),
                    QPointF(inner.right() - room, inner.bottom()));
    // Rows share the plot's height evenly; the case without rows avoids a division by zero.
    m_rowHeight =
        chart.rows.empty() ? m_plot.height() : m_plot.height() / static_cast<double>(chart.rows.size());
    // Must follow the setting of m_plot, because the labels are placed through x(), which reads
    // it.
    if (!chart.ticks.empty())
        m_tickLabels = ThinnedTickLabels(
            chart, tickMetrics, mm, [this](double position) { return x(position); }, m_headerCentre);
}

QSizeF ProfileLayout::minimumArea(const ProfileChart& chart, QPaintDevice* device) {
    // The columns do not depend on the width, the caption's lines do: first
    // the width, then the height with the caption wrapped to it.
    constexpr double Unbounded = 1e5;
    const ProfileLayout wide(chart, QRectF(0, 0, Unbounded, Unbounded), device);
    const double mm = wide.millimetre();
    // What the plot does not use of the oversized width is what columns, gaps and margins need. If
    // that is 600 at 96 dpi, the 40 mm of plot add 151.2 and the width is rounded up to 752.
    const double width = Unbounded - wide.plot().width() + MinimumPlotWidthMm * mm;
    const ProfileLayout tall(chart, QRectF(0, 0, width, Unbounded), device);
    const double rowHeight = MinimumRowLines * QFontMetricsF(tall.textFont(), device).height();
    // The plot's top already includes the upper margin, the wrapped caption and the header; rows
    // and the lower margin are added.
    const double height =
        tall.plot().top() + static_cast<double>(chart.rows.size()) * rowHeight + MarginMm * mm;
    return {std::ceil(width), std::ceil(height)};
}

// Maps linearly from the axis to the plot, so the two axis ends must differ. With an axis from -2
// to 2 and a plot 400 wide starting at 100, position 1 lies at 100 + 3/4 * 400 = 400.
double ProfileLayout::x(double axisPosition) const {
    return m_plot.left() + (axisPosition - m_axisMin) / (m_axisMax - m_axisMin) * m_plot.width();
}

// Rows count from 0: with the plot's top at 100 and rows 20 high, row 2 is centred at 150.
double ProfileLayout::rowCentre(std::size_t row) const {
    return m_plot.top() + (static_cast<double>(row) + 0.5) * m_rowHeight;
}

namespace {

QPen SolidPen(const QColor& colour, double width) {
    QPen pen(colour, width);
    // Qt's default square cap would lengthen a line by half its width at both ends, so a bar would
    // reach past its value.
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

void DrawText(QPainter& painter, double left, double right, double centreY, Qt::Alignment alignment,
              const std::string& text) {
    // Twice the line height leaves room above and below, so the text is centred on centreY without
    // being cut.
    const double height = painter.fontMetrics().height() * 2;
    painter.drawText(QRectF(left, centreY - height / 2, right - left, height), alignment | Qt::AlignVCenter,
                     ToQString(text));
}

void PaintStripes(QPainter& painter, const ProfileLayout& layout, const QRectF& area, std::size_t rows) {
    // Starts at the second row and shades every other one; a single row stays white.
    for (std::size_t row = 1; row < rows; row += 2) {
        const double top = layout.rowCentre(row) - layout.rowHeight() / 2;
        // The stripe begins 1 mm left of the names, which is 2 mm inside the area, and its width
        // makes it end 2 mm inside the right edge as well.
        painter.fillRect(QRectF(layout.nameLeft() - layout.millimetre(), top,
                                area.right() - layout.nameLeft() - layout.millimetre(), layout.rowHeight()),
                         StripeColour);
    }
}

void PaintGrid(QPainter& painter, const ProfileLayout& layout, const ProfileChart& chart) {
    const QRectF plot = layout.plot();
    for (const ProfileTick& tick : chart.ticks) {
        // Position 0, the middle from which the labels are thinned, stands out as a black dashed
        // line.
        QPen pen = SolidPen(tick.position == 0 ? Qt::black : GridColour, GridWidthMm * layout.millimetre());
        if (tick.position == 0) pen.setStyle(Qt::DashLine);
        painter.setPen(pen);
        const double x = layout.x(tick.position);
        painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
    }
    painter.setFont(layout.tickFont());
    painter.setPen(Qt::black);
    for (const TickLabel& label : layout.tickLabels()) {
        // Only the centre of the measured box is used. Drawing in a box as wide as the plot keeps
        // rounding in the text width from cutting a label.
        const double centre = label.box.center().x();
        DrawText(painter, centre - plot.width() / 2, centre + plot.width() / 2, layout.headerCentre(),
                 Qt::AlignHCenter, chart.ticks[label.tick].label);
    }
    // The headings and rows that follow rely on the text font being current.
    painter.setFont(layout.textFont());
    painter.setPen(SolidPen(Qt::black, GridWidthMm * layout.millimetre()));
    painter.setBrush(Qt::NoBrush);
    // Drawn after the grid, so the black frame lines cover the ends of the grey ones.
    painter.drawLine(plot.topLeft(), plot.topRight());
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
}

void PaintHeadings(QPainter& painter, const ProfileLayout& layout, const ProfileChart& chart) {
    const double y = layout.headerCentre();
    painter.setPen(Qt::black);
    // Name and raw score share one box, aligned to opposite sides. They cannot meet, because the
    // layout made it as wide as both columns and the gap together.
    DrawText(painter, layout.nameLeft(), layout.rawScoreRight(), y, Qt::AlignLeft, ProfileNameHeading);
    DrawText(painter, layout.nameLeft(), layout.rawScoreRight(), y, Qt::AlignRight, ProfileRawScoreHeading);
    DrawText(painter, layout.rawScoreRight(), layout.prRight(), y, Qt::AlignRight, ProfilePrHeading);
    DrawText(painter, layout.prRight(), layout.intervalRight(), y, Qt::AlignRight, chart.intervalHeading);
}

// An arrowhead just past the axis end, pointing away from the axis: the value
// lies beyond the scale.
void PaintBeyondMark(QPainter& painter, const ProfileLayout& layout, double x, double y, bool atLeft) {
    const double mm = layout.millimetre();
    const double direction = atLeft ? -1 : 1;
    QPainterPath arrow;
    // Reaches from 0.4 to 2.4 mm past the axis end, which fits into the 3 mm that the layout keeps
    // free there.
    arrow.moveTo(x + direction * 0.4 * mm, y - 1.3 * mm);
    arrow.lineTo(x + direction * 2.4 * mm, y);
    arrow.lineTo(x + direction * 0.4 * mm, y + 1.3 * mm);
    arrow.closeSubpath();
    painter.fillPath(arrow, Qt::black);
}

// Ends one side of the interval's bar: a vertical cap at a value on the scale, or an arrow instead
// when the value lies beyond it. atLeft only sets which way the arrow points.
void PaintBarEnd(QPainter& painter, const ProfileLayout& layout, const ProfileMark& mark, double y,
                 bool atLeft) {
    const double x = layout.x(mark.position);
    if (mark.beyond) {
        PaintBeyondMark(painter, layout, x, y, atLeft);
        return;
    }
    const double half = CapHeightMm * layout.millimetre() / 2;
    painter.setPen(SolidPen(Qt::black, BarWidthMm * layout.millimetre()));
    painter.drawLine(QPointF(x, y - half), QPointF(x, y + half));
}

void PaintMarks(QPainter& painter, const ProfileLayout& layout, const ProfileRow& row, double y) {
    const double mm = layout.millimetre();
    painter.setPen(SolidPen(Qt::black, BarWidthMm * mm));
    // The bar goes first, then its ends, then the marker, so that the marker stays visible on a
    // short interval.
    painter.drawLine(QPointF(layout.x(row.lowerMark.position), y),
                     QPointF(layout.x(row.upperMark.position), y));
    PaintBarEnd(painter, layout, row.lowerMark, y, true);
    PaintBarEnd(painter, layout, row.upperMark, y, false);
    const double x = layout.x(row.prMark.position);
    // A white rim keeps the marker apart from the bar's ends in black and white.
    painter.setPen(SolidPen(Qt::white, 0.3 * mm));
    painter.setBrush(Qt::black);
    painter.drawEllipse(QPointF(x, y), MarkerRadiusMm * mm, MarkerRadiusMm * mm);
    // A single value has no side of its own, so the sign of its position decides: negative points
    // left. The arrow is added to the marker here, not drawn in its place.
    if (row.prMark.beyond) PaintBeyondMark(painter, layout, x, y, row.prMark.position < 0);
}

void PaintRow(QPainter& painter, const ProfileLayout& layout, const ProfileRow& row, double y) {
    painter.setPen(Qt::black);
    DrawText(painter, layout.nameLeft(), layout.rawScoreRight(), y, Qt::AlignLeft, row.name);
    // A row without an entry gets one centred note across the number columns and no marks, and its
    // other texts are not read for drawing.
    if (!row.entered) {
        QFont italic = layout.textFont();
        italic.setItalic(true);
        painter.setFont(italic);
        DrawText(painter, layout.numbersLeft(), layout.intervalRight(), y, Qt::AlignHCenter,
                 ProfileNotEntered);
        // Without this the next row's name would come out in italics.
        painter.setFont(layout.textFont());
        return;
    }
    DrawText(painter, layout.nameLeft(), layout.rawScoreRight(), y, Qt::AlignRight, row.rawScore);
    DrawText(painter, layout.rawScoreRight(), layout.prRight(), y, Qt::AlignRight, row.pr);
    DrawText(painter, layout.prRight(), layout.intervalRight(), y, Qt::AlignRight, IntervalText(row));
    PaintMarks(painter, layout, row, y);
}

}  // namespace

void PaintProfile(QPainter& painter, const QRectF& area, const ProfileChart& chart) {
    // Measured on the painter's own device, since font widths and millimetres depend on its
    // resolution.
    const ProfileLayout layout(chart, area, painter.device());
    // The steps below change pen, brush, font and render hint; the matching restore() hands the
    // painter back as the caller had it.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(area, Qt::white);
    painter.setPen(Qt::black);
    painter.setFont(layout.captionFont());
    painter.drawText(layout.captionRect(), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
                     ToQString(chart.caption));
    painter.setFont(layout.textFont());
    // The stripes are filled rectangles and would hide the grid and the texts if they were painted
    // later.
    PaintStripes(painter, layout, area, chart.rows.size());
    PaintGrid(painter, layout, chart);
    PaintHeadings(painter, layout, chart);
    for (std::size_t i = 0; i < chart.rows.size(); ++i)
        PaintRow(painter, layout, chart.rows[i], layout.rowCentre(i));
    painter.restore();
}

}  // namespace varnel
