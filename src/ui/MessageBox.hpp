// Every message box of the program, and the system beep that goes with some,
// pass through here, so that tests can answer a box in advance and see what was
// shown instead of blocking on a modal box.
#pragma once

#include <QMessageBox>
#include <QString>
#include <QVector>

namespace varnel {

class MessageBox {
public:
    enum class Kind { Information, Warning, Error, Question };
    struct Shown {
        Kind kind;
        QString title;
        QString text;
    };

    static void information(QWidget* parent, const QString& title, const QString& text);
    static void warning(QWidget* parent, const QString& title, const QString& text);
    static void error(QWidget* parent, const QString& title, const QString& text);
    // Yes or No; No is the answer when the box is dismissed.
    static bool question(QWidget* parent, const QString& title, const QString& text);

    static void beep();

    // Texts of the rules mark a line break with '\r'.
    static QString withLineBreaks(const QString& text);

    // Test seams. With boxes suppressed nothing is shown: a box takes the answer
    // set in advance (used once, then reset), or else its default (OK, No).
    static void setSuppressed(bool suppressed);
    static void setNextAnswer(QMessageBox::StandardButton answer);
    static const QVector<Shown>& shown();
    static int beepCount();
    static void reset();  // forgets what was shown, the beeps and any answer set

private:
    static QMessageBox::StandardButton show(QWidget* parent, Kind kind, const QString& title,
                                            const QString& text);
};

}  // namespace varnel
