// The norms file: a scale of the user's own (its subscales, texts and
// normative frequency tables) as JSON, and the built-in scales written out in
// the same form. README.md ("Norms files") and data/varnel-norms.schema.json
// describe the format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "norms/ScaleCatalogue.hpp"

namespace varnel {

// The "format" member of every norms file this program reads and writes.
inline constexpr std::string_view NormsFileFormat = "varnel-norms 1";

// Raw scores of a subscale lie within 0 to this; a composite sums them.
inline constexpr std::int32_t HighestNormsRawScore = 1000;
// The largest normative group a file may hold: its counts, and the sums of
// all of them, stay well inside 32-bit integers.
inline constexpr std::int64_t LargestNormsSample = 10'000'000;
// The largest norms file read, in bytes: a file of all five built-in scales'
// norms is a few kilobytes, and any real scale's far below this. A larger
// file (or a device that never ends) is refused before it is parsed.
inline constexpr std::size_t LargestNormsFile = std::size_t{64} << 20;
// The format's deepest nesting of objects and lists (a group's counts:
// {"groups": [{"counts": {"key": [...]}}]}); deeper text is refused before
// it is parsed.
inline constexpr int DeepestNormsNesting = 5;
// The report's width (its separator line): summary lines, notes and the
// citation must fit in it.
inline constexpr std::size_t ReportLineWidth = 101;

// A file that is not a norms file this program can use. what() is one line:
// "FILE: /json/pointer: reason", or "FILE: line L, column C: not JSON: ..."
// for text that is not JSON.
class NormsFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The scale a norms file describes, with every text the file leaves out
// generated as the built-in scales word it. `fileName` only names the file in
// messages. Throws NormsFileError at the first problem found, a text longer
// than LargestNormsFile or nested deeper than DeepestNormsNesting among them.
// A front end reads at most LargestNormsFile + 1 bytes of a file and hands
// them over as they are: the reader itself checks that they are UTF-8.
ScaleDescription ReadNormsFile(std::string_view text, const std::string& fileName);

// The scale as a norms file: 2-space indented JSON ending in a newline, every
// text written as it stands, so that reading it back gives the same scale
// (less `builtIn`).
std::string WriteNormsFile(const ScaleDescription& scale);

}  // namespace varnel
