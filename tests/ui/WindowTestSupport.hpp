// Shared by the window tests: finding controls and reading what was shown.
#pragma once

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <initializer_list>

#include "ui/FileDialog.hpp"
#include "ui/MessageBox.hpp"

namespace varnel::testing {

// No box or dialog is ever shown: each takes the answer a test sets in advance.
inline void AnswerDialogsInAdvance() {
    MessageBox::setSuppressed(true);
    FileDialog::setSuppressed(true);
}

inline QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

template <typename T>
T* Control(const QObject* window, const char* name) {
    T* control = window->findChild<T*>(QLatin1String(name));
    if (!control) qFatal("no control named %s", name);
    return control;
}

// A control's caption: a label's or button's text, a group box's title.
inline QString Caption(const QWidget* control) {
    if (const auto* label = qobject_cast<const QLabel*>(control)) return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(control)) return button->text();
    if (const auto* group = qobject_cast<const QGroupBox*>(control)) return group->title();
    return {};
}

// Rows of a table of controls: name, parent's name, place and caption. A width
// or height of 0 in the place, and an empty caption, are left to the control.
inline void AddControlColumns() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<QString>("caption");
}

inline void AddControlRow(const char* name, const QString& parent, const QRect& place,
                          const char* caption = "") {
    QTest::newRow(name) << QString::fromLatin1(name) << parent << place << QString::fromLatin1(caption);
}

// Checks the control of the current row.
inline void VerifyControlRow(const QObject* window) {
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, place);
    QFETCH(QString, caption);
    const auto* control = Control<QWidget>(window, name.toLatin1().constData());
    QCOMPARE(control->parentWidget()->objectName(), parent);
    QCOMPARE(control->pos(), place.topLeft());
    if (place.width() > 0) QCOMPARE(control->width(), place.width());
    if (place.height() > 0) QCOMPARE(control->height(), place.height());
    if (!caption.isEmpty()) QCOMPARE(Caption(control), caption);
}

// Rows of a table of push buttons, each with Enter and with keypad Enter.
inline void AddEnterKeyRows(std::initializer_list<const char*> buttonNames) {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("key");
    for (const char* name : buttonNames) {
        QTest::addRow("%s, Enter", name) << name << int(Qt::Key_Return);
        QTest::addRow("%s, keypad Enter", name) << name << int(Qt::Key_Enter);
    }
}

// The key of the current row presses the button of that row once it has the focus.
inline void VerifyEnterPressesFocusedButton(const QObject* window) {
    QFETCH(QString, name);
    QFETCH(int, key);
    auto* button = Control<QPushButton>(window, name.toLatin1().constData());
    QSignalSpy clicks(button, &QPushButton::clicked);
    button->setFocus();
    QTest::keyClick(button, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    QCOMPARE(clicks.size(), 1);
}

inline QStringList ShownTexts() {
    QStringList texts;
    for (const MessageBox::Shown& box : MessageBox::shown()) texts.append(box.text);
    return texts;
}

}  // namespace varnel::testing
