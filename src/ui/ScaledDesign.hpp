// Places a window's controls at their design rectangles times one factor, so
// that the whole window grows with the user's text size, the way a form drawn
// for one text size is scaled on a screen with larger text, instead of being
// laid out anew.
#pragma once

#include <vector>

#include <QPointer>
#include <QRect>
#include <QWidget>

class QFont;

namespace varnel {

// The windows were drawn for text 12 pixels high (9 points at 96 dots per inch).
constexpr int DesignTextPixels = 12;

// How much larger than the design's the font's text is.
double FontScaleFactor(const QFont& font);

// How much larger a control must become to show its content whole; 1 or less
// when it already does. Captions, radio items and one-line fields are measured.
double ContentShortfall(const QWidget* control);

class ScaledDesign {
public:
    // Remembers the control's design rectangle and places it at the current factor.
    template <typename Control>
    Control* place(Control* control, const QRect& designRect) {
        remember(control, designRect);
        return control;
    }
    // Places every control again at the factor.
    void setFactor(double factor);
    // The font's factor, raised until every placed control shows its content whole.
    void fitTo(const QFont& font);

    double factor() const { return m_factor; }
    int scaled(int designLength) const;
    QSize scaled(const QSize& designSize) const;
    QRect scaled(const QRect& designRect) const;

private:
    void remember(QWidget* control, const QRect& designRect);

    struct Place {
        QPointer<QWidget> control;
        QRect designRect;
    };
    std::vector<Place> m_places;
    double m_factor = 1.0;
};

}  // namespace varnel
