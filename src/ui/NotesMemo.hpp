// A multi-line text field with a maximum length (refusing further typing and
// cutting pasted text to fit) that reports its lines as shown, wraps included.
#pragma once

#include <QPlainTextEdit>
#include <QStringList>

namespace varnel {

class NotesMemo : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit NotesMemo(QWidget* parent = nullptr);

    void setMaxLength(int maxLength);
    int maxLength() const { return m_maxLength; }

    // One entry per shown line, whether it ends in a typed line break or in a
    // wrap at the field's width; a last empty line does not count.
    QStringList shownLines() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    int roomFor(int insertedLength) const;

    int m_maxLength = 0;  // 0: no limit
};

}  // namespace varnel
