#include "ui/FixedPitchFont.hpp"

#include <QFontDatabase>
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
