/*
 * Keeps each placed control's design rectangle and derives its real geometry from it with one
 * common factor. fitTo starts from the font's size, places the controls, measures how far their
 * contents overflow and enlarges the factor until they fit or the rounds run out. Controls must
 * therefore be placed before fitTo, and sizes taken from scaled() hold only for the factor at that
 * moment.
 */
#include "ui/ScaledDesign.hpp"

#include <algorithm>
#include <cmath>

#include <QAbstractButton>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>

namespace varnel {

namespace {

// Enough rounds for the factor to settle: each one scales by the worst
// shortfall, which only the controls' fixed margins keep from being exact.
constexpr int FitRounds = 8;

// The worse of the two directions decides: 200 by 30 needed in 161 by 37 gives about 1.24, from
// the width. A side without any length cannot give a ratio, so it counts as 2 when something is
// needed there.
double Shortfall(const QSize& needed, const QSize& given) {
    const auto ratio = [](int need, int have) {
        return have > 0 ? double(need) / have : (need > 0 ? 2.0 : 0.0);
    };
    return std::max(ratio(needed.width(), given.width()), ratio(needed.height(), given.height()));
}

// A group's title and every item's caption, each on its own row.
double GroupShortfall(const QGroupBox* group) {
    // The layout must have run for the group's new size, or the items would be measured at their
    // old one.
    if (group->layout()) group->layout()->activate();
    double worst = double(group->minimumSizeHint().width()) / std::max(1, group->width());
    for (const auto* item : group->findChildren<QAbstractButton*>()) {
        const QSize needed(item->sizeHint().width(), item->fontMetrics().height());
        worst = std::max(worst, Shortfall(needed, item->size()));
    }
    return worst;
}

}  // namespace

double FontScaleFactor(const QFont& font) {
    // QFontInfo gives the pixel size really used, also for a font set in points: 15 pixels give
    // 1.25.
    return double(QFontInfo(font).pixelSize()) / DesignTextPixels;
}

double ContentShortfall(const QWidget* control) {
    if (const auto* group = qobject_cast<const QGroupBox*>(control)) return GroupShortfall(group);
    if (qobject_cast<const QLabel*>(control) || qobject_cast<const QAbstractButton*>(control))
        return Shortfall(control->sizeHint(), control->size());
    // The needed width of 0 leaves only the height to count, as a one-line field scrolls sideways.
    if (qobject_cast<const QLineEdit*>(control))
        return Shortfall({0, control->minimumSizeHint().height()}, control->size());
    return 0.0;
}

void ScaledDesign::remember(QWidget* control, const QRect& designRect) {
    m_places.push_back({control, designRect});
    control->setGeometry(scaled(designRect));
}

// Starts from the design rectangles each time, so rounding errors do not add up over the rounds.
// Controls deleted meanwhile have a null QPointer and are skipped.
void ScaledDesign::setFactor(double factor) {
    m_factor = factor;
    for (const Place& place : m_places)
        if (place.control) place.control->setGeometry(scaled(place.designRect));
}

void ScaledDesign::fitTo(const QFont& font) {
    double factor = FontScaleFactor(font);
    for (int round = 0; round < FitRounds; ++round) {
        setFactor(factor);
        // Starting at 1 means that the factor can grow but never falls below the font's own.
        double worst = 1.0;
        for (const Place& place : m_places)
            if (place.control) worst = std::max(worst, ContentShortfall(place.control));
        if (worst <= 1.0) return;
        factor *= worst;
    }
}

int ScaledDesign::scaled(int designLength) const {
    return int(std::lround(designLength * m_factor));
}

QSize ScaledDesign::scaled(const QSize& designSize) const {
    return {scaled(designSize.width()), scaled(designSize.height())};
}

// Both edges are scaled, so that controls that meet in the design still meet.
QRect ScaledDesign::scaled(const QRect& designRect) const {
    // At a factor of 1.5, a control at 5 with width 5 runs from 8 to 15 and gets width 7. Scaling
    // the width alone would give 8 and overlap a neighbour that starts at 10, which is placed at
    // 15.
    const int left = scaled(designRect.left());
    const int top = scaled(designRect.top());
    return {left, top, scaled(designRect.left() + designRect.width()) - left,
            scaled(designRect.top() + designRect.height()) - top};
}

}  // namespace varnel
