// The worksheet's description: citation, how to use the program, build stamp.
#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace varnel {

// When this program was built (from the compiler's date and time).
QDateTime BuildDateTime();

// The date in the locale's short date format and the time in its long time
// format, without a time zone: the build stamp carries none.
QString ShortDate(const QLocale& locale, const QDate& date);
QString LongTime(const QLocale& locale, const QTime& time);

QString DescriptionText(const QLocale& locale);

}  // namespace varnel
