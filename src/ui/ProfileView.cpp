#include "ui/ProfileView.hpp"

#include <QPainter>
#include <QStringList>

#include "ui/ProfilePainter.hpp"
#include "ui/QtText.hpp"

namespace varnel {

namespace {

// Sizes fit for paper read small on screen.
constexpr double ScreenZoom = 1.25;
// Small enough for the window to fit a small screen with large text; the
// chart shrinks with it.
constexpr QSize MinimumSize{320, 120};

}  // namespace

QString ProfileDescription(const ProfileChart& chart) {
    QStringList lines{ToQString(chart.caption)};
    for (const ProfileRow& row : chart.rows) {
        if (!row.entered) {
            lines.append(ToQString(row.name + ": " + ProfileNotEntered));
            continue;
        }
        lines.append(ToQString(row.name + ": raw score " + row.rawScore + ", percentile rank " + row.pr +
                               ", " + chart.intervalHeading + " " + IntervalText(row)));
    }
    return lines.join(QLatin1Char('\n'));
}

ProfileView::ProfileView(QWidget* parent) : QWidget(parent), m_zoom(ScreenZoom) {
    setObjectName(QStringLiteral("profileView"));
    setAccessibleName(QStringLiteral("Profile chart"));
    setMinimumSize(MinimumSize);
}

void ProfileView::setChart(ProfileChart chart) {
    m_chart = std::move(chart);
    setAccessibleDescription(m_chart.ticks.empty() ? QString() : ProfileDescription(m_chart));
    update();
}

void ProfileView::setZoom(double factor) {
    m_zoom = ScreenZoom * factor;
    update();
}

void ProfileView::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    if (m_chart.ticks.empty()) {
        painter.fillRect(rect(), Qt::white);
        return;
    }
    painter.setTransform(chartTransform());
    PaintProfile(painter, chartArea(), m_chart);
}

QRectF ProfileView::chartArea() const {
    return QRectF(0, 0, width() / m_zoom, height() / m_zoom);
}

QTransform ProfileView::chartTransform() const {
    return QTransform::fromScale(m_zoom, m_zoom);
}

}  // namespace varnel
