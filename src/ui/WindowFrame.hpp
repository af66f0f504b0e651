// Small helpers shared by the two windows: placing controls, fixed size and
// centred position, the exit confirmation.
#pragma once

#include <QFrame>
#include <QRect>
#include <QSize>

class QPushButton;
class QWidget;

namespace varnel {

void SetBold(QWidget* widget);

QFrame* CreatePanel(const char* name, QFrame::Shadow shadow, const QRect& place, QWidget* parent);
// Buttons carry their captions in bold.
QPushButton* CreateButton(const char* name, const QString& caption, const QRect& place, QWidget* parent);

// Fixes the window's size and puts it in the middle of its screen.
void FixSizeAndCentre(QWidget* window, const QSize& size);

// "Exit from program?" with Yes and No; Yes ends the program.
void ExitAfterConfirmation(QWidget* parent);

}  // namespace varnel
