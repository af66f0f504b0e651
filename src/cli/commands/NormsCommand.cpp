#include "cli/commands/NormsCommand.hpp"

#include <memory>

#include "cli/files/FileError.hpp"
#include "cli/files/WholeFiles.hpp"
#include "norms/NormsFile.hpp"
#include "study/MessageText.hpp"

namespace varnel {

namespace {

constexpr int UnusableInputExit = 2;
constexpr int InternalErrorExit = 3;
constexpr std::string_view StandardStream = "-";

// A file that appears complete or not at all, or standard output.
void WriteOutput(const std::optional<std::string>& output, const std::string& text, std::ostream& out) {
    if (output && *output != StandardStream) {
        WriteFileAtomically(*output, text);
    } else {
        out << text << std::flush;
    }
}

// Returns the exit code so that a caller can report and leave in one statement.
int Refuse(std::ostream& err, const std::string& message) {
    err << "varnel-score: " << PrintableText(message) << '\n';
    return UnusableInputExit;
}

}  // namespace

SharedScale ReadNormsScale(const std::string& path) {
    // One byte past the largest file is enough for the reader to refuse it.
    return std::make_shared<const ScaleDescription>(
        ReadNormsFile(ReadWholeFile(path, LargestNormsFile + 1), path));
}

int RunNormsExport(const NormsExportOptions& options, std::ostream& out, std::ostream& err) {
    try {
        WriteOutput(options.output, WriteNormsFile(*options.scale), out);
    } catch (const FileError& error) {
        return Refuse(err, error.what());
    }
    return 0;
}

int RunNormsBuild(const NormsBuildOptions& options, std::istream& in, std::ostream& out, std::ostream& err) {
    BuiltNorms built;
    try {
        CheckNormsBuildArguments(options.arguments);
        // What was built must read as any user's file does; if not, the fault is ours.
        built =
            CountStudy(options.study, options.arguments, in, err, options.output.value_or("standard output"));
    } catch (const NormsBuildError& refused) {
        return Refuse(err, refused.what());
    } catch (const NormsFileError& fault) {
        err << "varnel-score: the norms built do not read back: " << PrintableText(fault.what()) << '\n';
        return InternalErrorExit;
    }
    try {
        WriteOutput(options.output, built.text, out);
    } catch (const FileError& error) {
        return Refuse(err, error.what());
    }
    if (!options.study.quiet) err << "varnel-score: " << NormsBuildCountLine(built) << '\n';
    return 0;
}

}  // namespace varnel
