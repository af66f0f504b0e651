// `varnel-score norms build`: a study's raw scores counted into a norms file,
// a CSV study as it streams (memory stays flat however many rows it has), a
// statistical package's file read whole as batch reads it.
#pragma once

#include <istream>
#include <ostream>
#include <string>

#include "cli/batch/StudyInput.hpp"
#include "study/NormsSampleCounter.hpp"

namespace varnel {

// A study or an option the norms cannot be built from: the user's to mend.
// what() is the line to print, the study named where it is at fault.
class NormsBuildError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws NormsBuildError for arguments the norms cannot be built with
// (before the study is opened).
void CheckNormsBuildArguments(const NormsBuildArguments& arguments);

// Counts every row of the study and writes nothing. Throws NormsBuildError
// for a study that cannot be read or counted (naming the row and column of a
// cell at fault), and NormsFileError when the file built does not read back.
// `outputName` names the file in that message.
BuiltNorms CountStudy(const StudySource& source, const NormsBuildArguments& arguments, std::istream& in,
                      std::ostream& err, const std::string& outputName);

}  // namespace varnel
