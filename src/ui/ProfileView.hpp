// The profile chart in a window: redrawn to fit whenever the widget resizes.
#pragma once

#include <QPainter>
#include <QTransform>
#include <QWidget>

#include "scoring/ProfileChart.hpp"

namespace varnel {

// Never smaller than the chart's readable minimum: the window puts it in a
// scroll area, so a smaller window scrolls it rather than crowd it.
class ProfileView : public QWidget {
    Q_OBJECT

public:
    explicit ProfileView(QWidget* parent = nullptr);

    // A screen reader reads the caption and every row from the description.
    void setChart(ProfileChart chart);
    const ProfileChart& chart() const { return m_chart; }
    // Enlarges the chart by the factor, beyond what reading on screen needs.
    void setZoom(double factor);

    // The chart is painted into chartArea() through chartTransform(), which
    // enlarges it for reading on screen.
    QRectF chartArea() const;
    QTransform chartTransform() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintFocusFrame(QPainter& painter) const;
    void updateMinimumSize();

    ProfileChart m_chart;
    double m_zoom;
};

// The chart as sentences: the caption, then a row per line.
QString ProfileDescription(const ProfileChart& chart);

}  // namespace varnel
