#include "ui/FixedPitchFont.hpp"

#include <algorithm>

#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>

namespace varnel {

QFont FixedPitchFont() {
    const QString preferred = QStringLiteral("Courier New");
    QFont font = QFontDatabase::families().contains(preferred)
                     ? QFont(preferred)
                     : QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setStyleHint(QFont::Monospace);
    // Whole-pixel advances, so that a report line of 101 characters fits the
    // results field instead of wrapping its last character.
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

}  // namespace varnel

namespace varnel {

namespace {

int CharacterAdvance(QFont font, int pixels) {
    font.setPixelSize(pixels);
    return QFontMetrics(font).horizontalAdvance(QLatin1Char('0'));
}

}  // namespace

QFont ScaledFixedPitchFont(int designPixels, double factor) {
    QFont font = FixedPitchFont();
    const double widest = CharacterAdvance(font, designPixels) * factor;
    int pixels = std::max(1, int(designPixels * factor));
    while (pixels > 1 && CharacterAdvance(font, pixels) > widest) --pixels;
    font.setPixelSize(pixels);
    return font;
}

}  // namespace varnel
