/*
 * Turns the worksheet's choices, scores and notes into a report. Compute checks the entries, saves
 * the score texts, scores the case and appends the report to the attached results window, which
 * then takes the worksheet's place until its returnToWorksheet signal shows this window again. A
 * failed check or save stops that chain before anything is scored. Choosing a scale resets the
 * score fields and sets captions, visible rows and present slots to match. attachResults must be
 * called before the first Compute.
 */
#include "ui/TemplateForm.hpp"

#include <variant>

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>

#include "norms/FieldCaptions.hpp"
#include "ui/DescriptionText.hpp"
#include "ui/MessageBox.hpp"
#include "ui/NotesMemo.hpp"
#include "ui/QtText.hpp"
#include "ui/RadioGroup.hpp"
#include "ui/TemplateResults.hpp"
#include "ui/WindowFrame.hpp"
#include "ui/WorksheetDataFile.hpp"

namespace varnel {

namespace {

constexpr QSize ClientSize{792, 573};
// Before the user picks a scale the third caption has a capital S.
constexpr const char* StartStressCaption = "Raw score on full-length DASS Stress Scale:";
// Counted in characters of the description, not in lines or pixels.
constexpr int DescriptionScrollLimit = 550;

}  // namespace

// The report is plain ASCII in fixed columns: a separator that is not one
// ASCII character falls back to a point.
char SystemDecimalSeparator() {
    // A comma passes unchanged, while the Arabic separator U+066B lies outside the printable ASCII
    // range and gives a point.
    const QString point = QLocale::system().decimalPoint();
    if (point.size() != 1 || point.front().unicode() < 0x20 || point.front().unicode() > 0x7e) return '.';
    return static_cast<char>(point.front().unicode());
}

// The separator is read once and kept constant, so checking the entries and writing the report use
// the same character for the whole session.
TfrmTemplate::TfrmTemplate(const QString& ProgramTitle, const QString& DataFileName)
    : QWidget(nullptr,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                  Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      ProgramTitle_(ProgramTitle),
      DataFileName_(DataFileName),
      decimalSeparator_(SystemDecimalSeparator()) {
    setObjectName(QStringLiteral("frmTemplate"));
    createControls();
    connectHandlers();
    FixSizeAndCentre(this, ClientSize);
    FormCreate();
}

void TfrmTemplate::attachResults(TfrmTemplateResults* results) {
    results_ = results;
    // This show() is not spontaneous, so it runs FormShow through showEvent.
    connect(results_, &TfrmTemplateResults::returnToWorksheet, this, &QWidget::show);
}

// Puts the form in its start state, with captions and present slots of the full DASS. The gender
// choice is disabled, as it is for every scale but the HADS.
void TfrmTemplate::FormCreate() {
    memoComments->clear();
    for (QLineEdit* field : txtInputs) field->clear();
    setWindowTitle(ProgramTitle_);
    DescripFld->setPlainText(DescriptionText(QLocale::system()));
    const auto captions = FieldCaptions(ScaleKind::DassFull);
    Labels[0]->setText(ToQString(captions[0]));
    Labels[1]->setText(ToQString(captions[1]));
    Labels[2]->setText(QLatin1String(StartStressCaption));
    RadioGroup2->setEnabled(false);
    Present_ = PresentSlots(ScaleKind::DassFull);
}

void TfrmTemplate::DescripFldChange() {
    // A text of 550 characters still has no scroll bar; one of 551 has.
    const bool scrolls = DescripFld->toPlainText().size() > DescriptionScrollLimit;
    DescripFld->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void TfrmTemplate::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous()) FormShow();
}

void TfrmTemplate::FormShow() {
    // An empty first score puts the focus there. Otherwise the entries are still in place, as
    // after returning from the results, and the window only comes to the front.
    if (txtInputs[0]->text().isEmpty()) {
        txtInputs[0]->setFocus();
        return;
    }
    raise();
    activateWindow();
}

void TfrmTemplate::closeEvent(QCloseEvent* event) {
    // The close box ends the program without a question.
    event->accept();
    QCoreApplication::quit();
}

void TfrmTemplate::ExitBtnClick() {
    ExitAfterConfirmation(this);
}

ScaleKind TfrmTemplate::selectedScale() const {
    // The index is cast directly, so the radio items must stand in the order of the ScaleKind
    // values. The same holds for the gender and interval method casts below.
    return static_cast<ScaleKind>(RadioGroup1->itemIndex());
}

// Male loads the male norms; no choice, like Female, the female ones.
PatientGender TfrmTemplate::selectedGender() const {
    return RadioGroup2->itemIndex() == 1 ? PatientGender::Male : PatientGender::Female;
}

// The old scores belong to another scale and are cleared. Notes and the other options stay.
void TfrmTemplate::RadioGroup1Click() {
    const ScaleKind scale = selectedScale();
    for (QLineEdit* field : txtInputs) field->clear();
    const bool thirdRow = scale == ScaleKind::DassFull || scale == ScaleKind::Dass21;
    Labels[2]->setVisible(thirdRow);
    txtInputs[2]->setVisible(thirdRow);
    Present_ = PresentSlots(scale);
    const auto captions = FieldCaptions(scale);
    // An empty caption leaves the label's text as it was.
    for (int row = 0; row < 3; ++row)
        if (!captions[row].empty()) Labels[row]->setText(ToQString(captions[row]));
    const bool genderMatters = scale == ScaleKind::Hads;
    // Disabling the group does not clear its choice, so selectedGender can still return it;
    // worksheetEntries passes the enabled state along with the gender.
    RadioGroup2->setEnabled(genderMatters);
    // When the gender matters, the focus is not moved to the scores, as that choice may still have
    // to be made.
    if (!genderMatters) txtInputs[0]->setFocus();
}

void TfrmTemplate::btnclearDataClick() {
    for (QLineEdit* field : txtInputs) field->clear();
    memoComments->clear();
    // A file that cannot be deleted stays, without a message.
    QFile::remove(DataFilePath(DataFileName_));
    txtInputs[0]->setFocus();
}

// Writes the three score texts as typed; the notes are not saved. On failure it tells the user
// itself, so the caller only has to stop.
bool TfrmTemplate::SaveCurrentData() {
    const QByteArray content =
        DataFileContent({txtInputs[0]->text(), txtInputs[1]->text(), txtInputs[2]->text()});
    const QString error = WriteDataFile(DataFilePath(DataFileName_), content);
    if (error.isEmpty()) return true;
    MessageBox::error(this, QStringLiteral("Error"), error);
    return false;
}

WorksheetEntries TfrmTemplate::worksheetEntries() const {
    WorksheetEntries entries;
    entries.scale = selectedScale();
    entries.genderSelectorEnabled = RadioGroup2->isEnabled();
    // The index is negative without a choice, and the gender then keeps its default here, whereas
    // selectedGender falls back to Female.
    if (RadioGroup2->itemIndex() >= 0) entries.gender = static_cast<PatientGender>(RadioGroup2->itemIndex());
    for (int row = 0; row < 3; ++row) {
        entries.fieldTexts[row] = ToStdString(txtInputs[row]->text());
        entries.fieldCaptions[row] = ToStdString(Labels[row]->text());
    }
    return entries;
}

ReportInput TfrmTemplate::reportInput(const CaseResults& results) const {
    ReportInput input;
    input.scale = selectedScale();
    input.gender = selectedGender();
    input.listSummary = RadioGroup3->itemIndex() == 0;
    input.notesCaption = ToStdString(lblComments->text());
    for (const QString& line : memoComments->shownLines()) input.notesLines.push_back(ToStdString(line));
    input.results = results;
    return input;
}

void TfrmTemplate::showUserMessage(const UserMessage& message) {
    const QString title = ToQString(message.title);
    const QString text = ToQString(message.text);
    if (message.kind == UserMessage::Kind::Information)
        MessageBox::information(this, title, text);
    else
        MessageBox::warning(this, title, text);
    // A negative focusField means that no field is to blame, and the focus stays where it is.
    // Other values index txtInputs, so they must be 0 to 2.
    if (message.focusField >= 0) txtInputs[message.focusField]->setFocus();
}

void TfrmTemplate::cmdComputeClick() {
    const auto checked = CheckWorksheetEntries(worksheetEntries(), decimalSeparator_);
    // The result holds either a message or the checked entries. Returning here guarantees that
    // std::get below finds the entries.
    if (const auto* message = std::get_if<UserMessage>(&checked)) {
        showUserMessage(*message);
        return;
    }
    // Saving comes before scoring, so no report appears for scores that could not be written.
    if (!SaveCurrentData()) return;
    const CaseResults results =
        ScoreCase(selectedScale(), selectedGender(), std::get<CheckedEntries>(checked),
                  static_cast<IntervalMethod>(freq_vs_bayes->itemIndex()),
                  IntervalLevelFromIndex(Interval_reqd->itemIndex()));
    const ReportInput report = reportInput(results);
    // Shown before the worksheet is hidden, so one of the two windows is on screen throughout.
    results_->show();
    hide();
    results_->setWindowTitle(QStringLiteral("Results viewer: ") + ProgramTitle_);
    // isTextEmpty is asked before the lines are added, so it tells the report writer whether this
    // is the first report in the field.
    results_->appendLines(WriteResultsReport(report, results_->isTextEmpty(), decimalSeparator_));
}

}  // namespace varnel
