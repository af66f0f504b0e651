// The worksheet's field editing: the score fields' key rules and the notes
// field that grows while it holds several lines.
#include <QKeyEvent>
#include <QLineEdit>

#include "norms/InputRules.hpp"
#include "ui/MessageBox.hpp"
#include "ui/NotesMemo.hpp"
#include "ui/QtText.hpp"
#include "ui/WorksheetWindow.hpp"

namespace varnel {

namespace {

constexpr int ScoreFieldMaxLength = 6;

// The character a key press types, or '\0' for keys that type none (arrows,
// Home, Delete). Ctrl with a letter types the letter's control character.
char TypedCharacter(const QKeyEvent* event) {
    const int key = event->key();
    if ((event->modifiers() & Qt::ControlModifier) && key >= Qt::Key_A && key <= Qt::Key_Z)
        return char(key - Qt::Key_A + 1);
    if (event->text().isEmpty() || key == Qt::Key_Delete) return '\0';
    const char latin = event->text().front().toLatin1();
    // Anything outside Latin-1 is refused like any other non-numeric key.
    return latin == '\0' ? '?' : latin;
}

void SetHeight(QWidget* widget, int height) {
    widget->resize(widget->width(), height);
}

}  // namespace

bool WorksheetWindow::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    if (watched == m_notes) {
        if (type == QEvent::FocusIn) onNotesFocusIn();
        if (type == QEvent::FocusOut) onNotesFocusOut();
        if (type == QEvent::KeyRelease) onNotesKeyRelease(static_cast<QKeyEvent*>(event));
        return false;
    }
    for (QLineEdit* field : m_scoreFields) {
        if (watched != field) continue;
        if (type == QEvent::KeyPress) return onScoreFieldKeyPress(field, static_cast<QKeyEvent*>(event));
        if (type == QEvent::KeyRelease) onScoreFieldKeyRelease(field);
    }
    return QWidget::eventFilter(watched, event);
}

// True when the key press is consumed here.
bool WorksheetWindow::onScoreFieldKeyPress(QLineEdit* field, const QKeyEvent* event) {
    const char typed = TypedCharacter(event);
    if (typed == '\0') return false;
    const KeyFilterResult filtered = FilterNumericKey(typed);
    if (filtered.beep) MessageBox::beep();
    if (!filtered.warning.empty())
        MessageBox::warning(this, QLatin1String(WarningTitle), ToQString(filtered.warning));
    if (filtered.character == typed) return false;
    if (filtered.character != '\0') field->insert(QString(QLatin1Char(filtered.character)));
    return true;
}

void WorksheetWindow::onScoreFieldKeyRelease(QLineEdit* field) {
    if (field->text().size() <= ScoreFieldMaxLength) return;
    const LengthLimitResult limited = LimitInputLength(ToStdString(field->text()));
    if (limited.beep) MessageBox::beep();
    if (!limited.warning.empty())
        MessageBox::warning(this, QLatin1String(WarningTitle), ToQString(limited.warning));
    field->setText(ToQString(limited.text));
    field->selectAll();
}

void WorksheetWindow::onNotesFocusIn() {
    if (m_notes->shownLines().size() > 1) SetHeight(m_notes, m_design.scaled(NotesGrownHeight));
}

void WorksheetWindow::onNotesKeyRelease(const QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter || m_notes->shownLines().size() > 1) SetHeight(m_notes, m_design.scaled(NotesGrownHeight));
}

void WorksheetWindow::onNotesFocusOut() {
    SetHeight(m_notes, m_design.scaled(NotesShrunkHeight));
}

}  // namespace varnel
