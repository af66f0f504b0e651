// Shared by the window tests: finding controls and reading what was shown.
#pragma once

#include <QtTest>

#include "ui/MessageBox.hpp"

namespace varnel::testing {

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
