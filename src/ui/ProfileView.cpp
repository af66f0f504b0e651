#include "ui/ProfileView.hpp"

#include <cmath>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include "ui/ProfilePainter.hpp"
#include "ui/QtText.hpp"

namespace varnel {

namespace {

// Sizes fit for paper read small on screen.
constexpr double ScreenZoom = 1.25;
// Before any chart is shown.
constexpr QSize EmptyMinimumSize{320, 120};

// Screen readers skip a plain widget (a "filler"): the chart is announced as
// a chart, by its name and its description in words.
QAccessibleInterface* ChartAccessibility(const QString& className, QObject* object) {
    // Qt also offers the factory other objects and class names; null leaves those to the other
    // factories.
    if (className != QLatin1String("varnel::ProfileView") || !object->isWidgetType()) return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Chart);
}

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
    // A stop in the Tab order, where a screen reader reads the chart's description.
    setFocusPolicy(Qt::StrongFocus);
    static const bool AccessibilityInstalled = [] {
        QAccessible::installFactory(ChartAccessibility);
        return true;
    }();
    Q_UNUSED(AccessibilityInstalled);
    // With a screen reader on, the bridge may have met this widget while it
    // was still being built as a plain widget: that filler goes, and the next
    // question gets the chart.
    if (QAccessibleInterface* early = QAccessible::queryAccessibleInterface(this);
        early && early->role() != QAccessible::Chart)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(early));
    setMinimumSize(EmptyMinimumSize);
}

void ProfileView::updateMinimumSize() {
    if (m_chart.ticks.empty()) {
        setMinimumSize(EmptyMinimumSize);
        return;
    }
    // The minimum is in unscaled chart units. Rounding up keeps the last fraction of a pixel: a
    // width of 401 at zoom 1.25 gives 501.25, hence 502.
    const QSizeF area = ProfileLayout::minimumArea(m_chart, this) * m_zoom;
    setMinimumSize(static_cast<int>(std::ceil(area.width())), static_cast<int>(std::ceil(area.height())));
}

void ProfileView::setChart(ProfileChart chart) {
    m_chart = std::move(chart);
    setAccessibleDescription(m_chart.ticks.empty() ? QString() : ProfileDescription(m_chart));
    updateMinimumSize();
    update();
}

void ProfileView::setZoom(double factor) {
    m_zoom = ScreenZoom * factor;
    updateMinimumSize();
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
    if (hasFocus()) paintFocusFrame(painter);
}

void ProfileView::paintFocusFrame(QPainter& painter) const {
    painter.resetTransform();
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.backgroundColor = Qt::white;
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}

QRectF ProfileView::chartArea() const {
    // A widget 1000 pixels wide at zoom 1.25 gives an area 800 wide, which chartTransform()
    // enlarges back to 1000.
    return QRectF(0, 0, width() / m_zoom, height() / m_zoom);
}

QTransform ProfileView::chartTransform() const {
    return QTransform::fromScale(m_zoom, m_zoom);
}

}  // namespace varnel
