#include "ui/FixedPitchFont.hpp"

#include <QFontDatabase>
#include <QStringList>

namespace varnel {

QFont FixedPitchFont() {
    const QString preferred = QStringLiteral("Courier New");
    if (QFontDatabase::families().contains(preferred)) {
        QFont font(preferred);
        font.setStyleHint(QFont::Monospace);
        return font;
    }
    return QFontDatabase::systemFont(QFontDatabase::FixedFont);
}

}  // namespace varnel
