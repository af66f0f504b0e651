/*
 * Routes information, warning, error and question boxes through one private show(), which records
 * the box and then either takes a prepared answer or runs a modal QMessageBox. The record, the
 * beep count, the prepared answer and the suppression switch are file-level variables, so they are
 * shared by all callers and last from one test to the next. A test suppresses the boxes first,
 * sets an answer before a box that needs one, and reads the record afterwards.
 */
#include "ui/MessageBox.hpp"

#include <QApplication>

namespace varnel {

namespace {

bool suppressed = false;
// NoButton stands for "no answer set".
QMessageBox::StandardButton nextAnswer = QMessageBox::NoButton;
QVector<MessageBox::Shown> shownBoxes;
int beeps = 0;

QMessageBox::Icon IconOf(MessageBox::Kind kind) {
    switch (kind) {
        case MessageBox::Kind::Information:
            return QMessageBox::Information;
        case MessageBox::Kind::Warning:
            return QMessageBox::Warning;
        case MessageBox::Kind::Error:
            return QMessageBox::Critical;
        case MessageBox::Kind::Question:
            return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

// Clears the prepared answer as it takes it. With Yes set, a first question returns Yes and a
// second one falls back to No.
QMessageBox::StandardButton TakeNextAnswer(MessageBox::Kind kind) {
    const QMessageBox::StandardButton fallback =
        kind == MessageBox::Kind::Question ? QMessageBox::No : QMessageBox::Ok;
    const QMessageBox::StandardButton answer = nextAnswer == QMessageBox::NoButton ? fallback : nextAnswer;
    nextAnswer = QMessageBox::NoButton;
    return answer;
}

}  // namespace

QMessageBox::StandardButton MessageBox::show(QWidget* parent, Kind kind, const QString& title,
                                             const QString& text) {
    const QString shownText = withLineBreaks(text);
    // Recorded before the suppression check, so boxes really shown are in the list too.
    shownBoxes.append({kind, title, shownText});
    if (suppressed) return TakeNextAnswer(kind);

    const bool isQuestion = kind == Kind::Question;
    QMessageBox box(IconOf(kind), title, shownText,
                    isQuestion ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, parent);
    box.setDefaultButton(isQuestion ? QMessageBox::No : QMessageBox::Ok);
    const int result = box.exec();
    return static_cast<QMessageBox::StandardButton>(result);
}

void MessageBox::information(QWidget* parent, const QString& title, const QString& text) {
    show(parent, Kind::Information, title, text);
}

void MessageBox::warning(QWidget* parent, const QString& title, const QString& text) {
    show(parent, Kind::Warning, title, text);
}

void MessageBox::error(QWidget* parent, const QString& title, const QString& text) {
    show(parent, Kind::Error, title, text);
}

bool MessageBox::question(QWidget* parent, const QString& title, const QString& text) {
    return show(parent, Kind::Question, title, text) == QMessageBox::Yes;
}

void MessageBox::beep() {
    ++beeps;
    if (!suppressed) QApplication::beep();
}

QString MessageBox::withLineBreaks(const QString& text) {
    QString result = text;
    // Replaces each '\r' on its own, so "\r\n" would come out as two line breaks.
    result.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return result;
}

void MessageBox::setSuppressed(bool value) {
    suppressed = value;
}

void MessageBox::setNextAnswer(QMessageBox::StandardButton answer) {
    nextAnswer = answer;
}

const QVector<MessageBox::Shown>& MessageBox::shown() {
    return shownBoxes;
}

int MessageBox::beepCount() {
    return beeps;
}

// Leaves the suppression switch as it is, so a reset between two tests brings no modal box back.
void MessageBox::reset() {
    shownBoxes.clear();
    beeps = 0;
    nextAnswer = QMessageBox::NoButton;
}

}  // namespace varnel
