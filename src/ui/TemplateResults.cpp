/*
 * Runs the results window that the worksheet writes to: appendLines adds each report below the
 * earlier ones in one editable field, and the buttons save, clear, return or exit. The field's
 * document is the only store of the reports, so what the user edits there is what gets saved.
 * Returning hides the window and emits returnToWorksheet, which leaves the text in place for the
 * next report. Positions and sizes are fixed pixels.
 */
#include "ui/TemplateResults.hpp"

#include <QCloseEvent>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

#include "ui/FileDialog.hpp"
#include "ui/FixedPitchFont.hpp"
#include "ui/MessageBox.hpp"
#include "ui/QtText.hpp"
#include "ui/ResultsTextFile.hpp"
#include "ui/WindowFrame.hpp"

namespace varnel {

namespace {

constexpr int ClientWidth = 792;
// Height without the menu bar, which the constructor adds.
constexpr int ClientHeight = 554;
constexpr int ResultsFontPixels = 12;

QPlainTextEdit* createResultsField(QWidget* parent) {
    auto* field = new QPlainTextEdit(parent);
    field->setObjectName(QStringLiteral("memoResults"));
    // Relative to the panel, which is 765 by 468, so a margin of 8 pixels remains on all four
    // sides.
    field->setGeometry(8, 8, 749, 452);
    field->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    field->setTabChangesFocus(true);
    QFont font = FixedPitchFont();
    // A size in pixels keeps the text in step with the fixed field, whatever the screen's dots per
    // inch.
    font.setPixelSize(ResultsFontPixels);
    field->setFont(font);
    QPalette palette = field->palette();
    palette.setColor(QPalette::Text, Qt::black);
    // The selection stays visible when the field loses the focus, as printing
    // the selection is chosen from the menu.
    for (const auto role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    field->setPalette(palette);
    return field;
}

}  // namespace

// The printer is looked up at each call, not once at the start, so a changed system default takes
// effect.
TfrmTemplateResults::TfrmTemplateResults()
    : QMainWindow(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      lastSaveName_(QStringLiteral("results.txt")),
      defaultPrinter_([] { return QPrinterInfo::defaultPrinter(); }) {
    setObjectName(QStringLiteral("frmTemplateResults"));
    setWindowTitle(QStringLiteral("Output"));
    createControls();
    createMenu();
    // Comes after createMenu, as the menu bar's height depends on its entries. With a bar of 22
    // pixels the window would be 792 by 576.
    FixSizeAndCentre(this, {ClientWidth, ClientHeight + menuBar()->sizeHint().height()});
    FormCreate();
}

void TfrmTemplateResults::createControls() {
    auto* client = new QWidget(this);
    setCentralWidget(client);
    Panel1 = CreatePanel("Panel1", QFrame::Raised, {12, 2, 765, 468}, client);
    memoResults = createResultsField(Panel1);
    Panel2 = CreatePanel("Panel2", QFrame::Sunken, {12, 482, 765, 49}, client);
    // The buttons share the client area with Panel2 and are created after it, so they lie above it
    // and receive the clicks.
    cmdSaveOutput = CreateButton("cmdSaveOutput", QStringLiteral("Save Output"), {28, 488, 161, 37}, client);
    cmdClearResults = CreateButton("cmdClearResults", QStringLiteral("Clear Results"), {220, 488, 161, 37}, client);
    cmdReturn = CreateButton("cmdReturn", QStringLiteral("Return to Worksheet"), {411, 488, 161, 37}, client);
    cmdExit = CreateButton("cmdExit", QStringLiteral("Exit"), {603, 488, 161, 37}, client);
    connect(cmdSaveOutput, &QPushButton::clicked, this, &TfrmTemplateResults::cmdSaveOutputClick);
    connect(cmdClearResults, &QPushButton::clicked, this, &TfrmTemplateResults::cmdClearResultsClick);
    connect(cmdReturn, &QPushButton::clicked, this, &TfrmTemplateResults::cmdReturnClick);
    connect(cmdExit, &QPushButton::clicked, this, &TfrmTemplateResults::cmdExitClick);
}

void TfrmTemplateResults::createMenu() {
    QMenu* menu = menuBar()->addMenu(QStringLiteral("Printer options..."));
    mnuPrint = menu->addAction(QStringLiteral("Print All"), this, &TfrmTemplateResults::mnuPrintClick);
    mnuPrint->setObjectName(QStringLiteral("mnuPrint"));
    mnuPrintSelection =
        menu->addAction(QStringLiteral("Print Selection"), this, &TfrmTemplateResults::mnuPrintSelectionClick);
    mnuPrintSelection->setObjectName(QStringLiteral("mnuPrintSelection"));
}

void TfrmTemplateResults::FormCreate() {
    memoResults->clear();
}

void TfrmTemplateResults::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Restoring a minimized window sends a spontaneous event, which must not move the user's
    // focus.
    if (!event->spontaneous()) FormShow();
}

void TfrmTemplateResults::FormShow() {
    raise();
    activateWindow();
    // Enter then returns to the worksheet at once.
    cmdReturn->setFocus();
}

// This also refuses a close() from the program's own code; the window leaves the screen through
// hide().
void TfrmTemplateResults::closeEvent(QCloseEvent* event) {
    // No close box: the user leaves through the buttons only.
    event->ignore();
}

// Also asked by the worksheet before it writes a report. Blanks or an empty line left by the user
// count as text.
bool TfrmTemplateResults::isTextEmpty() const {
    return memoResults->document()->isEmpty();
}

void TfrmTemplateResults::appendLines(const std::vector<std::string>& lines) {
    // Without this, an empty list would still add a line break to existing text.
    if (lines.empty()) return;
    QStringList texts;
    for (const std::string& line : lines) texts.append(ToQString(line));
    // The break stands before the new lines, not after them, so the text does not end in an empty
    // line of its own making: "A" followed by "B" and "C" becomes three lines.
    const QString separator = isTextEmpty() ? QString() : QStringLiteral("\n");
    // Working on the document with a separate cursor keeps a selection in the field from being
    // overwritten.
    QTextCursor cursor(memoResults->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(separator + texts.join(QLatin1Char('\n')));
    // The caret follows to the end, and the view scrolls to it.
    memoResults->setTextCursor(cursor);
    memoResults->ensureCursorVisible();
}

void TfrmTemplateResults::cmdSaveOutputClick() {
    const QString fileName = FileDialog::getSaveFileName(this, QStringLiteral("Save Output"), lastSaveName_,
                                                         QStringLiteral("Text files (*.txt)"));
    // The dialog was cancelled, so the remembered name stays.
    if (fileName.isEmpty()) return;
    // Kept even if writing fails, so the next attempt starts from this name.
    lastSaveName_ = fileName;
    const QString error = SaveTextWithCrLf(fileName, memoResults->toPlainText());
    if (!error.isEmpty()) MessageBox::error(this, QStringLiteral("Error"), error);
}

void TfrmTemplateResults::cmdClearResultsClick() {
    // clear() also empties the undo history, so the user cannot bring the reports back. The
    // remembered file name stays.
    memoResults->clear();
}

void TfrmTemplateResults::cmdReturnClick() {
    // Hidden first, so the window is already gone when the connected worksheet shows itself.
    hide();
    emit returnToWorksheet();
}

void TfrmTemplateResults::cmdExitClick() {
    ExitAfterConfirmation(this);
}

}  // namespace varnel
