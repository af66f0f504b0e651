// Small helpers shared by the two windows: controls, the window's size and
// place on the screen, the exit confirmation.
#pragma once

#include <QFrame>
#include <QSize>

class QPushButton;
class QWidget;

namespace varnel {

void SetBold(QWidget* widget);

QFrame* CreatePanel(const char* name, QFrame::Shadow shadow, QWidget* parent);
// Buttons carry their captions in bold, and Enter presses the focused one.
QPushButton* CreateButton(const char* name, const QString& caption, QWidget* parent);

// The area that holds a window's controls at their scaled places, inside a
// scroll area that scrolls it only when the screen is too small for it.
QWidget* CreateScrolledClient(QWidget* client, const QSize& clientSize, QWidget* parent);

// The size the window's content has on the screen's free area, with room kept
// for the window manager's frame.
QSize RoomOnScreen(QWidget* window);

// Fixes the window's size to its content's, cut to the screen's free area, and
// centres it there with its title bar on the screen.
void FitOnScreen(QWidget* window, const QSize& contentSize);

// Centres the window, at its size, on the screen's free area, its title bar on the screen.
void CentreOnScreen(QWidget* window);

// "Exit from program?" with Yes and No; Yes ends the program.
void ExitAfterConfirmation(QWidget* parent);

}  // namespace varnel
