/*
 * Holds the worksheet's fixed texts and joins the description from them. The usage text stops in
 * the middle of a sentence, which WorksheetDescription completes with the build date and time, so
 * the two have to be changed together.
 */
#include "scoring/WorksheetTexts.hpp"

#include "scoring/Citation.hpp"

namespace varnel {

namespace {

// The adjacent literals join into one string without line breaks, so a blank between words must
// stand inside a literal, here mostly at its end. The last literal leaves a parenthesis open and
// ends in a blank, ready for the date.
constexpr std::string_view UsageText =
    "Select the mood scale you wish to score by clicking on the appropriate radio button.  If the "
    "normative data have been  collated separately for males and females, a set of radio buttons "
    "will be activated to allow you to enter the patient's gender.  Thereafter enter the patient's "
    "raw scores.   if the patient did not complete all of the scales then simply leave the relevant "
    "data fields blank. Thereafter, click on the \"Compute\" button.  A results form will appear that "
    "reports the percentile rank (PR) of the patient's raw scores; the PR tells you the percentage "
    "of the general population that would be expected to obtain a lower score than the patient.  So, "
    "for example, if the individual's score on a scale is reported to be at the 93rd percentile "
    "(PR=93), then 93% of the general population would be expected to obtain a lower score.  "
    "Although the samples used to obtain the percentle norms are large, there is still some "
    "uncertainty over the true percentile rank corresponding to a given raw score.  95% two-sided "
    "interval estimates are provided which quantify this uncertainty.  The default of 95% interval "
    "estimates can be overridden by the user: Note that the 90% two-sided interval estimate can "
    "serve as 95% one-sided estimates (see paper for details).    Note also that the Bayesian method "
    "of obtaining these interval estimates is the default option; this can be overridden by "
    "selecting the alternative frequentist method (the Bayesian and frequentist intervals are "
    "similar to each other in any case) The results can be viewed on screen, printed, or saved as a "
    "text file.  Finally, a set of radio buttons allows  the user to record summary details of the "
    "sample used to generate the percentile norms.  If you wish this information to appear in the "
    "output, select the \"List\" option (the default is not to reproduce this information).  (Current "
    "version of program compiled on ";

}  // namespace

// The header's extern declaration gives this constant external linkage; a const at namespace scope
// would otherwise be local to its source file. The view refers to a string literal, which lives as
// long as the program.
const std::string_view ProgramTitle =
    "Varnel_PRs.exe: Conversion of raw scores to percentile ranks (with 95% interval estimates) for mood "
    "scales";

// Appends the pieces in reading order: citation, two blanks, usage text, date, time. For a date D
// and a time T the text ends "compiled on D at T).". Both are inserted unchanged, so the caller
// settles their format.
std::string WorksheetDescription(std::string_view builtDate, std::string_view builtTime) {
    std::string text(DescriptionCitation);
    text += "  ";
    text += UsageText;
    text += builtDate;
    text += " at ";
    text += builtTime;
    // Closes the parenthesis that UsageText opens.
    text += ").";
    return text;
}

}  // namespace varnel
