/*
 * Builds the output window around one editable text field and keeps the scored cases beside that
 * text for the profile window. Reports arrive through appendLines and their cases through addCase,
 * and clearing drops both. The constructor depends on its order: controls first, then the menu,
 * then the shortening and sizing, which measure what the earlier steps made. Closing is refused,
 * so the user goes back to the worksheet by a button that hides the window, or leaves through the
 * exit question.
 */
#include "ui/ResultsWindow.hpp"

#include <algorithm>
#include <initializer_list>

#include <QCloseEvent>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTextCursor>

#include "ui/FileDialog.hpp"
#include "ui/FixedPitchFont.hpp"
#include "ui/MessageBox.hpp"
#include "ui/QtText.hpp"
#include "ui/ResultsTextFile.hpp"
#include "ui/WindowFrame.hpp"

namespace varnel {

namespace {

// In design units, which m_design scales before use. The lowest control ends at 482 + 49 = 531,
// which leaves 23 units below it.
constexpr QSize ClientSize{792, 554};
constexpr int ResultsFontPixels = 12;
// The least the results field keeps of its design height when a low screen shortens it.
constexpr int LeastTextHeight = 60;  // five lines

QPlainTextEdit* CreateResultsField(QWidget* parent) {
    auto* field = new QPlainTextEdit(parent);
    field->setObjectName(QStringLiteral("memoResults"));
    field->setAccessibleName(QStringLiteral("Results"));
    field->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the next control instead of typing a tab character into the editable text.
    field->setTabChangesFocus(true);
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

ResultsWindow::ResultsWindow()
    : QMainWindow(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_lastSaveName(QStringLiteral("results.txt")),
      m_defaultPrinter([] { return QPrinterInfo::defaultPrinter(); }) {
    setObjectName(QStringLiteral("frmTemplateResults"));
    setWindowTitle(QStringLiteral("Output"));
    createControls();
    createMenu();
    // Measured after createMenu, since the hint depends on the entries in the menu bar.
    const int menuHeight = menuBar()->sizeHint().height();
    const QSize clientSize = shortenTextToScreen(m_design.scaled(ClientSize), menuHeight);
    // The lookup relies on the object name that CreateScrolledClient gives the client; under
    // another name it would return null. The size set there was the full one, so the shortened one
    // has to be fixed again here.
    centralWidget()->findChild<QWidget*>(QStringLiteral("clientArea"))->setFixedSize(clientSize);
    FitOnScreen(this, clientSize + QSize(0, menuHeight));
    resetToStartState();
}

// Each rectangle is relative to the control's parent. The text field's {8, 8} is inside the text
// panel, while the buttons are siblings of the button panel and must be created after it to be
// drawn on top.
void ResultsWindow::createControls() {
    auto* client = new QWidget;
    m_textPanel = m_design.place(CreatePanel("Panel1", QFrame::Raised, client), {12, 2, 765, 468});
    m_resultsText = m_design.place(CreateResultsField(m_textPanel), {8, 8, 749, 452});
    m_buttonPanel = m_design.place(CreatePanel("Panel2", QFrame::Sunken, client), {12, 482, 765, 49});
    m_saveOutputButton = m_design.place(CreateButton("cmdSaveOutput", QStringLiteral("Save Output"), client),
                                        {28, 488, 161, 37});
    m_clearResultsButton = m_design.place(
        CreateButton("cmdClearResults", QStringLiteral("Clear Results"), client), {220, 488, 161, 37});
    m_returnButton = m_design.place(CreateButton("cmdReturn", QStringLiteral("Return to Worksheet"), client),
                                    {411, 488, 161, 37});
    m_exitButton =
        m_design.place(CreateButton("cmdExit", QStringLiteral("Exit"), client), {603, 488, 161, 37});
    // Comes after every place call, so that each caption is measured, and before the font and the
    // client size, which use the factor settled here.
    m_design.fitTo(font());
    m_resultsText->setFont(ScaledFixedPitchFont(ResultsFontPixels, m_design.factor()));
    setCentralWidget(CreateScrolledClient(client, m_design.scaled(ClientSize), this));
    connect(m_saveOutputButton, &QPushButton::clicked, this, &ResultsWindow::onSaveOutputClicked);
    connect(m_clearResultsButton, &QPushButton::clicked, this, &ResultsWindow::onClearResultsClicked);
    connect(m_returnButton, &QPushButton::clicked, this, &ResultsWindow::onReturnClicked);
    connect(m_exitButton, &QPushButton::clicked, this, &ResultsWindow::onExitClicked);
}

// On a screen too low for the whole window the results field gives up the
// height, as far as it can, so that the buttons below it stay in view and the
// field scrolls instead of the window. Returns the client area's new size.
QSize ResultsWindow::shortenTextToScreen(const QSize& clientSize, int menuHeight) {
    const QSize room = RoomOnScreen(this);
    // The menu bar takes its height from the same room, above the client area.
    int roomHeight = room.height() - menuHeight;
    // A window cut in width gets a horizontal scroll bar, whose thickness is lost from the height.
    if (clientSize.width() > room.width()) roomHeight -= style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int spare = m_resultsText->height() - m_design.scaled(LeastTextHeight);
    // At factor 1 a client 554 high in a room of 500 is cut by 54, and the field goes from 452 to
    // 398. In a room of 100 the cut would be 454, but it stops at 452 - 60 = 392 and the window
    // scrolls for the rest. The inner max keeps the upper bound from falling below 0, which
    // std::clamp does not allow.
    const int cut = std::clamp(clientSize.height() - roomHeight, 0, std::max(0, spare));
    if (cut == 0) return clientSize;
    // Panel and field lose the same height, which keeps the margin between them. These changes
    // bypass the rectangles m_design remembers, so a later fitTo or setFactor would undo them.
    for (QWidget* shortened : std::initializer_list<QWidget*>{m_textPanel, m_resultsText})
        shortened->resize(shortened->width(), shortened->height() - cut);
    for (QWidget* raised : std::initializer_list<QWidget*>{
             m_buttonPanel, m_saveOutputButton, m_clearResultsButton, m_returnButton, m_exitButton})
        raised->move(raised->x(), raised->y() - cut);
    return clientSize - QSize(0, cut);
}

void ResultsWindow::createMenu() {
    QMenu* menu = menuBar()->addMenu(QStringLiteral("Printer options..."));
    m_printAllAction =
        menu->addAction(QStringLiteral("Print All"), this, &ResultsWindow::onPrintAllTriggered);
    m_printAllAction->setObjectName(QStringLiteral("mnuPrint"));
    m_printSelectionAction =
        menu->addAction(QStringLiteral("Print Selection"), this, &ResultsWindow::onPrintSelectionTriggered);
    m_printSelectionAction->setObjectName(QStringLiteral("mnuPrintSelection"));
    m_profileAction =
        menuBar()->addAction(QStringLiteral("Profile..."), this, &ResultsWindow::onProfileTriggered);
    m_profileAction->setObjectName(QStringLiteral("mnuProfile"));
    // Stays off until addCase brings the first case.
    m_profileAction->setEnabled(false);
}

void ResultsWindow::addCase(const ScoredCase& scoredCase) {
    m_cases.push_back({scoredCase, QTime::currentTime()});
    m_profileAction->setEnabled(true);
    // A visible profile is refreshed at once; a hidden one gets the list from onProfileTriggered
    // when it is next opened.
    if (m_profileWindow && m_profileWindow->isVisible()) m_profileWindow->setCases(m_cases);
}

void ResultsWindow::onProfileTriggered() {
    // The menu entry is disabled without cases, but this method is public and can be called
    // directly.
    if (m_cases.empty()) return;
    if (!m_profileWindow) {
        m_profileWindow = new ProfileWindow(this);
        // Goes through this window's lookup at each call, so a later setDefaultPrinterLookup
        // reaches the profile too.
        m_profileWindow->setDefaultPrinterLookup([this] { return m_defaultPrinter(); });
    }
    m_profileWindow->setCases(m_cases);
    m_profileWindow->show();
    m_profileWindow->raise();
    m_profileWindow->activateWindow();
}

void ResultsWindow::resetToStartState() {
    m_resultsText->clear();
}

void ResultsWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Spontaneous show events come from the window system, as when a minimised window is restored;
    // those leave the focus alone.
    if (!event->spontaneous()) onShown();
}

void ResultsWindow::onShown() {
    raise();
    activateWindow();
    m_returnButton->setFocus();
}

void ResultsWindow::closeEvent(QCloseEvent* event) {
    // No close box: the user leaves through the buttons. Some window managers
    // draw one whatever the hints say (openbox does), and Alt+F4 closes
    // there: such a request gets the Exit question rather than no answer.
    event->ignore();
    if (event->spontaneous()) onExitClicked();
}

bool ResultsWindow::isTextEmpty() const {
    // Reads the document itself, so the user's own typing and deleting count as well.
    return m_resultsText->document()->isEmpty();
}

void ResultsWindow::appendLines(const std::vector<std::string>& lines) {
    if (lines.empty()) return;
    QStringList texts;
    for (const std::string& line : lines) texts.append(ToQString(line));
    // The break goes before the new lines, and only when there is text already: "a" followed by
    // "b" and "c" gives three lines without a blank one.
    const QString separator = isTextEmpty() ? QString() : QStringLiteral("\n");
    // A separate cursor, so that the insertion neither lands at the user's caret nor replaces a
    // selection.
    QTextCursor cursor(m_resultsText->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(separator + texts.join(QLatin1Char('\n')));
    m_resultsText->setTextCursor(cursor);
    m_resultsText->ensureCursorVisible();
}

void ResultsWindow::onSaveOutputClicked() {
    const QString fileName = FileDialog::getSaveFileName(this, QStringLiteral("Save Output"), m_lastSaveName,
                                                         QStringLiteral("Text files (*.txt)"));
    if (fileName.isEmpty()) return;
    // Remembered before the write, so that after a failure the dialog offers the same name again.
    m_lastSaveName = fileName;
    const QString error = SaveTextWithCrLf(fileName, m_resultsText->toPlainText());
    if (!error.isEmpty()) MessageBox::error(this, QStringLiteral("Error"), error);
}

// The profiles go with the reports they were drawn from: a cleared window
// starts the next patient without the last one's cases.
void ResultsWindow::onClearResultsClicked() {
    m_resultsText->clear();
    m_cases.clear();
    m_profileAction->setEnabled(false);
    // Hidden without being given the emptied list; onProfileTriggered passes the current cases
    // before it shows the window again.
    if (m_profileWindow) m_profileWindow->hide();
}

void ResultsWindow::onReturnClicked() {
    // Text and cases survive the hiding, so the next report is appended to them.
    hide();
    emit returnToWorksheet();
}

void ResultsWindow::onExitClicked() {
    ExitAfterConfirmation(this);
}

}  // namespace varnel
