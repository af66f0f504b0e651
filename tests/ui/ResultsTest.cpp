// The results window: saving the text, clearing it, and printing it (to a PDF
// file, read back with pdftotext, since tests have no printer).
#include <memory>

#include <QAccessible>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "WindowTestSupport.hpp"
#include "ui/FileDialog.hpp"
#include "ui/ResultsWindow.hpp"

using namespace varnel;
using varnel::testing::AddEnterKeyRows;
using varnel::testing::AnswerDialogsInAdvance;
using varnel::testing::Control;
using varnel::testing::FileBytes;
using varnel::testing::ShownTexts;
using varnel::testing::VerifyEnterPressesFocusedButton;

namespace {

// The text of each page of a PDF file, page by page.
QStringList PdfPages(const QString& path) {
    QProcess process;
    // "-layout" keeps the text's arrangement on the page, and the last "-" sends it to standard
    // output.
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // A failed run comes back as a single page with this text, so the caller's comparison fails
    // and names the cause.
    if (!process.waitForFinished() || process.exitCode() != 0) return {QStringLiteral("<pdftotext failed>")};
    // pdftotext ends each page with a form feed, so two pages split into three parts, the last one
    // empty. The next line drops that part; without it the page counts would be one too high.
    QStringList pages = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    return pages;
}

// Joins the pages into one list and drops blank lines and spacing, so what is left to compare is
// the words and their order. "  Scale      Raw Score" becomes "Scale Raw Score".
QStringList NonEmptyLines(const QStringList& pages) {
    QStringList lines;
    for (const QString& page : pages)
        for (const QString& line : page.split(QLatin1Char('\n')))
            if (!line.trimmed().isEmpty()) lines.append(line.simplified());
    return lines;
}

}  // namespace

// Every test starts with an empty results window that is shown and active, and with a temporary
// folder for its output. Answers to dialogs are set before the click or menu command that opens
// them; MessageBox::shown() then tells which messages came up. With no answer set, a save counts
// as cancelled and a question as declined, which two of the tests use on purpose.
class ResultsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ResultsWindow> m_results;
    std::unique_ptr<QTemporaryDir> m_folder;

    // The text box belongs to the window and is looked up by its object name, so renaming it
    // breaks these tests.
    QPlainTextEdit* memo() const { return Control<QPlainTextEdit>(m_results.get(), "memoResults"); }
    void click(const char* name) {
        QTest::mouseClick(Control<QPushButton>(m_results.get(), name), Qt::LeftButton);
    }
    // Runs the menu's action directly, without opening the menu. A disabled action would do
    // nothing here, just as for the user.
    void trigger(const char* name) { Control<QAction>(m_results.get(), name)->trigger(); }
    QString path(const QString& name) const { return m_folder->filePath(name); }

    // Prints through the no-printer path, saving the printout as a PDF file.
    QStringList printedPages(const char* menuItem) {
        // The offer of a PDF has to be accepted and the file named before the command runs, since
        // the dialogs ask for both while it is running.
        const QString pdf = path(QStringLiteral("printout.pdf"));
        MessageBox::setNextAnswer(QMessageBox::Yes);
        FileDialog::setNextFileName(pdf);
        trigger(menuItem);
        return PdfPages(pdf);
    }

private slots:
    void initTestCase() { AnswerDialogsInAdvance(); }

    void init() {
        MessageBox::reset();
        m_folder = std::make_unique<QTemporaryDir>();
        QVERIFY(m_folder->isValid());
        m_results = std::make_unique<ResultsWindow>();
        // The null QPrinterInfo stands for a machine without a printer and sends each print
        // command to the offer of a PDF.
        m_results->setDefaultPrinterLookup([] { return QPrinterInfo(); });
        m_results->show();
        // Waits until the window is active, not merely visible, as the tests of focus and keys
        // need the keyboard.
        QVERIFY(QTest::qWaitForWindowActive(m_results.get()));
    }

    void cleanup() {
        m_results.reset();
        m_folder.reset();
    }

    void opensWithEmptyTextAndFocusOnReturn() {
        QCOMPARE(m_results->windowTitle(), QStringLiteral("Output"));
        QVERIFY(m_results->isTextEmpty());
        QCOMPARE(QApplication::focusWidget(), Control<QPushButton>(m_results.get(), "cmdReturn"));
        QCOMPARE(m_results->centralWidget()->size(), QSize(792, 554));
        // The report's columns line up only in a fixed-pitch font.
        const QFontMetrics metrics(memo()->font());
        // The narrowest and one of the widest letters have the same width only in a fixed-pitch
        // font, so this pair is enough to tell.
        QCOMPARE(metrics.horizontalAdvance(QLatin1Char('i')), metrics.horizontalAdvance(QLatin1Char('W')));
        QCOMPARE(memo()->font().pixelSize(), 12);
        // The title bar offers neither a close button nor a system menu, so the user can't leave
        // the window past its own buttons.
        QVERIFY(!(m_results->windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(!(m_results->windowFlags() & Qt::WindowSystemMenuHint));
        // Equal limits mean a fixed size; the controls stand at fixed places and would not follow
        // a resize.
        QCOMPARE(m_results->minimumSize(), m_results->maximumSize());
        // Closing by the keyboard is refused too: only the buttons leave it.
        QVERIFY(!m_results->close());
        QVERIFY(m_results->isVisible());
    }

    void controlsStandInTheirPlaces_data() {
        using varnel::testing::AddControlRow;
        // The columns must exist before the first row is added, as Qt Test fills rows by column.
        varnel::testing::AddControlColumns();
        const QString client = QStringLiteral("clientArea");  // below the menu bar
        // Places are relative to the parent named in the second column: memoResults at 8, 8 lies
        // inside Panel1, so at 20, 10 on the client area. The buttons are placed on the client
        // area itself, although they appear on Panel2: 28, 488 lies within the panel that starts
        // at 12, 482.
        AddControlRow("Panel1", client, {12, 2, 765, 468});
        AddControlRow("memoResults", "Panel1", {8, 8, 749, 452});
        AddControlRow("Panel2", client, {12, 482, 765, 49});
        AddControlRow("cmdSaveOutput", client, {28, 488, 161, 37}, "Save Output");
        AddControlRow("cmdClearResults", client, {220, 488, 161, 37}, "Clear Results");
        AddControlRow("cmdReturn", client, {411, 488, 161, 37}, "Return to Worksheet");
        AddControlRow("cmdExit", client, {603, 488, 161, 37}, "Exit");
    }
    void controlsStandInTheirPlaces() { varnel::testing::VerifyControlRow(m_results.get()); }

    void enterPressesTheFocusedButton_data() {
        AddEnterKeyRows({"cmdSaveOutput", "cmdClearResults", "cmdReturn", "cmdExit"});
    }
    void enterPressesTheFocusedButton() { VerifyEnterPressesFocusedButton(m_results.get()); }

    void enterInTheResultsTextStartsANewLine() {
        memo()->setFocus();
        QTest::keyClicks(memo(), "a");
        // Return must end the line in the text here and not press a button. The window still being
        // visible shows that "Return to Worksheet" wasn't triggered.
        QTest::keyClick(memo(), Qt::Key_Return);
        QTest::keyClicks(memo(), "b");
        QCOMPARE(memo()->toPlainText(), QStringLiteral("a\nb"));
        QVERIFY(m_results->isVisible());
    }

    void resultsTextIsNamed() {
        QCOMPARE(QAccessible::queryAccessibleInterface(memo())->text(QAccessible::Name),
                 QStringLiteral("Results"));
    }

    void menuOffersBothWaysOfPrintingAndTheProfile() {
        const QList<QAction*> menus = m_results->menuBar()->actions();
        QCOMPARE(menus.size(), 2);
        // The profile entry stands in the menu bar itself and acts on a click, whereas the first
        // entry opens a list.
        QCOMPARE(menus.back()->objectName() + ':' + menus.back()->text(),
                 QStringLiteral("mnuProfile:Profile..."));
        QCOMPARE(menus.front()->text(), QStringLiteral("Printer options..."));
        QStringList items;
        for (const QAction* item : menus.front()->menu()->actions())
            items.append(item->objectName() + ':' + item->text());
        QCOMPARE(items, QStringList({"mnuPrint:Print All", "mnuPrintSelection:Print Selection"}));
    }

    void appendedLinesFollowTheText() {
        // An empty first line is kept even when the text is still empty, so the result starts with
        // a line break.
        m_results->appendLines({"", "first"});
        QCOMPARE(memo()->toPlainText(), QStringLiteral("\nfirst"));
        // Each appended line goes on a new line, and a trailing empty one leaves the text ending
        // in a line break.
        m_results->appendLines({"second", ""});
        QCOMPARE(memo()->toPlainText(), QStringLiteral("\nfirst\nsecond\n"));
    }

    void saveOutputWritesTheTextWithCrLf_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        // Covers what a save could easily alter: an empty line, a leading tab, trailing blanks and
        // a last line without a line break, which must not gain one.
        QTest::newRow("lines as typed")
            << "line one\n\n\tline three  \nlast" << QByteArray("line one\r\n\r\n\tline three  \r\nlast");
        // An empty text gives no bytes at all, not a lone line break.
        QTest::newRow("empty text") << "" << QByteArray();
    }
    void saveOutputWritesTheTextWithCrLf() {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        memo()->setPlainText(text);
        // The name has no extension, so the check below also shows that the text is written under
        // the name exactly as chosen.
        const QString target = path(QStringLiteral("saved"));
        FileDialog::setNextFileName(target);
        click("cmdSaveOutput");
        QCOMPARE(FileDialog::lastOfferedName(), QStringLiteral("results.txt"));
        QCOMPARE(FileBytes(target), bytes);
        QVERIFY(MessageBox::shown().isEmpty());

        // The next save offers the name chosen last.
        click("cmdSaveOutput");
        QCOMPARE(FileDialog::lastOfferedName(), target);
    }

    void cancellingTheSaveWritesNothing() {
        memo()->setPlainText(QStringLiteral("text"));
        // No file name was set, so the dialog ends as if cancelled. That is no error, hence no
        // message either.
        click("cmdSaveOutput");
        QVERIFY(QDir(m_folder->path()).isEmpty());
        QVERIFY(MessageBox::shown().isEmpty());
    }

    void failedSaveShowsTheErrorAndKeepsTheEarlierFile() {
        const QString target = path(QStringLiteral("kept.txt"));
        memo()->setPlainText(QStringLiteral("first"));
        FileDialog::setNextFileName(target);
        click("cmdSaveOutput");
        memo()->setPlainText(QStringLiteral("second"));
        // The folders in this path don't exist, so the file can't be opened for writing.
        FileDialog::setNextFileName(path(QStringLiteral("missing/folder/out.txt")));
        click("cmdSaveOutput");
        // One message in all: the first save was silent, and the failed one reports once.
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().front().kind, MessageBox::Kind::Error);
        QVERIFY(!MessageBox::shown().front().text.isEmpty());
        // The earlier file still holds the text of the first save, so a failure elsewhere doesn't
        // touch it.
        QCOMPARE(FileBytes(target), QByteArray("first"));
    }

    void clearResultsEmptiesTheText() {
        memo()->setPlainText(QStringLiteral("report"));
        click("cmdClearResults");
        QVERIFY(m_results->isTextEmpty());
        // Clearing asks for no confirmation; the text is gone at once.
        QVERIFY(MessageBox::shown().isEmpty());
    }

    void returnHidesTheWindowAndKeepsTheText() {
        // The spy must be connected before the click, or it would miss the signal.
        QSignalSpy returned(m_results.get(), &ResultsWindow::returnToWorksheet);
        memo()->setPlainText(QStringLiteral("report"));
        click("cmdReturn");
        QCOMPARE(returned.size(), 1);
        QVERIFY(m_results->isHidden());
        QCOMPARE(memo()->toPlainText(), QStringLiteral("report"));
    }

    void printSelectionNeedsASelection() {
        memo()->setPlainText(QStringLiteral("report"));
        trigger("mnuPrintSelection");
        QCOMPARE(ShownTexts(), QStringList{QStringLiteral("You have not selected any text.")});
        QCOMPARE(MessageBox::shown().front().kind, MessageBox::Kind::Warning);
        // The warning ends the command: no PDF is offered and no file is made.
        QVERIFY(QDir(m_folder->path()).isEmpty());
    }

    void printAllPrintsEveryLineInOrder() {
        // Mixes a blank line, leading and trailing blanks, a tab and wide gaps between columns;
        // none of them may cost a line or change the order.
        memo()->setPlainText(QStringLiteral("alpha\n\n   beta  \n\tgamma\n  Scale      Raw Score"));
        const QStringList pages = printedPages("mnuPrint");
        QCOMPARE(pages.size(), 1);
        QCOMPARE(NonEmptyLines(pages), QStringList({"alpha", "beta", "gamma", "Scale Raw Score"}));
        QCOMPARE(MessageBox::shown().front().kind, MessageBox::Kind::Question);
    }

    void formFeedStartsANewPage() {
        memo()->setPlainText(QStringLiteral("page one\fpage two"));
        // The form feed splits the text but isn't printed. The line break at the end of each page
        // comes from pdftotext.
        QCOMPARE(printedPages("mnuPrint"), QStringList({"page one\n", "page two\n"}));
    }

    void longTextSpansPages() {
        QStringList lines;
        for (int i = 1; i <= 150; ++i) lines.append(QStringLiteral("line %1").arg(i));
        memo()->setPlainText(lines.join(QLatin1Char('\n')));
        const QStringList pages = printedPages("mnuPrint");
        // The exact number of pages depends on font and paper, so two are enough. The next check
        // shows that no line is lost or doubled at a page break.
        QVERIFY(pages.size() >= 2);
        QCOMPARE(NonEmptyLines(pages), lines);
    }

    void printSelectionPrintsOnlyTheSelection() {
        memo()->setPlainText(QStringLiteral("first\nsecond\nthird"));
        QTextCursor cursor = memo()->textCursor();
        // "first" and its line break take positions 0 to 5, so "second" starts at 6; the whole
        // text has 5 + 1 + 6 + 1 + 5 = 18 characters. KeepAnchor makes the second move a
        // selection. Qt hands out selected text with paragraph separators in place of line breaks,
        // so two lines coming back shows that these are handled too.
        cursor.setPosition(6);
        cursor.setPosition(18, QTextCursor::KeepAnchor);
        memo()->setTextCursor(cursor);
        QCOMPARE(NonEmptyLines(printedPages("mnuPrintSelection")), QStringList({"second", "third"}));
    }

    void declinedPdfPrintsNothing() {
        memo()->setPlainText(QStringLiteral("report"));
        // No answer was set, so the offer of a PDF counts as declined. Exactly one message means
        // that declining isn't followed by an error.
        trigger("mnuPrint");
        QCOMPARE(MessageBox::shown().size(), 1);
        QVERIFY(QDir(m_folder->path()).isEmpty());
    }
};

QTEST_MAIN(ResultsTest)
#include "ResultsTest.moc"
