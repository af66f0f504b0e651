// `varnel-score norms export` and `norms build`: scales as norms files, and
// reading a norms file for the commands that take `--norms`.
#pragma once

#include <istream>
#include <optional>
#include <ostream>
#include <string>

#include "cli/batch/StudyInput.hpp"
#include "cli/commands/NormsBuild.hpp"
#include "norms/ScaleCatalogue.hpp"

namespace varnel {

// The scale a norms file describes. Throws FileError when the file cannot
// be read and NormsFileError (one line naming the file and the place) when
// it is no norms file this program can use.
SharedScale ReadNormsScale(const std::string& path);

struct NormsExportOptions {
    SharedScale scale = BuiltInScale(ScaleKind::DassFull);
    std::optional<std::string> output;  // standard output when empty or "-"
};

// Writes the scale as a norms file and returns 0; 2 with a message on err
// when the output file cannot be written (it is then left as it was).
int RunNormsExport(const NormsExportOptions& options, std::ostream& out, std::ostream& err);

struct NormsBuildOptions {
    StudySource study;
    NormsBuildArguments arguments;
    std::optional<std::string> output;  // standard output when empty or "-"
};

// Counts the study into a norms file and returns 0, with a line on err
// (unless quiet) telling how many rows were counted and left out; 2 with a
// one-line message and no output for an unusable study or option; 3 when
// the file built does not read back, a fault of the tool.
int RunNormsBuild(const NormsBuildOptions& options, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace varnel
