/*
 * Takes one case from the form through the computation to the results window. Compute gathers the
 * fields and selectors into plain structs, then either shows the message that comes back or
 * records the entries, swaps the windows and passes the report on. Choosing a scale changes the
 * score rows, the gender selector and the present flags together. attachResults has to come before
 * the first Compute, as gathering the options already reads the results window.
 */
#include "ui/WorksheetWindow.hpp"

#include <variant>

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>

#include "norms/ScaleCatalogue.hpp"
#include "ui/DescriptionText.hpp"
#include "ui/MessageBox.hpp"
#include "ui/NotesMemo.hpp"
#include "ui/QtText.hpp"
#include "ui/RadioGroup.hpp"
#include "ui/ResultsWindow.hpp"
#include "ui/WindowAccessibility.hpp"
#include "ui/WindowFrame.hpp"
#include "ui/WorksheetDataFile.hpp"

namespace varnel {

namespace {

// Counted in characters of plain text: 550 still show no scroll bar, 551 do.
constexpr int DescriptionScrollLimit = 550;

// What loading the scale's norms sets in their present flags.
std::array<bool, SlotCount> PresentSlots(ScaleKind scale) {
    std::array<bool, SlotCount> present{};
    for (const SubscaleSlot slot : AllSlots)
        present[SlotIndex(slot)] = DescribeScale(scale).slot(slot).present;
    return present;
}

}  // namespace

// The report is plain ASCII in fixed columns: a separator that is not one
// ASCII character falls back to a point.
char SystemDecimalSeparator() {
    const QString point = QLocale::system().decimalPoint();
    // The size is tested first, as front() needs a non-empty text. A comma (0x2c) is kept, while
    // the Arabic separator (U+066B) lies above 0x7e and gives a point.
    if (point.size() != 1 || point.front().unicode() < 0x20 || point.front().unicode() > 0x7e) return '.';
    return static_cast<char>(point.front().unicode());
}

WorksheetWindow::WorksheetWindow(const QString& programTitle, const QString& dataFileName)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_programTitle(programTitle),
      m_dataFileName(dataFileName),
      m_decimalSeparator(SystemDecimalSeparator()) {
    InstallWindowAccessibility();
    setObjectName(QStringLiteral("frmTemplate"));
    createControls();
    connectHandlers();
    FitOnScreen(this, m_design.scaled(ClientSize));
    resetToStartState();
}

void WorksheetWindow::attachResults(ResultsWindow* results) {
    m_results = results;
    // Brings this window back after onComputeClicked has hidden it.
    connect(m_results, &ResultsWindow::returnToWorksheet, this, &QWidget::show);
}

void WorksheetWindow::resetToStartState() {
    m_notes->clear();
    for (QLineEdit* field : m_scoreFields) field->clear();
    setWindowTitle(m_programTitle);
    m_description->setPlainText(DescriptionText(QLocale::system()));
    const auto captions = StartFieldCaptions();
    for (std::size_t row = 0; row < captions.size(); ++row)
        m_scoreCaptions[row]->setText(ToQString(captions[row]));
    m_genderSelector->setEnabled(false);
    // Set directly, together with the disabled gender selector, because onScaleChosen has not run
    // at this point.
    m_presentSlots = PresentSlots(ScaleKind::DassFull);
}

void WorksheetWindow::onDescriptionChanged() {
    const bool scrolls = m_description->toPlainText().size() > DescriptionScrollLimit;
    m_description->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void WorksheetWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous()) onShown();
}

void WorksheetWindow::onShown() {
    // An empty first field marks a worksheet still to be filled in, so typing can start there.
    // With a score in it the focus stays where it was and the window just comes to the front.
    if (m_scoreFields[0]->text().isEmpty()) {
        m_scoreFields[0]->setFocus();
        return;
    }
    raise();
    activateWindow();
}

void WorksheetWindow::closeEvent(QCloseEvent* event) {
    // The close box ends the program without a question.
    event->accept();
    QCoreApplication::quit();
}

void WorksheetWindow::onExitClicked() {
    ExitAfterConfirmation(this);
}

ScaleKind WorksheetWindow::selectedScale() const {
    // The index is cast straight to the enum, so the selector's items must stand in the order of
    // ScaleKind and one must be chosen.
    return static_cast<ScaleKind>(m_scaleSelector->itemIndex());
}

void WorksheetWindow::onScaleChosen() {
    const ScaleDescription& scale = DescribeScale(selectedScale());
    // Scores typed for the previous scale would otherwise stand under the new scale's captions.
    for (QLineEdit* field : m_scoreFields) field->clear();
    // A field the scale does not use is hidden and keeps its caption.
    for (std::size_t row = 0; row < m_scoreFields.size(); ++row) {
        // With a fieldCount of 2, rows 0 and 1 are shown and row 2 is hidden. The hidden field was
        // emptied above, so it adds no stale score to the entries or the data file.
        const bool used = static_cast<int>(row) < scale.fieldCount;
        m_scoreCaptions[row]->setVisible(used);
        m_scoreFields[row]->setVisible(used);
        if (used) m_scoreCaptions[row]->setText(ToQString(scale.subscales[row].caption));
    }
    m_presentSlots = PresentSlots(selectedScale());
    m_genderSelector->setEnabled(scale.groupSelectsNorms());
    // Where the group does select the norms, the focus is left alone so that the group can be
    // chosen first.
    if (!scale.groupSelectsNorms()) m_scoreFields[0]->setFocus();
}

// Prefers the path last written to the one DataFilePath would give now, since that choice depends
// on whether the program's folder is read-only. Before any successful write, a file left by an
// earlier run is the one removed. The scale and option choices stay.
void WorksheetWindow::onClearDataClicked() {
    for (QLineEdit* field : m_scoreFields) field->clear();
    m_notes->clear();
    // A file that cannot be deleted stays, without a message.
    QFile::remove(m_writtenDataFile.isEmpty() ? DataFilePath(m_dataFileName) : m_writtenDataFile);
    m_scoreFields[0]->setFocus();
}

QString WorksheetWindow::saveCurrentData() {
    const QByteArray content =
        DataFileContent({m_scoreFields[0]->text(), m_scoreFields[1]->text(), m_scoreFields[2]->text()});
    const QString path = DataFilePath(m_dataFileName);
    const QString error = WriteDataFile(path, content);
    // Kept on success only, so that Clear goes for a file that was really written.
    if (error.isEmpty()) m_writtenDataFile = path;
    return error;
}

// The data file only records the last entries and is never read back, so a
// failed record loses nothing typed: the results show all the same, and the
// user hears of it once, not at every computation.
void WorksheetWindow::reportDataFileFailure(const QString& error) {
    if (error.isEmpty() || m_dataFileFailureReported) return;
    m_dataFileFailureReported = true;
    MessageBox::warning(
        m_results, QStringLiteral("Warning"),
        error + QStringLiteral(" The results are shown as usual; this is not said again until the "
                               "program is started anew."));
}

WorksheetEntries WorksheetWindow::worksheetEntries() const {
    WorksheetEntries entries;
    entries.scale = BuiltInScale(selectedScale());
    // The gender selector's items are the HADS's groups, in order.
    entries.groupSelectorEnabled = m_genderSelector->isEnabled();
    // With no item chosen the index is -1, which would turn into a huge number as std::size_t;
    // entries.group then keeps its initial value.
    if (m_genderSelector->itemIndex() >= 0)
        entries.group = static_cast<std::size_t>(m_genderSelector->itemIndex());
    for (int row = 0; row < 3; ++row) {
        entries.fieldTexts[row] = ToStdString(m_scoreFields[row]->text());
        entries.fieldCaptions[row] = ToStdString(m_scoreCaptions[row]->text());
    }
    return entries;
}

ComputeOptions WorksheetWindow::computeOptions() const {
    ComputeOptions options;
    // Another direct cast: the method items must stand in the order of IntervalMethod.
    options.method = static_cast<IntervalMethod>(m_methodSelector->itemIndex());
    options.intervalLevel = IntervalLevelFromIndex(m_levelSelector->itemIndex());
    // Item 0 asks for the summary; any other index, -1 included, does not.
    options.listSummary = m_summarySelector->itemIndex() == 0;
    options.notesCaption = ToStdString(m_notesCaption->text());
    for (const QString& line : m_notes->shownLines()) options.notesLines.push_back(ToStdString(line));
    // Asked before the new report is appended, so it tells whether that report will be the first
    // text in the field.
    options.resultsTextEmpty = m_results->isTextEmpty();
    // Read once at construction, so a change of the regional settings takes effect at the next
    // start.
    options.decimalSeparator = m_decimalSeparator;
    return options;
}

void WorksheetWindow::showUserMessage(const UserMessage& message) {
    const QString title = ToQString(message.title);
    const QString text = ToQString(message.text);
    if (message.kind == UserMessage::Kind::Information)
        MessageBox::information(this, title, text);
    else
        MessageBox::warning(this, title, text);
    // A negative focusField names no field and leaves the focus alone.
    if (message.focusField >= 0) m_scoreFields[message.focusField]->setFocus();
}

void WorksheetWindow::onComputeClicked() {
    const auto computed = Compute(worksheetEntries(), computeOptions());
    // Returning here rules the message out, which the std::get further down relies on; it would
    // throw otherwise.
    if (const auto* message = std::get_if<UserMessage>(&computed)) {
        showUserMessage(*message);
        return;
    }
    // Only entries that passed their checks are recorded.
    const QString dataFileError = saveCurrentData();
    const ComputedCase& result = std::get<ComputedCase>(computed);
    // Shown before this window hides, so that one of the two is on the screen throughout.
    m_results->show();
    hide();
    m_results->setWindowTitle(QStringLiteral("Results viewer: ") + m_programTitle);
    m_results->appendLines(result.reportLines);
    m_results->addCase(result.scored);
    // Comes last because the warning says that the results are shown and has the results window as
    // its parent.
    reportDataFileFailure(dataFileError);
}

}  // namespace varnel
