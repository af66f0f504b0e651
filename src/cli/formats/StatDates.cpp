/*
 * Carries date and time columns between the number scales of SPSS, Stata and SAS and the ISO 8601
 * text of CSV. ConvertDates takes each column's kind from its format name or, for CSV input, from
 * its cells. Values then pass through a common scale, days for dates and seconds for the rest,
 * counted from 1 January 1960 or, for a time of day, from midnight. ToText, Rescale and
 * FromIsoText rewrite the cells and the column's description together, so that the two keep
 * agreeing.
 */
#include "cli/formats/StatDates.hpp"

#include <array>
#include <cmath>
#include <cstdio>
#include <optional>

namespace varnel {

namespace {

// Formats of one family share their scales and format names, so a column needs no conversion
// within a family.
enum class Family { Spss, Stata, Sas, Csv };
// None leaves a column alone without a word; Other marks a date or time format with no conversion
// here, whose numbers stay as they are and which brings a warning.
enum class TimeKind { None, Date, DateTime, TimeOfDay, Other };

constexpr double SecondsPerDay = 86400;
// From 14 October 1582, SPSS's day 0, to 1 January 1960, Stata's and SAS's.
constexpr double SpssDaysBefore1960 = 137775;
// From 1 January 1960 to 1 January 1970, where the civil calendar below counts.
constexpr long long DaysBefore1970 = 3653;

Family FamilyOf(DataFormat format) {
    switch (format) {
        case DataFormat::Sav:
        case DataFormat::Zsav:
        case DataFormat::Por:
            return Family::Spss;
        case DataFormat::Dta:
            return Family::Stata;
        case DataFormat::Sas7bdat:
        case DataFormat::Xpt:
            return Family::Sas;
        case DataFormat::Csv:
            break;
    }
    // Also the answer for a DataFormat that has no case above, which would then be treated as
    // text.
    return Family::Csv;
}

// Compares whole names, so DATETIME is not taken for DATE. An empty result means that no name
// matched.
std::string_view Named(std::string_view format, std::initializer_list<std::string_view> names) {
    for (const std::string_view name : names) {
        if (format == name) return name;
    }
    return {};
}

// The format's name without its width and decimals: "DATE11" is DATE, "YYMMDD10." YYMMDD.
std::string FormatName(const std::string& format) {
    std::string name;
    for (const char c : format) {
        if ((c >= '0' && c <= '9') || c == '.') break;
        name += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    }
    return name;
}

TimeKind SpssKind(const std::string& format) {
    const std::string name = FormatName(format);
    if (!Named(name, {"DATE", "ADATE", "EDATE", "SDATE", "JDATE"}).empty()) return TimeKind::Date;
    if (!Named(name, {"DATETIME", "YMDHMS"}).empty()) return TimeKind::DateTime;
    if (name == "TIME") return TimeKind::TimeOfDay;
    // DTIME is a length of time in days and the others show only part of a date or time, so none
    // of them goes to the three converted kinds.
    if (!Named(name, {"QYR", "MOYR", "WKYR", "DTIME", "MTIME", "WKDAY", "MONTH"}).empty())
        return TimeKind::Other;
    return TimeKind::None;
}

TimeKind StataKind(const std::string& format) {
    std::string name = format;
    // A minus after the percent sign only aligns the display to the left: %-td is handled as %td.
    if (name.starts_with("%-")) name.erase(1, 1);
    if (name.starts_with("%td") || name.starts_with("%d")) return TimeKind::Date;
    // No Stata format gives TimeOfDay: %tcHH:MM:SS starts with %tc as well and counts as a
    // date-time. The test for a bare %t has to come after these, since it would match them too.
    if (name.starts_with("%tc") || name.starts_with("%tC")) return TimeKind::DateTime;
    if (name.size() > 2 && name.starts_with("%t")) return TimeKind::Other;  // %tw, %tm, %tq, %th, %ty, %tb
    return TimeKind::None;
}

TimeKind SasKind(const std::string& format) {
    const std::string name = FormatName(format);
    if (!Named(name, {"DATE", "DDMMYY", "MMDDYY", "YYMMDD", "E8601DA", "B8601DA", "WORDDATE", "WEEKDATE",
                      "EURDFDE", "NLDATE"})
             .empty()) {
        return TimeKind::Date;
    }
    if (!Named(name, {"DATETIME", "E8601DT", "B8601DT", "DATEAMPM", "NLDATM"}).empty())
        return TimeKind::DateTime;
    if (!Named(name, {"TIME", "TOD", "HHMM", "E8601TM", "B8601TM", "TIMEAMPM"}).empty())
        return TimeKind::TimeOfDay;
    if (!Named(name, {"MONYY", "YEAR", "QTR", "MONTH", "WEEKDAY", "DOWNAME", "JULIAN", "YYQ", "YYMM", "MMYY",
                      "HOUR", "MMSS", "WEEKU", "WEEKV", "WEEKW"})
             .empty()) {
        return TimeKind::Other;
    }
    return TimeKind::None;
}

TimeKind KindOf(const StatColumn& column, Family family) {
    // A text column holds no numbers to convert, whatever its format says.
    if (column.isText()) return TimeKind::None;
    switch (family) {
        case Family::Spss:
            return SpssKind(column.format);
        case Family::Stata:
            return StataKind(column.format);
        case Family::Sas:
            return SasKind(column.format);
        case Family::Csv:
            break;
    }
    return TimeKind::None;
}

// A value as days (dates) or seconds (date-times, times) since 1 January
// 1960, and back: each family's scale is a line through that.
struct Scale {
    // How many of the family's units make one day (for dates) or one second (for the rest).
    double perCommonUnit = 1;
    // The family's number for the common zero. A stored value is common * perCommonUnit + atZero,
    // and reading one undoes this in reverse order.
    double atZero = 0;
};

Scale ScaleOf(Family family, TimeKind kind) {
    switch (family) {
        case Family::Spss:
            // SPSS keeps even plain dates in seconds: 1 January 1960 is 137775 * 86400 =
            // 11903760000, and the next day is 86400 more. A time of day counts from midnight and
            // so takes no offset.
            if (kind == TimeKind::Date) return {SecondsPerDay, SpssDaysBefore1960 * SecondsPerDay};
            if (kind == TimeKind::DateTime) return {1, SpssDaysBefore1960 * SecondsPerDay};
            return {1, 0};
        case Family::Stata:
            // Stata counts dates in days but date-times and clock times in milliseconds, both from
            // 1960.
            return kind == TimeKind::Date ? Scale{1, 0} : Scale{1000, 0};
        default:
            return {1, 0};
    }
}

std::string OutputFormat(Family family, TimeKind kind) {
    if (family == Family::Spss) {
        // The widths fit the whole value: 11 characters for dd-mmm-yyyy, 8 for hh:mm:ss, and 20
        // for both with a blank between.
        return kind == TimeKind::Date ? "DATE11" : kind == TimeKind::DateTime ? "DATETIME20" : "TIME8";
    }
    return kind == TimeKind::Date ? "%td" : kind == TimeKind::DateTime ? "%tc" : "%tcHH:MM:SS";
}

struct CivilDate {
    long long year;
    unsigned month;
    unsigned day;
};

// The proleptic Gregorian calendar, counted from 1 January 1970.
CivilDate CivilFromDays(long long days) {
    // Moves day 0 to 1 March of year 0. With years starting in March the leap day comes last and
    // does not shift the months before it. Day 0 becomes 719468, which is era 4, day 135080 of the
    // era, year 369 of it and day 306 of that year: 1 January 1970.
    days += 719468;
    // An era is 400 years, always 146097 days. Division cuts toward zero, so negative days are
    // lowered first to round down: -1 belongs to era -1.
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Five months from March on have 153 days, which makes this the month number with March as 0.
    // January and February are 10 and 11 and belong to the next calendar year, hence the 1 added
    // below.
    const unsigned shifted = (5 * dayOfYear + 2) / 153;
    const unsigned day = dayOfYear - (153 * shifted + 2) / 5 + 1;
    const unsigned month = shifted < 10 ? shifted + 3 : shifted - 9;
    return {static_cast<long long>(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

// The inverse of CivilFromDays. A day past the month's end is not refused but runs on into the
// next month, which ParseDate relies on.
long long DaysFromCivil(long long year, unsigned month, unsigned day) {
    year -= month <= 2 ? 1 : 0;
    const long long era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<long long>(dayOfEra) - 719468;
}

std::string DateText(long long daysSince1960) {
    const CivilDate date = CivilFromDays(daysSince1960 - DaysBefore1970);
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%04lld-%02u-%02u", date.year, date.month, date.day);
    return text.data();
}

constexpr long long MillisecondsPerDay = 86400000;

// Milliseconds as a clock, HH:MM:SS[.mmm]: the milliseconds shown when the
// value had a fraction of a second, even one that rounds to .000.
std::string ClockText(long long milliseconds, bool fraction) {
    const long long whole = milliseconds / 1000;
    std::array<char, 48> text{};
    // The hours are not wrapped at 24, so a time of 90000 seconds is written as 25:00:00.
    std::snprintf(text.data(), text.size(), "%02lld:%02lld:%02lld", whole / 3600, whole / 60 % 60,
                  whole % 60);
    std::string clock = text.data();
    if (fraction) {
        std::snprintf(text.data(), text.size(), ".%03lld", milliseconds % 1000);
        clock += text.data();
    }
    return clock;
}

// A value in days or seconds since 1960 as ISO 8601; a time rounded to the
// millisecond, which carries into the second, the minute and the day.
std::string IsoText(double common, TimeKind kind) {
    // A value beyond any calendar (a damaged file) keeps its number.
    constexpr double FarthestDay = 1e8;  // some 270,000 years from 1960
    const double dayCount = kind == TimeKind::Date ? common : common / SecondsPerDay;
    // Has to come before the casts below, which are undefined for a double outside the integer's
    // range. Within the limit the milliseconds stay under 8.64e15 and fit easily. The 17 digits
    // are enough to read the same double back.
    if (!std::isfinite(common) || std::fabs(dayCount) > FarthestDay) {
        std::array<char, 32> number{};
        std::snprintf(number.data(), number.size(), "%.17g", common);
        return number.data();
    }
    // Rounds down, so a date with a part of a day stays on its day, before 1960 too: -0.5 is 31
    // December 1959.
    if (kind == TimeKind::Date) return DateText(static_cast<long long>(std::floor(common)));
    // Rounds before the value is split into fields, so that no field can show 60: 59.9996 becomes
    // 60000 and prints as 00:01:00.000. The fraction is judged on the value before rounding.
    const auto milliseconds = static_cast<long long>(std::llround(common * 1000));
    const bool fraction = common != std::floor(common);
    if (kind != TimeKind::DateTime) return ClockText(milliseconds, fraction);
    // Whole days down, so that a time before 1960 is its day's time.
    const long long days =
        milliseconds / MillisecondsPerDay - (milliseconds % MillisecondsPerDay < 0 ? 1 : 0);
    // With the days rounded down, the rest lies between 0 and 86399999: -1 millisecond is day -1
    // and 86399999, written 1959-12-31T23:59:59.999.
    return DateText(days) + "T" + ClockText(milliseconds - days * MillisecondsPerDay, fraction);
}

std::optional<unsigned> Digits(const std::string& text, std::size_t at, std::size_t count) {
    // Tested before any character is read. Callers rely on it too: once their last field has been
    // found, the separators before it are within the text.
    if (at + count > text.size()) return std::nullopt;
    unsigned value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + static_cast<unsigned>(text[i] - '0');
    }
    return value;
}

std::optional<double> ParseDate(const std::string& text, std::size_t at) {
    const auto year = Digits(text, at, 4);
    const auto month = Digits(text, at + 5, 2);
    const auto day = Digits(text, at + 8, 2);
    if (!year || !month || !day || text[at + 4] != '-' || text[at + 7] != '-' || *month < 1 || *month > 12 ||
        *day < 1 || *day > 31) {
        return std::nullopt;
    }
    // 31 April comes out as the same day number as 1 May, so converting it back gives day 1 and
    // not 31. The same check refuses 29 February outside leap years.
    const long long days = DaysFromCivil(*year, *month, *day);
    if (CivilFromDays(days).day != *day) return std::nullopt;  // 31 April
    return static_cast<double>(days + DaysBefore1970);
}

std::optional<double> ParseClock(const std::string& text, std::size_t at) {
    const auto hours = Digits(text, at, 2);
    const auto minutes = Digits(text, at + 3, 2);
    const auto seconds = Digits(text, at + 6, 2);
    // The text must end with the seconds. A cell with a fraction, such as 10:00:00.500, is
    // refused, and its column then stays text.
    if (!hours || !minutes || !seconds || text[at + 2] != ':' || text[at + 5] != ':' || *hours > 23 ||
        *minutes > 59 || *seconds > 59 || text.size() != at + 8) {
        return std::nullopt;
    }
    return *hours * 3600.0 + *minutes * 60.0 + *seconds;
}

// An ISO 8601 cell as days or seconds since 1960 (YYYY-MM-DD, YYYY-MM-DDTHH:MM:SS, HH:MM:SS).
std::optional<double> ParseIso(const std::string& text, TimeKind kind) {
    switch (kind) {
        case TimeKind::Date:
            return text.size() == 10 ? ParseDate(text, 0) : std::nullopt;
        case TimeKind::DateTime: {
            // The length is fixed, and a blank is accepted in place of the T.
            if (text.size() != 19 || (text[10] != 'T' && text[10] != ' ')) return std::nullopt;
            const auto date = ParseDate(text, 0);
            const auto clock = ParseClock(text, 11);
            if (!date || !clock) return std::nullopt;
            return *date * SecondsPerDay + *clock;
        }
        default:
            return ParseClock(text, 0);
    }
}

// The kind whose ISO form every non-empty cell has, if one has.
TimeKind IsoKindOf(const StatTable& table, std::size_t c) {
    // The three forms are 10, 19 and 8 characters long, so no cell fits two of them and the order
    // of the kinds does not change the result.
    for (const TimeKind kind : {TimeKind::Date, TimeKind::DateTime, TimeKind::TimeOfDay}) {
        bool any = false;
        bool all = true;
        const StatCells& cells = table.values(c);
        for (std::size_t r = 0; r < cells.size(); ++r) {
            const std::string_view text = cells.at(r).text;
            if (text.empty()) continue;
            any = true;
            if (!ParseIso(std::string(text), kind)) {
                all = false;
                break;
            }
        }
        // Without a single filled cell nothing speaks for a date, so an empty column stays text.
        if (any && all) return kind;
    }
    return TimeKind::None;
}

void ToText(StatTable& table, std::size_t c, TimeKind kind, Family from) {
    StatColumn& column = table.columns[c];
    const Scale scale = ScaleOf(from, kind);
    // Starts at 1, so a column whose cells all come out empty still has a width.
    std::size_t width = 1;
    StatCells texts(true);
    std::string text;
    for (std::size_t r = 0; r < table.rowCount(); ++r) {
        StatValue value = table.value(r, c);
        text.clear();
        // A tagged missing value keeps its tag as text, such as .a, while a system missing one
        // becomes an empty cell.
        if (value.tag != 0) {
            text = std::string(".") + value.tag;
        } else if (!value.systemMissing) {
            text = IsoText((value.number - scale.atZero) / scale.perCommonUnit, kind);
        }
        value.text = text;
        texts.push(value);
        width = std::max(width, text.size());
    }
    table.setValues(c, std::move(texts));
    column.type = READSTAT_TYPE_STRING;
    column.storageWidth = width;
    // Missing ranges, value labels and the number format all refer to numbers, which the column no
    // longer holds.
    column.missing.clear();
    column.labelSet.clear();
    column.format.clear();
}

void Rescale(StatTable& table, std::size_t c, TimeKind kind, Family from, Family to) {
    StatColumn& column = table.columns[c];
    const Scale in = ScaleOf(from, kind);
    const Scale out = ScaleOf(to, kind);
    const auto convert = [&](double value) {
        // Goes to the common scale and out again. The SPSS date 11903846400 gives (11903846400 -
        // 11903760000) / 86400 = 1, which is 2 January 1960 as a Stata date.
        return (value - in.atZero) / in.perCommonUnit * out.perCommonUnit + out.atZero;
    };
    for (std::size_t r = 0; r < table.rowCount(); ++r) {
        StatValue value = table.value(r, c);
        // Missing cells carry no date, so they keep their state and tag untouched.
        if (value.systemMissing || value.tag != 0) continue;
        value.number = convert(value.number);
        table.setValue(r, c, value);
    }
    // The bounds move with the cells, or the values declared missing would no longer fall within
    // them.
    for (StatMissingRange& range : column.missing) {
        range.low = convert(range.low);
        range.high = convert(range.high);
    }
    column.format = OutputFormat(to, kind);
    column.formatForOutput = true;
    // SPSS seconds and Stata milliseconds outgrow a 32-bit integer, so an integer column has to
    // become double.
    column.type = READSTAT_TYPE_DOUBLE;
}

void FromIsoText(StatTable& table, std::size_t c, TimeKind kind, Family to) {
    StatColumn& column = table.columns[c];
    const Scale out = ScaleOf(to, kind);
    StatCells numbers;
    for (std::size_t r = 0; r < table.rowCount(); ++r) {
        StatValue value = table.value(r, c);
        value.systemMissing = value.text.empty();
        if (!value.systemMissing) {
            // The parse is not checked here: kind must come from IsoKindOf on this same column,
            // which has read every filled cell as that kind. For SPSS, 1970-01-01 becomes 3653 *
            // 86400 + 11903760000 = 12219379200.
            value.number = *ParseIso(std::string(value.text), kind) * out.perCommonUnit + out.atZero;
        }
        value.text = {};
        numbers.push(value);
    }
    table.setValues(c, std::move(numbers));
    column.type = READSTAT_TYPE_DOUBLE;
    column.storageWidth = 8;
    column.measure = READSTAT_MEASURE_SCALE;
    column.format = OutputFormat(to, kind);
    column.formatForOutput = true;
}

}  // namespace

std::vector<std::string> ConvertDates(StatTable& table, DataFormat input, DataFormat output) {
    const Family from = FamilyOf(input);
    const Family to = FamilyOf(output);
    std::vector<std::string> warnings;
    // Saving .sav as .zsav or .por, for example, leaves every number and format as it is.
    if (from == to) return warnings;
    for (std::size_t c = 0; c < table.columns.size(); ++c) {
        const StatColumn& column = table.columns[c];
        // For CSV input the cells alone decide: a text column is converted when all its filled
        // cells share one ISO form, and a numeric column is left alone.
        if (from == Family::Csv) {
            if (column.isText()) {
                if (const TimeKind kind = IsoKindOf(table, c); kind != TimeKind::None)
                    FromIsoText(table, c, kind, to);
            }
            continue;
        }
        const TimeKind kind = KindOf(column, from);
        if (kind == TimeKind::None) continue;
        // Also applies when the output is CSV: the column is then written as plain numbers, not as
        // dates.
        if (kind == TimeKind::Other) {
            warnings.push_back("column \"" + column.name + "\": its format " + column.format +
                               " has no counterpart in " + std::string(DataFormatTitle(output)) +
                               " files; its numbers are written unchanged");
        } else if (to == Family::Csv) {
            ToText(table, c, kind, from);
        } else {
            Rescale(table, c, kind, from, to);
        }
    }
    return warnings;
}

}  // namespace varnel
