/*
 * Limits the length of a plain-text field at two entrances, key presses and pasted or dropped
 * text, which both ask roomFor() how many characters still fit. Text set by code through
 * setPlainText() passes neither and is not cut. For shownLines() the text is laid out a second
 * time, paragraph by paragraph, at the width of the field.
 */
#include "ui/NotesMemo.hpp"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextLayout>

namespace varnel {

namespace {

// Wraps one paragraph the way the field's own layout does.
void AppendWrappedLines(QStringList& lines, const QString& paragraph, const QFont& font,
                        const QTextOption& option, qreal width) {
    const auto before = lines.size();
    QTextLayout layout(paragraph, font);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines.append(paragraph.mid(line.textStart(), line.textLength()));
    }
    layout.endLayout();
    // Keeps an entry for a paragraph whose layout yields no line.
    if (lines.size() == before) lines.append(QString());
}

// Keys such as Backspace carry a control character as text and must pass even when the field is
// full; Return arrives as '\r' and counts as a character.
bool InsertsCharacter(const QKeyEvent* event) {
    if (event->text().isEmpty()) return false;
    const QChar c = event->text().front();
    return c.isPrint() || c == QLatin1Char('\r');
}

}  // namespace

NotesMemo::NotesMemo(QWidget* parent) : QPlainTextEdit(parent) {
    setTabChangesFocus(true);
}

void NotesMemo::setMaxLength(int maxLength) {
    m_maxLength = maxLength;
}

int NotesMemo::roomFor(int insertedLength) const {
    if (m_maxLength <= 0) return insertedLength;
    const int length = int(toPlainText().size());
    const int selected = int(textCursor().selectedText().size());
    // Selected text is about to be replaced, so it counts as free. With a limit of 100, 98
    // characters present and 5 of them selected, 10 new ones are cut to 100 - 93 = 7. Text already
    // over the limit gives 0, not a negative number.
    return std::max(0, std::min(insertedLength, m_maxLength - (length - selected)));
}

void NotesMemo::keyPressEvent(QKeyEvent* event) {
    if (InsertsCharacter(event) && roomFor(1) == 0) {
        // Accepted although nothing is typed, so that the key does not travel on to the parent
        // widget.
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void NotesMemo::insertFromMimeData(const QMimeData* source) {
    if (m_maxLength <= 0 || !source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    const QString text = source->text();
    insertPlainText(text.left(roomFor(int(text.size()))));
}

QStringList NotesMemo::shownLines() const {
    const qreal width = viewport()->width() - 2 * document()->documentMargin();
    QStringList lines;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        AppendWrappedLines(lines, block.text(), font(), document()->defaultTextOption(), width);
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

}  // namespace varnel
