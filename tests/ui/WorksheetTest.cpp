// The worksheet driven as a user drives it: typing, choosing a scale, the
// Compute command, the data file and the notes field.
#include <cerrno>
#include <cstring>
#include <memory>

#include <QAccessible>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "WindowTestSupport.hpp"
#include "norms/ScaleCatalogue.hpp"
#include "scoring/Citation.hpp"
#include "scoring/ComputeRun.hpp"
#include "scoring/ResultsReport.hpp"
#include "ui/DescriptionText.hpp"
#include "ui/FileDialog.hpp"
#include "ui/NotesMemo.hpp"
#include "ui/RadioGroup.hpp"
#include "ui/ResultsWindow.hpp"
#include "ui/WorksheetWindow.hpp"

using namespace varnel;
using varnel::testing::AddEnterKeyRows;
using varnel::testing::AnswerDialogsInAdvance;
using varnel::testing::Control;
using varnel::testing::FileBytes;
using varnel::testing::ShownTexts;
using varnel::testing::VerifyEnterPressesFocusedButton;

namespace {

// The worksheet gets this as its window title, and the results window is expected to repeat it
// after "Results viewer: ".
const QString Title = QStringLiteral("Worksheet test title");
// A bare file name. The worksheet chooses the folder, and DataPath says which one the tests
// expect.
const QString DataName = QStringLiteral("varnel_worksheet_test.txt");
// The warning for a refused key. Compute words the same complaint differently: it puts the caption
// and the entered text between the two lines.
const QString NumericOnly = QStringLiteral("INPUT ERROR\n\nEnter numeric data only.");
const QString SixAtMost = QStringLiteral("Maximum length of input is 6 characters.");

// The worksheet is given only a name, while the tests look beside the test program. If the
// worksheet wrote anywhere else, the checks that the file exists or is gone would look in the
// wrong place.
QString DataPath(const QString& name = DataName) {
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + name;
}

// Puts a newline between lines but none after the last, which is how toPlainText gives back a
// text. A second report therefore needs its own newline in front when the two are compared.
QString Joined(const std::vector<std::string>& lines) {
    QStringList texts;
    for (const std::string& line : lines) texts.append(QString::fromStdString(line));
    return texts.join(QLatin1Char('\n'));
}

}  // namespace

// What the program's event loop returns when the test, not the program, ends it.
constexpr int StoppedByTest = 7;

// Each test, and each data row, runs on a new pair of windows made by init and torn down by
// cleanup. Controls are found by object name and mostly worked with real clicks and keys, so the
// windows' own handlers run. Outside the windows, three things are shared by the tests: the record
// kept by MessageBox, which init resets, the data file, which is removed before and after, and the
// clipboard, which a test sets just before it needs it.
class WorksheetTest : public QObject {
    Q_OBJECT

    std::unique_ptr<WorksheetWindow> m_form;
    // The worksheet gets a plain pointer to this window through attachResults, while the test
    // stays the owner of both.
    std::unique_ptr<ResultsWindow> m_results;

    // Rows count from 0 and object names from 1, so row 2 is txtInput3. A name that is not found
    // ends the whole run through qFatal, so callers need no null check.
    QLineEdit* field(int row) const {
        return Control<QLineEdit>(m_form.get(), QStringLiteral("txtInput%1").arg(row + 1).toLatin1());
    }
    QLabel* label(int row) const {
        return Control<QLabel>(m_form.get(), QStringLiteral("Label%1").arg(row + 1).toLatin1());
    }
    // The search goes down through nested children, so selectors inside Panel1 are found from the
    // window itself.
    RadioGroup* group(const char* name) const { return Control<RadioGroup>(m_form.get(), name); }
    QPushButton* button(const char* name) const { return Control<QPushButton>(m_form.get(), name); }
    NotesMemo* notes() const { return Control<NotesMemo>(m_form.get(), "memoComments"); }
    // This one is searched for in the results window, not in the worksheet like the helpers above.
    QPlainTextEdit* memoResults() const { return Control<QPlainTextEdit>(m_results.get(), "memoResults"); }

    // A real click rather than a set index, so that the focus moves and the fields change as they
    // do for a user. A disabled selector ignores the click: the gender can be chosen only once the
    // HADS is.
    void chooseItem(const char* groupName, int index) {
        QTest::mouseClick(group(groupName)->item(index), Qt::LeftButton);
    }
    // The index is the item's place in the selector: 0 DASS full-length, 1 DASS-21, 2 HADS, 3
    // PANAS, 4 sAD. The report test casts the same number to ScaleKind, so the two orders have to
    // agree.
    void chooseScale(int scale) { chooseItem("RadioGroup1", scale); }
    // Sets the text without key presses, so the key rules do not see it and a test can enter what
    // typing would refuse. Rows missing from the list are emptied: an empty list clears all three.
    void setFields(const QStringList& texts) {
        for (int row = 0; row < 3; ++row) field(row)->setText(texts.value(row));
    }
    void compute() { QTest::mouseClick(button("cmdCompute"), Qt::LeftButton); }

    // What the report writer gives for the worksheet's current choices.
    QString expectedReport(ScaleKind scale, int gender, const QStringList& texts, int method, int level,
                           const QStringList& notesLines, bool textEmpty) const {
        // The expected text comes from the same scoring and report code that the program uses. The
        // comparison therefore shows that the window hands over the right choices; it does not
        // check the scores themselves.
        CheckedEntries checked;
        for (int row = 0; row < 3; ++row) {
            checked.entered[row] = !texts.value(row).isEmpty();
            checked.values[row] = texts.value(row).toDouble();
        }
        ReportInput input;
        input.scale = BuiltInScale(scale);
        // Index 1 of the gender selector is Male. It counts only for a scale whose norms depend on
        // the group; Female, no choice (-1) and other scales all give group 0.
        input.group = gender == 1 && input.scale->groupSelectsNorms() ? GenderGroup(PatientGender::Male) : 0;
        for (const QString& line : notesLines) input.notesLines.push_back(line.toStdString());
        // The method index is cast as it stands, so the enumerators must keep the order of the
        // items in freq_vs_bayes. The level goes through a function instead.
        input.results = ScoreCase(*input.scale, input.group, checked, static_cast<IntervalMethod>(method),
                                  IntervalLevelFromIndex(level));
        // textEmpty tells the writer whether the results text was still empty. When it was not,
        // the report opens with a dividing line. The decimal separator is the system's, so the
        // comparison holds under other locales too.
        return Joined(WriteResultsReport(input, textEmpty, SystemDecimalSeparator()));
    }

private slots:
    // Runs once, before the first window exists. Without it the first message would be a modal box
    // waiting for a user, and the run would hang there.
    void initTestCase() { AnswerDialogsInAdvance(); }

    // The old data file goes first, since some tests take its absence as proof that nothing was
    // written.
    void init() {
        MessageBox::reset();
        QFile::remove(DataPath());
        m_form = std::make_unique<WorksheetWindow>(Title, DataName);
        m_results = std::make_unique<ResultsWindow>();
        m_form->attachResults(m_results.get());
        m_form->show();
        // Qt reports no focus widget while none of the program's windows is active, so the focus
        // checks need this wait.
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    }

    // Runs after a failed test as well, so a file left behind cannot reach the next one. The
    // results window goes before the worksheet, whose destructor therefore runs with the attached
    // window already gone.
    void cleanup() {
        m_results.reset();
        m_form.reset();
        QFile::remove(DataPath());
    }

    void startsOnTheFullLengthDass() {
        QCOMPARE(m_form->windowTitle(), Title);
        QCOMPARE(m_form->size(), QSize(792, 573));
        // Equal minimum and maximum sizes are what make the window one of fixed size.
        QCOMPARE(m_form->minimumSize(), m_form->maximumSize());
        QVERIFY(m_form->windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(m_form->windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(!(m_form->windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(group("RadioGroup1")->itemIndex(), 0);
        QVERIFY(!group("RadioGroup2")->isEnabled());
        // -1 means that no item is chosen. The gender has no default, so Compute can tell that it
        // was never given.
        QCOMPARE(group("RadioGroup2")->itemIndex(), -1);
        for (int row = 0; row < 3; ++row) {
            QVERIFY(field(row)->text().isEmpty());
            QVERIFY(field(row)->isVisible());
        }
        // The caption at the start ends in "Scale:" with a capital. Coming back to this scale from
        // another one gives "scale:", which choosingAScaleSetsTheFields checks.
        QCOMPARE(label(2)->text(), QStringLiteral("Raw score on full-length DASS Stress Scale:"));
        QCOMPARE(QApplication::focusWidget(), field(0));
        QVERIFY(m_results->isHidden());
    }

    // Places are relative to the parent named in the row, so the same spot on the screen has other
    // numbers under another parent.
    void controlsStandInTheirPlaces_data() {
        using varnel::testing::AddControlRow;
        varnel::testing::AddControlColumns();
        const QString window = QStringLiteral("clientArea");
        const QString panel = QStringLiteral("Panel1");
        AddControlRow("DescripFld", window, {12, 7, 768, 94});
        AddControlRow("Panel3", window, {12, 106, 768, 33});
        AddControlRow("lblComments", "Panel3", {6, 8, 0, 0}, "User's Notes:");
        // The notes field lies over Panel3 but belongs to the client area. It grows to a height of
        // 70, from 110 down to 180, and as a child of Panel3, which is 33 high, it would be cut
        // off at the panel's edge.
        AddControlRow("memoComments", window, {112, 110, 666, 25});
        AddControlRow("Panel1", window, {12, 143, 768, 346});
        AddControlRow("RadioGroup1", panel, {8, 8, 161, 169}, "Select scale..");
        AddControlRow("Interval_reqd", panel, {184, 16, 369, 65}, "Interval estimate required...");
        AddControlRow("freq_vs_bayes", panel, {184, 96, 369, 81},
                      "Method to be used to obtain interval estimates...");
        AddControlRow("RadioGroup3", panel, {568, 8, 193, 73}, "Summary data on norms...");
        AddControlRow("RadioGroup2", panel, {568, 96, 193, 81}, "Patient's gender is...");
        // Height 0 leaves the label its own height. The three rows are 40 apart, and each field
        // starts 4 above its label.
        AddControlRow("Label1", panel, {137, 220, 495, 0},
                      "Raw score on the full-length DASS Depression scale:");
        AddControlRow("txtInput1", panel, {559, 216, 56, 24});
        AddControlRow("Label2", panel, {137, 260, 495, 0}, "Raw score on full-length DASS Anxiety scale:");
        AddControlRow("txtInput2", panel, {559, 256, 56, 24});
        AddControlRow("Label3", panel, {137, 300, 495, 0}, "Raw score on full-length DASS Stress Scale:");
        AddControlRow("txtInput3", panel, {559, 296, 56, 24});
        AddControlRow("pan1", window, {12, 500, 768, 49});
        // The buttons lie over pan1 in the same way, with the client area as their parent.
        AddControlRow("cmdCompute", window, {28, 506, 165, 37}, "Compute");
        // The space at the end belongs to the caption and is compared too.
        AddControlRow("btnclearData", window, {220, 506, 161, 37}, "Clear Data ");
        AddControlRow("ExitBtn", window, {603, 506, 161, 37}, "Exit");
    }
    void controlsStandInTheirPlaces() { varnel::testing::VerifyControlRow(m_form.get()); }

    // The order of the items matters as much as their words, since other tests, and the casts in
    // expectedReport, use the positions as numbers.
    void selectorsOfferTheirItems_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<int>("itemIndex");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("scale") << "RadioGroup1"
                               << QStringList{"DASS full-length", "DASS-21", "HADS", "PANAS", "sAD"} << 0
                               << true;
        QTest::newRow("level") << "Interval_reqd"
                               << QStringList{"95% two-sided",
                                              "90% two-sided (provides 95% one-sided intervals)"}
                               << 0 << true;
        QTest::newRow("method") << "freq_vs_bayes"
                                << QStringList{"Bayesian method", "Classical (frequentist) method",
                                               "Classical (frequentist) method: Mid-p variant"}
                                << 0 << true;
        QTest::newRow("listing") << "RadioGroup3" << QStringList{"List", "Suppress listing"} << 0 << true;
        QTest::newRow("gender") << "RadioGroup2" << QStringList{"Female", "Male"} << -1 << false;
    }
    void selectorsOfferTheirItems() {
        QFETCH(QString, name);
        QFETCH(QStringList, items);
        QFETCH(int, itemIndex);
        QFETCH(bool, enabled);
        RadioGroup* selector = group(name.toLatin1().constData());
        QStringList captions;
        // Stops at the first index without an item, so item must return null past the end. With no
        // fixed count here, a selector with one item too many fails as well.
        for (int i = 0; selector->item(i); ++i) captions.append(selector->item(i)->text());
        QCOMPARE(captions, items);
        QCOMPARE(selector->itemIndex(), itemIndex);
        QCOMPARE(selector->isEnabled(), enabled);
    }

    void tabGoesThroughTheWorksheetInReadingOrder() {
        // The gender selector is missing because it is disabled at the start, and the description
        // because Tab passes it by. The notes field at both ends shows that the round closes, and
        // that Tab leaves the notes rather than being typed into them.
        const QStringList expected{"memoComments", "RadioGroup1",  "Interval_reqd", "freq_vs_bayes",
                                   "RadioGroup3",  "txtInput1",    "txtInput2",     "txtInput3",
                                   "cmdCompute",   "btnclearData", "ExitBtn",       "memoComments"};
        notes()->setFocus();
        QStringList visited;
        for (int step = 0; step < expected.size(); ++step) {
            QWidget* focused = QApplication::focusWidget();
            // A radio button stands for its selector.
            visited.append(focused->objectName().isEmpty() ? focused->parentWidget()->objectName()
                                                           : focused->objectName());
            QTest::keyClick(focused, Qt::Key_Tab);
        }
        QCOMPARE(visited, expected);
        // Tab passes through three score fields on the way and must not count there as a key that
        // is refused.
        QVERIFY(MessageBox::shown().isEmpty());
    }

    void descriptionNamesTheBuildAndScrolls() {
        auto* description = Control<QPlainTextEdit>(m_form.get(), "DescripFld");
        const QString text = description->toPlainText();
        // Takes the length from the constant instead of looking for a closing zero byte, and reads
        // the bytes as UTF-8.
        const QString citation =
            QString::fromUtf8(DescriptionCitation.data(), qsizetype(DescriptionCitation.size()));
        QVERIFY(text.startsWith(citation + QStringLiteral("  Select the mood scale you wish")));
        const QDateTime built = BuildDateTime();
        QVERIFY(built.isValid());
        const QLocale locale = QLocale::system();
        // The expected date and time go through the program's own format functions with the system
        // locale, so the check does not depend on the machine's language.
        QVERIFY(text.endsWith(QStringLiteral("(Current version of program compiled on ") +
                              ShortDate(locale, built.date()) + QStringLiteral(" at ") +
                              LongTime(locale, built.time()) + QStringLiteral(").")));
        QCOMPARE(description->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QVERIFY(description->isReadOnly());
        // Not a tab stop, but a click gives it the focus so its text can be copied.
        QTest::mouseClick(description->viewport(), Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), description);
    }

    // The warnings column lists every message in order, and allSelected tells whether the whole
    // text is selected after the last key.
    void typingFollowsTheKeyRules_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("warnings");
        QTest::addColumn<bool>("allSelected");
        QTest::newRow("comma becomes a point") << 0 << "1,5"
                                               << "1.5" << QStringList{} << false;
        QTest::newRow("minus and point pass") << 2 << "-.5"
                                              << "-.5" << QStringList{} << false;
        QTest::newRow("letter refused") << 1 << "4a"
                                        << "4" << QStringList{NumericOnly} << false;
        // A refused key is dropped by itself: the 7 typed after the space still goes in.
        QTest::newRow("space refused") << 0 << " 7"
                                       << "7" << QStringList{NumericOnly} << false;
        // The seventh character is refused and the six already there become selected, so the next
        // key typed would replace them. Each field is tried, since each has to apply the limit.
        for (int row = 0; row < 3; ++row)
            QTest::addRow("seventh character, field %d", row + 1)
                << row << "1234567"
                << "123456" << QStringList{SixAtMost} << true;
    }
    void typingFollowsTheKeyRules() {
        QFETCH(int, row);
        QFETCH(QString, typed);
        QFETCH(QString, text);
        QFETCH(QStringList, warnings);
        QFETCH(bool, allSelected);
        QTest::keyClicks(field(row), typed);
        QCOMPARE(field(row)->text(), text);
        QCOMPARE(ShownTexts(), warnings);
        // Each warning comes with exactly one beep, and an accepted key with none.
        QCOMPARE(MessageBox::beepCount(), int(warnings.size()));
        for (const MessageBox::Shown& box : MessageBox::shown())
            QCOMPARE(box.title, QStringLiteral("Warning"));
        QCOMPARE(field(row)->selectedText(), allSelected ? text : QString());
    }

    void keysWithoutCharacterPassAndControlKeysAreRefused() {
        QLineEdit* first = field(0);
        // From 123, Left puts the cursor between 2 and 3, Delete takes the 3 and Backspace the 2,
        // which leaves 1. None of these keys may bring up the warning for non-numeric input.
        QTest::keyClicks(first, "123");
        QTest::keyClick(first, Qt::Key_Left);
        QTest::keyClick(first, Qt::Key_Delete);
        QTest::keyClick(first, Qt::Key_Backspace);
        QCOMPARE(first->text(), QStringLiteral("1"));
        QVERIFY(MessageBox::shown().isEmpty());

        // The clipboard holds digits on purpose: a paste that got through would give 199, so the
        // unchanged 1 shows that the key itself was refused, whatever the text.
        QGuiApplication::clipboard()->setText(QStringLiteral("99"));
        QTest::keyClick(first, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(first->text(), QStringLiteral("1"));
        QCOMPARE(ShownTexts(), QStringList{NumericOnly});
        QCOMPARE(MessageBox::beepCount(), 1);
    }

    // The from column has to differ from scale, because clicking the scale already chosen does
    // nothing. It also decides which caption a hidden third row still carries.
    void choosingAScaleSetsTheFields_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("scale");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<bool>("thirdRow");
        QTest::addColumn<QString>("present");
        QTest::addColumn<bool>("genderEnabled");
        // The HADS, PANAS and sAD have no third score, so their rows expect the third label to
        // keep its last caption while hidden. They all start from the DASS-21, hence its stress
        // caption.
        const QString dass21Stress = QStringLiteral("Raw score on the DASS-21 Stress scale:");
        QTest::newRow("DASS full-length")
            << 1 << 0
            << QStringList{"Raw score on the full-length DASS Depression scale:",
                           "Raw score on full-length DASS Anxiety scale:",
                           "Raw score on full-length DASS Stress scale:"}
            << true << "1111" << false;
        // Starts from the PANAS, which hides the third row, so this row also shows that the
        // DASS-21 brings it back.
        QTest::newRow("DASS-21 after PANAS")
            << 3 << 1
            << QStringList{"Raw score on the DASS-21 Depression scale:",
                           "Raw score on the DASS-21 Anxiety scale:", dass21Stress}
            << true << "1111" << false;
        QTest::newRow("HADS") << 1 << 2
                              << QStringList{"Raw score on the HADS Depression scale:",
                                             "Raw score on the HADS Anxiety scale:", dass21Stress}
                              << false << "1101" << true;
        QTest::newRow("PANAS") << 1 << 3
                               << QStringList{"Raw score on the PANAS Positive Affect scale:",
                                              "Raw score on the PANAS Negative Affect scale:", dass21Stress}
                               << false << "1100" << false;
        QTest::newRow("sAD") << 1 << 4
                             << QStringList{"Raw score on the sAD Depression scale:",
                                            "Raw score on the sAD Anxiety scale:", dass21Stress}
                             << false << "1101" << false;
    }
    void choosingAScaleSetsTheFields() {
        QFETCH(int, from);
        QFETCH(int, scale);
        QFETCH(QStringList, captions);
        QFETCH(bool, thirdRow);
        QFETCH(QString, present);
        QFETCH(bool, genderEnabled);
        chooseScale(from);
        // Fills all three fields, so that the change of scale has something to clear even in a row
        // it then hides.
        setFields({"1", "2", "3"});
        chooseScale(scale);

        for (int row = 0; row < 3; ++row) {
            QCOMPARE(label(row)->text(), captions[row]);
            QVERIFY(field(row)->text().isEmpty());
        }
        QCOMPARE(label(2)->isVisible(), thirdRow);
        QCOMPARE(field(2)->isVisible(), thirdRow);
        QString flags;
        // Writes the slots as a string of 1 and 0, so that a failure prints the whole pattern:
        // "1101" has only the third slot absent.
        for (const bool slot : m_form->presentSlots()) flags += slot ? QLatin1Char('1') : QLatin1Char('0');
        QCOMPARE(flags, present);
        QCOMPARE(group("RadioGroup2")->isEnabled(), genderEnabled);
        // The gender choice comes next for the HADS, the first score otherwise.
        QWidget* expectedFocus =
            genderEnabled ? static_cast<QWidget*>(group("RadioGroup1")->item(scale)) : field(0);
        // With the HADS the focus stays on the scale item just clicked; it does not jump into the
        // gender selector.
        QCOMPARE(QApplication::focusWidget(), expectedFocus);
    }

    void clickingTheChosenScaleAgainChangesNothing() {
        setFields({"1", "2", "3"});
        chooseScale(0);
        QCOMPARE(field(0)->text(), QStringLiteral("1"));
        QCOMPARE(field(2)->text(), QStringLiteral("3"));
        // The capital in "Scale:" is the sign that nothing ran: choosing the scale afresh would
        // have put the small letter there.
        QCOMPARE(label(2)->text(), QStringLiteral("Raw score on full-length DASS Stress Scale:"));
    }

    // Leaving the HADS disables the gender selector without clearing it, so Male (1) is still
    // chosen on coming back.
    void genderChoiceSurvivesOtherScales() {
        chooseScale(2);
        chooseItem("RadioGroup2", 1);
        chooseScale(3);
        QVERIFY(!group("RadioGroup2")->isEnabled());
        QCOMPARE(group("RadioGroup2")->itemIndex(), 1);
        chooseScale(2);
        QCOMPARE(group("RadioGroup2")->itemIndex(), 1);
    }

    // A focusRow of -1 means that no field is to blame and the focus stays on the Compute button
    // just clicked. The kind is held as an int so that it fits a plain data column.
    void computeStopsAtTheFirstFailure_data() {
        QTest::addColumn<int>("scale");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("focusRow");
        const int warning = int(MessageBox::Kind::Warning);
        // The gender is asked for before any score is looked at: 99 and "1-" would both fail, yet
        // neither is mentioned.
        QTest::newRow("HADS without gender, wrong scores too")
            << 2 << QStringList{"99", "1-", ""} << int(MessageBox::Kind::Information)
            << "You must specify the individual's gender when scoring the HADS" << -1;
        // A blank field is no error, so the check passes over row 0 and stops at 50, which is
        // above 42.
        QTest::newRow("blank field before a wrong one")
            << 0 << QStringList{"", "50", ""} << warning
            << "INPUT ERROR\n(  Raw score on full-length DASS Anxiety scale:  50.000  )\n"
               "The valid range for DASS raw scores is from 0 to 42  "
            << 1;
        // Both 21.5 and 30 are above 21, but the check ends at the first, so the user gets one
        // message and one field to mend.
        QTest::newRow("only the first of two wrong fields")
            << 1 << QStringList{"21.5", "30", ""} << warning
            << "INPUT ERROR\n(  Raw score on the DASS-21 Depression scale:  21.500  )\n"
               "The valid range for DASS-21 raw scores is from 0 to 21  "
            << 0;
        QTest::newRow("PANAS below its range")
            << 3 << QStringList{"9", "", ""} << warning
            << "INPUT ERROR\n(  Raw score on the PANAS Positive Affect scale:  9.000  )\n"
               "The valid range for PANAS raw scores is from  10 to 50  "
            << 0;
        // The range is tested on the value, not on the three decimals shown: -0.0004 is below 0
        // and is refused although it prints as -0.000.
        QTest::newRow("negative entry that rounds to zero")
            << 0 << QStringList{"", "-.0004", ""} << warning
            << "INPUT ERROR\n(  Raw score on full-length DASS Anxiety scale:  -0.000  )\n"
               "The valid range for DASS raw scores is from 0 to 42  "
            << 1;
        // A minus alone counts as an entry of 0, not as a blank. The PANAS makes this visible,
        // because its range starts at 10 and 0 falls outside it.
        QTest::newRow("lone minus reads as zero")
            << 3 << QStringList{"-", "", ""} << warning
            << "INPUT ERROR\n(  Raw score on the PANAS Positive Affect scale:  0.000  )\n"
               "The valid range for PANAS raw scores is from  10 to 50  "
            << 0;
        // "1-2" holds only characters that the key rules let through, so it is Compute that has to
        // find that it is no number. The message shows the text as entered, since there is no
        // value to format.
        QTest::newRow("pasted text that is no number")
            << 1 << QStringList{"", "", "1-2"} << warning
            << "INPUT ERROR\n(  Raw score on the DASS-21 Stress scale:  1-2  )\n\nEnter numeric data only."
            << 2;
    }
    void computeStopsAtTheFirstFailure() {
        QFETCH(int, scale);
        QFETCH(QStringList, texts);
        QFETCH(int, kind);
        QFETCH(QString, message);
        QFETCH(int, focusRow);
        if (scale != 0) chooseScale(scale);
        setFields(texts);
        compute();

        QCOMPARE(MessageBox::shown().size(), 1);
        const MessageBox::Shown box = MessageBox::shown().front();
        QCOMPARE(int(box.kind), kind);
        QCOMPARE(box.title, kind == int(MessageBox::Kind::Information) ? QStringLiteral("Information")
                                                                       : QStringLiteral("Warning"));
        QCOMPARE(box.text, message);
        QWidget* expectedFocus =
            focusRow >= 0 ? static_cast<QWidget*>(field(focusRow)) : button("cmdCompute");
        QCOMPARE(QApplication::focusWidget(), expectedFocus);
        // A failed check leaves the entries as they were, so the user can correct the one field
        // and keep the rest.
        for (int row = 0; row < 3; ++row) QCOMPARE(field(row)->text(), texts.value(row));
        // Missing only if all the checks come before the write, since init removed any earlier
        // file.
        QVERIFY(!QFile::exists(DataPath()));
        QVERIFY(m_form->isVisible());
        QVERIFY(m_results->isHidden());
        QVERIFY(memoResults()->toPlainText().isEmpty());
    }

    // Each file holds the scores in order, with eight spaces in all and no line end. A blank score
    // leaves its space behind: "7" alone is followed by eight, and a wholly blank PANAS is eight
    // spaces and nothing else.
    void computeWritesTheDataFileAndTheReport_data() {
        QTest::addColumn<int>("scale");
        QTest::addColumn<int>("gender");
        QTest::addColumn<int>("method");
        QTest::addColumn<int>("level");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("notesText");
        QTest::addColumn<QByteArray>("fileBytes");
        QTest::newRow("DASS 12, 5 and 20 with notes")
            << 0 << -1 << 0 << 0 << QStringList{"12", "5", "20"} << "first note\nsecond note"
            << QByteArray("12 5 20      ");
        QTest::newRow("HADS male, depression only, classical 90%")
            << 2 << 1 << 1 << 1 << QStringList{"7", "", ""} << "" << QByteArray("7        ");
        QTest::newRow("PANAS all blank, mid-p")
            << 3 << -1 << 2 << 0 << QStringList{} << "" << QByteArray(8, ' ');
        QTest::newRow("DASS-21 with a fraction")
            << 1 << -1 << 0 << 0 << QStringList{"20.5", "0", "21"} << "" << QByteArray("20.5 0 21      ");
    }
    void computeWritesTheDataFileAndTheReport() {
        QFETCH(int, scale);
        QFETCH(int, gender);
        QFETCH(int, method);
        QFETCH(int, level);
        QFETCH(QStringList, texts);
        QFETCH(QString, notesText);
        QFETCH(QByteArray, fileBytes);
        if (scale != 0) chooseScale(scale);
        // Must come after the scale, since the gender selector takes no click until the HADS is
        // chosen.
        if (gender >= 0) chooseItem("RadioGroup2", gender);
        chooseItem("freq_vs_bayes", method);
        chooseItem("Interval_reqd", level);
        // Also after the scale, because choosing one empties the score fields.
        setFields(texts);
        notes()->setPlainText(notesText);
        compute();

        QVERIFY(MessageBox::shown().isEmpty());
        QCOMPARE(FileBytes(DataPath()), fileBytes);
        QVERIFY(m_results->isVisible());
        QVERIFY(m_form->isHidden());
        QCOMPARE(m_results->windowTitle(), QStringLiteral("Results viewer: ") + Title);
        // Splitting an empty text would give one empty line, where the report expects no notes
        // lines at all.
        const QStringList notesLines =
            notesText.isEmpty() ? QStringList{} : notesText.split(QLatin1Char('\n'));
        // The results window is new in each row, so the report is the first in it and textEmpty is
        // true.
        QCOMPARE(memoResults()->toPlainText(),
                 expectedReport(ScaleKind(scale), gender, texts, method, level, notesLines, true));
    }

    void secondRunFollowsTheFirstAfterReturning() {
        // The first run uses the starting choices. Its report is kept as text, to show later that
        // the second run adds to it and changes nothing in it.
        setFields({"12", "5", "20"});
        compute();
        const QString first = memoResults()->toPlainText();
        QVERIFY(QTest::qWaitForWindowActive(m_results.get()));
        QCOMPARE(QApplication::focusWidget(), Control<QPushButton>(m_results.get(), "cmdReturn"));
        QTest::mouseClick(Control<QPushButton>(m_results.get(), "cmdReturn"), Qt::LeftButton);
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
        QVERIFY(m_results->isHidden());
        // Coming back keeps the entries, so the same scores can be run again with another method.
        for (int row = 0; row < 3; ++row) QCOMPARE(field(row)->text(), QStringList({"12", "5", "20"})[row]);
        // A filled first field keeps the focus where it was.
        QCOMPARE(QApplication::focusWidget(), button("cmdCompute"));

        chooseItem("freq_vs_bayes", 1);
        compute();
        const QString second = expectedReport(ScaleKind::DassFull, -1, {"12", "5", "20"}, 1, 0, {}, false);
        // A report that follows another opens with a rule of 101 hyphens and a blank line.
        QVERIFY(second.startsWith(QString(101, QLatin1Char('-')) + QStringLiteral("\n\n")));
        // The first report stays on top unchanged, and the second starts on the line after it.
        QCOMPARE(memoResults()->toPlainText(), first + QLatin1Char('\n') + second);
    }

    // Compute accepts three blank fields, so this run reaches the results window. On return the
    // empty first field takes the focus, unlike in the test above, where it was filled.
    void returningWithAnEmptyFirstFieldFocusesIt() {
        compute();
        QVERIFY(QTest::qWaitForWindowActive(m_results.get()));
        QTest::mouseClick(Control<QPushButton>(m_results.get(), "cmdReturn"), Qt::LeftButton);
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
        QCOMPARE(QApplication::focusWidget(), field(0));
    }

    // The data file is only a record: a failed write still shows the results,
    // and the user is told once, with the file and the reason.
    void unwritableDataFileStillShowsTheResultsAndSaysSoOnce() {
        // A name of its own, so that the blocked path never meets the file that init and cleanup
        // remove.
        const QString blocked = QStringLiteral("varnel_blocked_test.txt");
        // A folder of that name cannot be opened for writing. mkpath also succeeds when the folder
        // is already there, so one left by a broken run does no harm.
        QDir().mkpath(DataPath(blocked));  // a folder where the file should go
        WorksheetWindow blockedForm(Title, blocked);
        // The results window now serves a second worksheet, which is local to this test and gone
        // before cleanup destroys the results.
        blockedForm.attachResults(m_results.get());
        blockedForm.show();
        Control<QLineEdit>(&blockedForm, "txtInput1")->setText(QStringLiteral("12"));
        QTest::mouseClick(Control<QPushButton>(&blockedForm, "cmdCompute"), Qt::LeftButton);

        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().front().kind, MessageBox::Kind::Warning);
        const QString text = MessageBox::shown().front().text;
        const QString opening = QStringLiteral("The data file ") +
                                QDir::toNativeSeparators(DataPath(blocked)) +
                                QStringLiteral(" could not be written: ") +
                                QString::fromLocal8Bit(strerror(EISDIR)) + QStringLiteral(". ");
        // The whole message stays on one line. Only its opening is compared; what follows the
        // reason is left free.
        QVERIFY2(text.startsWith(opening) && !text.contains(QLatin1Char('\n')), qPrintable(text));
        QVERIFY(m_results->isVisible());
        QVERIFY(blockedForm.isHidden());
        QVERIFY(memoResults()->toPlainText().contains(QStringLiteral("Depression")));

        // The next computation shows its results without a second message.
        const QString firstReport = memoResults()->toPlainText();
        // Compute hid the form, so it is shown again before the second click.
        blockedForm.show();
        QTest::mouseClick(Control<QPushButton>(&blockedForm, "cmdCompute"), Qt::LeftButton);
        // Removed before the last checks, since a failing check leaves the test at once and the
        // folder would stay behind.
        QDir().rmdir(DataPath(blocked));
        QCOMPARE(MessageBox::shown().size(), 1);
        // A longer text shows that the second report was added although its file could not be
        // written either.
        QVERIFY(memoResults()->toPlainText().size() > firstReport.size());
    }

    void clearDataEmptiesTheWorksheetAndRemovesTheFile() {
        // Scale and method are moved off their starting items, so that the checks below can tell a
        // kept choice from a reset one. The scale comes first because choosing it would empty the
        // fields.
        chooseScale(1);
        chooseItem("freq_vs_bayes", 2);
        setFields({"1", "2", "3"});
        notes()->setPlainText(QStringLiteral("a note"));
        // Makes an empty file without a computation. The temporary QFile closes at the end of the
        // statement, so the file is no longer open when the click should remove it.
        QVERIFY(QFile(DataPath()).open(QIODevice::WriteOnly));
        QTest::mouseClick(button("btnclearData"), Qt::LeftButton);

        for (int row = 0; row < 3; ++row) QVERIFY(field(row)->text().isEmpty());
        QVERIFY(notes()->toPlainText().isEmpty());
        QVERIFY(!QFile::exists(DataPath()));
        QCOMPARE(QApplication::focusWidget(), field(0));
        QCOMPARE(group("RadioGroup1")->itemIndex(), 1);
        QCOMPARE(group("freq_vs_bayes")->itemIndex(), 2);
        QVERIFY(MessageBox::shown().isEmpty());
    }

    // The field is 70 high only while it has the focus and holds more than one line; otherwise it
    // is 25. The steps are one line (25), Return (70), focus lost (25) and focus back (70).
    void notesGrowWhileTheyHoldSeveralLines() {
        NotesMemo* memo = notes();
        memo->setFocus();
        QTest::keyClicks(memo, "abc");
        QCOMPARE(memo->height(), 25);
        QTest::keyClick(memo, Qt::Key_Return);
        QCOMPARE(memo->height(), 70);
        QTest::keyClicks(memo, "d");
        field(0)->setFocus();
        QCOMPARE(memo->height(), 25);
        memo->setFocus();
        QCOMPARE(memo->height(), 70);
        // It grows downwards only: the top left corner stays where the layout put it.
        QCOMPARE(memo->geometry().topLeft(), QPoint(112, 110));
    }

    // A paste that is too long is cut, not refused: after 245 characters, five of the ten pasted
    // ones still fit and make 250.
    void notesTakeAtMost250Characters() {
        NotesMemo* memo = notes();
        memo->setFocus();
        QTest::keyClicks(memo, QString(245, QLatin1Char('x')));
        QGuiApplication::clipboard()->setText(QStringLiteral("0123456789"));
        memo->paste();
        QCOMPARE(memo->toPlainText(), QString(245, QLatin1Char('x')) + QStringLiteral("01234"));
        QTest::keyClicks(memo, "yz");
        // A line break counts as a character too, so Return adds nothing to a full field.
        QTest::keyClick(memo, Qt::Key_Return);
        QCOMPARE(memo->toPlainText().size(), 250);
        QVERIFY(memo->toPlainText().endsWith(QStringLiteral("01234")));
    }

    // Sets no answer beforehand and relies on the suppressed box to act as No. A quit has no
    // effect outside a running event loop, so whether the program really ends is left to
    // exitEndsTheProgramOnlyAfterYes.
    void exitAnsweredNoChangesNothing() {
        QTest::mouseClick(button("ExitBtn"), Qt::LeftButton);
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().front().kind, MessageBox::Kind::Question);
        QCOMPARE(MessageBox::shown().front().text, QStringLiteral("Exit from program?"));
        QVERIFY(m_form->isVisible());
    }

    // The program's event loop, run until Exit ends it, or else until the
    // test's own stop once the click has been handled.
    static int loopResultAfterExit(QWidget* window, const char* exitButton,
                                   QMessageBox::StandardButton answer) {
        // The return value tells the two endings apart: 0 when Exit ended the loop, StoppedByTest
        // when this timer had to. Without the timer, an answer of No would leave exec running for
        // good.
        QTimer stop;
        stop.setSingleShot(true);
        connect(&stop, &QTimer::timeout, [] { QCoreApplication::exit(StoppedByTest); });
        QTimer click;
        click.setSingleShot(true);
        connect(&click, &QTimer::timeout, [&] {
            MessageBox::setNextAnswer(answer);
            QTest::mouseClick(Control<QPushButton>(window, exitButton), Qt::LeftButton);
            // Started only after the click has been handled, so the stop cannot come before the
            // question has been asked and answered.
            stop.start(0);
        });
        // The click waits for the loop to run, because a quit before exec would be lost.
        click.start(0);
        return QApplication::exec();
    }

    void exitEndsTheProgramOnlyAfterYes_data() {
        QTest::addColumn<bool>("fromResults");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<int>("loopResult");
        QTest::newRow("worksheet, Yes") << false << true << 0;
        QTest::newRow("worksheet, No") << false << false << StoppedByTest;
        QTest::newRow("results, Yes") << true << true << 0;
        QTest::newRow("results, No") << true << false << StoppedByTest;
    }
    void exitEndsTheProgramOnlyAfterYes() {
        QFETCH(bool, fromResults);
        QFETCH(bool, yes);
        QFETCH(int, loopResult);
        // The results window is reached as a user reaches it, through Compute, which works here
        // with all the fields blank.
        if (fromResults) compute();
        QWidget* window = fromResults ? static_cast<QWidget*>(m_results.get()) : m_form.get();
        const auto answer = yes ? QMessageBox::Yes : QMessageBox::No;
        QCOMPARE(loopResultAfterExit(window, fromResults ? "cmdExit" : "ExitBtn", answer), loopResult);
        QCOMPARE(ShownTexts(), QStringList{QStringLiteral("Exit from program?")});
    }

    void arrowKeysChooseTheScaleAndMoveTheFocusLikeAClick_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("scale");
        QTest::addColumn<bool>("focusToField");
        QTest::newRow("Down from HADS to PANAS") << 2 << int(Qt::Key_Down) << 3 << true;
        QTest::newRow("Left from DASS-21 to DASS") << 1 << int(Qt::Key_Left) << 0 << true;
        // The HADS asks for the gender next; there is no item before the first.
        QTest::newRow("Right from DASS-21 to HADS") << 1 << int(Qt::Key_Right) << 2 << false;
        QTest::newRow("Up from PANAS to HADS") << 3 << int(Qt::Key_Up) << 2 << false;
        // Nothing changes here, so the focus stays on the item, although choosing this scale
        // afresh would send it to the first field.
        QTest::newRow("Up past the first item") << 0 << int(Qt::Key_Up) << 0 << false;
    }
    void arrowKeysChooseTheScaleAndMoveTheFocusLikeAClick() {
        QFETCH(int, from);
        QFETCH(int, key);
        QFETCH(int, scale);
        QFETCH(bool, focusToField);
        RadioGroup* scales = group("RadioGroup1");
        chooseScale(from);
        // Choosing most scales sends the focus to the first score field, so it is put back on the
        // item before the arrow key.
        scales->item(from)->setFocus();
        QTest::keyClick(scales->item(from), Qt::Key(key));
        QCOMPARE(scales->itemIndex(), scale);
        QCOMPARE(group("RadioGroup2")->isEnabled(), scale == 2);
        // The cases that keep the focus are done here: a digit typed on a scale item would show
        // nothing.
        if (!focusToField) {
            QCOMPARE(QApplication::focusWidget(), scales->item(scale));
            return;
        }
        // The next digit goes into the first score field.
        QTest::keyClicks(QApplication::focusWidget(), "5");
        QCOMPARE(field(0)->text(), QStringLiteral("5"));
    }

    // The presses do their real work as well: Compute runs on blank fields, and Exit asks its
    // question, which is answered without a box on the screen.
    void enterPressesTheFocusedButton_data() { AddEnterKeyRows({"cmdCompute", "btnclearData", "ExitBtn"}); }
    void enterPressesTheFocusedButton() { VerifyEnterPressesFocusedButton(m_form.get()); }

    // Watches every push button in the window, not only Compute, so a button that acts as the
    // default one would be caught whichever it is.
    void enterInAScoreFieldPressesNoButton() {
        std::vector<std::unique_ptr<QSignalSpy>> spies;
        for (QPushButton* each : m_form->findChildren<QPushButton*>())
            spies.push_back(std::make_unique<QSignalSpy>(each, &QPushButton::clicked));
        field(0)->setFocus();
        QTest::keyClicks(field(0), "12");
        QTest::keyClick(field(0), Qt::Key_Return);
        QTest::keyClick(field(0), Qt::Key_Enter, Qt::KeypadModifier);
        for (const auto& spy : spies) QCOMPARE(spy->size(), 0);
        QCOMPARE(field(0)->text(), QStringLiteral("12"));
        QVERIFY(m_results->isHidden());
    }

    // These are the names a screen reader gets. The description has no caption on the screen, so
    // its name is a word of its own.
    void everyInputIsNamedByItsCaption_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("accessibleName");
        QTest::newRow("txtInput1") << "txtInput1"
                                   << "Raw score on the full-length DASS Depression scale:";
        QTest::newRow("txtInput2") << "txtInput2"
                                   << "Raw score on full-length DASS Anxiety scale:";
        QTest::newRow("txtInput3") << "txtInput3"
                                   << "Raw score on full-length DASS Stress Scale:";
        QTest::newRow("memoComments") << "memoComments"
                                      << "User's Notes:";
        QTest::newRow("DescripFld") << "DescripFld"
                                    << "Description";
        QTest::newRow("RadioGroup1") << "RadioGroup1"
                                     << "Select scale..";
        QTest::newRow("RadioGroup2") << "RadioGroup2"
                                     << "Patient's gender is...";
        QTest::newRow("RadioGroup3") << "RadioGroup3"
                                     << "Summary data on norms...";
        QTest::newRow("Interval_reqd") << "Interval_reqd"
                                       << "Interval estimate required...";
        QTest::newRow("freq_vs_bayes") << "freq_vs_bayes"
                                       << "Method to be used to obtain interval estimates...";
    }
    void everyInputIsNamedByItsCaption() {
        QFETCH(QString, name);
        QFETCH(QString, accessibleName);
        QWidget* control = Control<QWidget>(m_form.get(), name.toLatin1().constData());
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
        // Qt gives null for a widget it has no accessible interface for, and the next line would
        // then crash instead of failing.
        QVERIFY(accessible);
        QCOMPARE(accessible->text(QAccessible::Name), accessibleName);
    }

    // The name has to change together with the label. One fixed when the window was made would
    // still speak of the DASS.
    void scoreFieldNamesFollowTheScale() {
        chooseScale(3);
        QCOMPARE(QAccessible::queryAccessibleInterface(field(1))->text(QAccessible::Name),
                 QStringLiteral("Raw score on the PANAS Negative Affect scale:"));
    }

    // Only the Exit button asks; closing the worksheet goes through at once. The form still
    // belongs to the test afterwards, and cleanup destroys it.
    void closeBoxAsksNothing() {
        QVERIFY(m_form->close());
        QVERIFY(MessageBox::shown().isEmpty());
    }
};

// Makes the QApplication that the widgets need before any test runs. The moc file is included
// below because a Q_OBJECT class defined in a source file needs its generated code in that same
// file.
QTEST_MAIN(WorksheetTest)
#include "WorksheetTest.moc"
