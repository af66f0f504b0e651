/*
 * Hands Qt an accessibility factory that gives two plain-widget windows the Window role and leaves
 * other classes to Qt.
 */
#include "ui/WindowAccessibility.hpp"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace varnel {

namespace {

QAccessibleInterface* WindowAccessibility(const QString& className, QObject* object) {
    if (className != QLatin1String("varnel::WorksheetWindow") &&
        className != QLatin1String("varnel::ProfileWindow"))
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
}

}  // namespace

void InstallWindowAccessibility() {
    // A static's initialiser runs once, so each further call adds no second factory.
    static const bool Installed = [] {
        QAccessible::installFactory(WindowAccessibility);
        return true;
    }();
    Q_UNUSED(Installed);
}

}  // namespace varnel
