/*
 * Builds the worksheet description with the build stamp written in the given locale.
 * DescriptionText takes the stamp from BuildDateTime, has ShortDate and LongTime format its
 * halves, and passes both as standard strings to WorksheetDescription.
 */
#include "ui/DescriptionText.hpp"

#include "scoring/WorksheetTexts.hpp"
#include "ui/QtText.hpp"

namespace varnel {

namespace {

// Drops the time-zone designator ('t' outside quotes) and the blank before it.
QString WithoutTimeZone(const QString& format) {
    // Quoted text is literal in a time format, so a 't' inside quotes stays. "HH:mm:ss t" becomes
    // "HH:mm:ss " and the final trim removes the blank.
    QString result;
    bool quoted = false;
    for (const QChar c : format) {
        if (c == QLatin1Char('\'')) quoted = !quoted;
        if (!quoted && c == QLatin1Char('t')) continue;
        result.append(c);
    }
    return result.trimmed();
}

}  // namespace

// Both macros expand when this source is compiled, so the stamp moves only when it is recompiled.
QDateTime BuildDateTime() {
    // __DATE__ pads a one-digit day with a blank: "Mar  5 2024".
    const QDate date =
        QDate::fromString(QString::fromLatin1(__DATE__).simplified(), QStringLiteral("MMM d yyyy"));
    const QTime time = QTime::fromString(QString::fromLatin1(__TIME__), QStringLiteral("hh:mm:ss"));
    return QDateTime(date, time);
}

QString ShortDate(const QLocale& locale, const QDate& date) {
    return locale.toString(date, QLocale::ShortFormat);
}

QString LongTime(const QLocale& locale, const QTime& time) {
    return locale.toString(time, WithoutTimeZone(locale.timeFormat(QLocale::LongFormat)));
}

QString DescriptionText(const QLocale& locale) {
    const QDateTime built = BuildDateTime();
    return ToQString(WorksheetDescription(ToStdString(ShortDate(locale, built.date())),
                                          ToStdString(LongTime(locale, built.time()))));
}

}  // namespace varnel
