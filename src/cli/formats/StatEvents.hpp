// The events by which the process that reads a statistical file with
// ReadStat hands what it reads to the one that builds the table.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "cli/formats/DataFormat.hpp"

namespace varnel {

enum Event : std::uint8_t {
    MetadataEvent = 'M',
    VariableEvent = 'V',
    ValueEvent = 'D',  // a value with its row and column
    // A value of the column after the last value's, in its row; and of the
    // first column of the row after it. Most values come so, in order.
    NextValueEvent = 'd',
    NextRowValueEvent = 'r',
    ValueLabelEvent = 'L',
    NoteEvent = 'N',
    EndEvent = 'E',
};

enum ValueKind : std::uint8_t { TextValue, NumberValue, TaggedValue };
// A .dta's release (114, 117, 118 ...); 0 when the file is no .dta.
int DtaRelease(const std::string& path);

// Reads the file with ReadStat and sends every event of it to fd, then an
// EndEvent with ReadStat's answer and first message; ends the process. Its
// CPU time is limited, so that a file that sends the library into an
// endless loop ends it too.
// savCaseCount: the 4 bytes to read in place of an uncompressed .sav's
// unknown row count (-1), which the library would take for no rows.
[[noreturn]] void SendStatFileEvents(const std::string& path, DataFormat format, int fd,
                                     const std::optional<std::array<char, 4>>& savCaseCount);

}  // namespace varnel
