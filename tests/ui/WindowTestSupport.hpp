// Shared by the window tests: finding controls and reading what was shown.
#pragma once

#include <QtTest>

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

inline QStringList ShownTexts() {
    QStringList texts;
    for (const MessageBox::Shown& box : MessageBox::shown()) texts.append(box.text);
    return texts;
}

}  // namespace varnel::testing
