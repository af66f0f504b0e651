#include "cli/formats/StatReader.hpp"

#include <algorithm>
#include <new>
#include <stdexcept>

#include "cli/formats/BatchInputError.hpp"
#include "cli/formats/StatRowCheck.hpp"

namespace varnel {

namespace {

// More than any study has; a corrupt header claiming more is not trusted
// with a reservation.
constexpr long MaxReservedRows = 1000000;

StatValue ValueOf(readstat_value_t value) {
    StatValue out;
    if (readstat_value_type_class(value) == READSTAT_TYPE_CLASS_STRING) {
        const char* text = readstat_string_value(value);
        out.text = text != nullptr ? text : "";
        return out;
    }
    out.systemMissing = readstat_value_is_system_missing(value) != 0;
    if (readstat_value_is_tagged_missing(value) != 0) {
        out.tag = readstat_value_tag(value);
        out.systemMissing = false;
    }
    out.number = readstat_double_value(value);
    return out;
}

struct Reading {
    StatTable table;
    std::string error;
    bool dta = false;
    long statedRows = -1;
};

Reading& Of(void* context) {
    return *static_cast<Reading*>(context);
}

// No exception may cross ReadStat's C frames: a failure aborts the parse.
template <typename Handler>
int Guarded(void* context, const Handler& handler) {
    try {
        handler();
        return READSTAT_HANDLER_OK;
    } catch (const std::bad_alloc&) {
        Of(context).error = "not enough memory";
    } catch (const std::exception& error) {
        Of(context).error = error.what();
    }
    return READSTAT_HANDLER_ABORT;
}

int OnMetadata(readstat_metadata_t* metadata, void* context) {
    const long rows = readstat_get_row_count(metadata);
    Of(context).statedRows = rows;
    return Guarded(context, [&] {
        if (rows > 0) {
            Of(context).table.rows.reserve(static_cast<std::size_t>(std::min(rows, MaxReservedRows)));
        }
    });
}

StatMissingRange MissingRangeOf(readstat_variable_t* variable, int i) {
    const readstat_value_t low = readstat_variable_get_missing_range_lo(variable, i);
    const readstat_value_t high = readstat_variable_get_missing_range_hi(variable, i);
    StatMissingRange range;
    if (readstat_value_type_class(low) == READSTAT_TYPE_CLASS_STRING) {
        const char* text = readstat_string_value(low);
        range.text = text != nullptr ? text : "";
    } else {
        range.low = readstat_double_value(low);
        range.high = readstat_double_value(high);
    }
    return range;
}

std::string TextOf(const char* value) {
    return value != nullptr ? value : "";
}

void AddColumn(readstat_variable_t* variable, const char* labelSet, bool dta, StatTable& table) {
    StatColumn column;
    column.name = TextOf(readstat_variable_get_name(variable));
    column.label = TextOf(readstat_variable_get_label(variable));
    column.format = TextOf(readstat_variable_get_format(variable));
    column.labelSet = TextOf(labelSet);
    column.type = readstat_variable_get_type(variable);
    column.storageWidth = readstat_variable_get_storage_width(variable);
    if (dta && column.isText() && column.storageWidth > 1) {
        --column.storageWidth;  // Stata's reader counts the end byte that its writer adds
    }
    column.displayWidth = readstat_variable_get_display_width(variable);
    column.measure = readstat_variable_get_measure(variable);
    column.alignment = readstat_variable_get_alignment(variable);
    for (int i = 0; i < readstat_variable_get_missing_ranges_count(variable); ++i) {
        column.missing.push_back(MissingRangeOf(variable, i));
    }
    table.columns.push_back(std::move(column));
}

int OnVariable(int /*index*/, readstat_variable_t* variable, const char* labelSet, void* context) {
    return Guarded(context, [&] { AddColumn(variable, labelSet, Of(context).dta, Of(context).table); });
}

void AddValue(int row, readstat_variable_t* variable, readstat_value_t value, StatTable& table) {
    const auto index = static_cast<std::size_t>(readstat_variable_get_index(variable));
    if (row < 0 || index >= table.columns.size()) {
        throw std::runtime_error("a value outside the table");
    }
    const auto r = static_cast<std::size_t>(row);
    while (table.rows.size() <= r) {
        table.rows.emplace_back(table.columns.size());
    }
    table.rows[r][index] = ValueOf(value);
}

int OnValue(int row, readstat_variable_t* variable, readstat_value_t value, void* context) {
    return Guarded(context, [&] { AddValue(row, variable, value, Of(context).table); });
}

StatLabelSet& LabelSetNamed(StatTable& table, const std::string& name, readstat_type_t type) {
    for (StatLabelSet& set : table.labelSets) {
        if (set.name == name) return set;
    }
    table.labelSets.push_back({name, type, {}, {}, {}});
    return table.labelSets.back();
}

void AddValueLabel(const char* setName, readstat_value_t value, const char* label, StatTable& table) {
    StatLabelSet& set = LabelSetNamed(table, TextOf(setName), readstat_value_type(value));
    if (readstat_value_type_class(value) == READSTAT_TYPE_CLASS_STRING) {
        set.textLabels.emplace_back(TextOf(readstat_string_value(value)), TextOf(label));
    } else if (readstat_value_is_tagged_missing(value) != 0) {
        set.taggedLabels.emplace_back(readstat_value_tag(value), TextOf(label));
    } else {
        set.numberLabels.emplace_back(readstat_double_value(value), TextOf(label));
    }
}

int OnValueLabel(const char* setName, readstat_value_t value, const char* label, void* context) {
    return Guarded(context, [&] { AddValueLabel(setName, value, label, Of(context).table); });
}

void OnError(const char* message, void* context) {
    if (message != nullptr && Of(context).error.empty()) {
        Of(context).error = message;
        while (!Of(context).error.empty() &&
               (Of(context).error.back() == '\n' || Of(context).error.back() == ' ')) {
            Of(context).error.pop_back();
        }
    }
}

readstat_error_t Parse(readstat_parser_t* parser, const std::string& path, DataFormat format, void* context) {
    switch (format) {
        case DataFormat::Sav:
        case DataFormat::Zsav:
            return readstat_parse_sav(parser, path.c_str(), context);
        case DataFormat::Por:
            return readstat_parse_por(parser, path.c_str(), context);
        case DataFormat::Dta:
            return readstat_parse_dta(parser, path.c_str(), context);
        case DataFormat::Sas7bdat:
            return readstat_parse_sas7bdat(parser, path.c_str(), context);
        case DataFormat::Xpt:
            return readstat_parse_xport(parser, path.c_str(), context);
        case DataFormat::Csv:
            break;
    }
    return READSTAT_ERROR_PARSE;
}

}  // namespace

StatTable ReadStatFile(const std::string& path, DataFormat format) {
    Reading reading;
    reading.dta = format == DataFormat::Dta;
    readstat_parser_t* parser = readstat_parser_init();
    readstat_set_metadata_handler(parser, OnMetadata);
    readstat_set_variable_handler(parser, OnVariable);
    readstat_set_value_handler(parser, OnValue);
    readstat_set_value_label_handler(parser, OnValueLabel);
    readstat_set_error_handler(parser, OnError);
    const readstat_error_t error = Parse(parser, path, format, &reading);
    readstat_parser_free(parser);
    if (error != READSTAT_OK) {
        std::string reason = readstat_error_message(error);
        if (!reading.error.empty()) {
            reason += " (" + reading.error + ")";
        }
        throw BatchInputError("cannot read as " + std::string(DataFormatTitle(format)) + " file: " + reason);
    }
    RowsRead read{reading.table.rows.size(), reading.statedRows, 0};
    for (const StatColumn& column : reading.table.columns) read.rowBytes += column.storageWidth;
    if (const auto problem = RowCountProblem(path, format, read)) {
        throw BatchInputError("cannot read as " + std::string(DataFormatTitle(format)) +
                              " file: " + *problem);
    }
    for (auto& row : reading.table.rows) {
        row.resize(reading.table.columns.size());
    }
    return std::move(reading.table);
}

}  // namespace varnel
