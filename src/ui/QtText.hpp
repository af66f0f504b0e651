// Conversions between the core's texts (UTF-8, '\r' line breaks) and Qt's.
#pragma once

#include <string>
#include <string_view>

#include <QString>

namespace varnel {

inline QString ToQString(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

inline std::string ToStdString(const QString& text) {
    return text.toStdString();
}

}  // namespace varnel
