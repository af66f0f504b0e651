// Whether the profile chart, as its view lays it out now, can be read: rows
// no lower than a line of text, tick labels clear of each other, a plot wide
// enough for the bars, everything inside the chart's area.
#pragma once

#include <QFontMetricsF>
#include <QtTest>

#include "ui/ProfilePainter.hpp"
#include "ui/ProfileView.hpp"

namespace varnel::testing {

inline void VerifyChartReadable(const ProfileView* view) {
    const ProfileChart& chart = view->chart();
    const QRectF area = view->chartArea();
    const ProfileLayout layout(chart, area, const_cast<ProfileView*>(view));
    const double line = QFontMetricsF(layout.textFont(), const_cast<ProfileView*>(view)).height();
    QVERIFY2(layout.rowHeight() >= 1.2 * line,
             qPrintable(QStringLiteral("rows %1 high for lines of %2").arg(layout.rowHeight()).arg(line)));
    QVERIFY(layout.captionRect().bottom() < layout.headerCentre());
    QVERIFY(layout.plot().left() > layout.intervalRight());
    QVERIFY2(layout.plot().width() >= 30 * layout.millimetre(),
             qPrintable(QString::number(layout.plot().width())));
    QVERIFY(layout.plot().bottom() <= area.bottom() + 0.5);
    const auto& labels = layout.tickLabels();
    QVERIFY(labels.size() >= 3);
    for (std::size_t i = 0; i < labels.size(); ++i) {
        QVERIFY(labels[i].box.left() >= area.left() && labels[i].box.right() <= area.right());
        if (i > 0)
            QVERIFY2(labels[i - 1].box.right() < labels[i].box.left(),
                     qPrintable(QStringLiteral("%1 and %2 collide")
                                    .arg(QString::fromStdString(chart.ticks[labels[i - 1].tick].label),
                                         QString::fromStdString(chart.ticks[labels[i].tick].label))));
    }
    for (const ProfileRow& row : chart.rows)
        if (row.entered)
            QVERIFY(layout.x(row.upperMark.position) - layout.x(row.lowerMark.position) >=
                    layout.millimetre());
}

}  // namespace varnel::testing
