#include "ui/WindowFrame.hpp"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include "ui/MessageBox.hpp"

namespace varnel {

void SetBold(QWidget* widget) {
    QFont font = widget->font();
    font.setBold(true);
    widget->setFont(font);
}

QFrame* CreatePanel(const char* name, QFrame::Shadow shadow, const QRect& place, QWidget* parent) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(QLatin1String(name));
    panel->setFrameStyle(QFrame::Panel | shadow);
    panel->setGeometry(place);
    return panel;
}

QPushButton* CreateButton(const char* name, const QString& caption, const QRect& place, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(place);
    SetBold(button);
    return button;
}

void FixSizeAndCentre(QWidget* window, const QSize& size) {
    window->setFixedSize(size);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window->setGeometry(
            QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, screen->availableGeometry()));
}

void ExitAfterConfirmation(QWidget* parent) {
    if (MessageBox::question(parent, QStringLiteral("Confirm"), QStringLiteral("Exit from program?")))
        QCoreApplication::quit();
}

}  // namespace varnel
