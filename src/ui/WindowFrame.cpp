#include "ui/WindowFrame.hpp"

#include <algorithm>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QThread>
#include <QWindow>

#include "ui/MessageBox.hpp"

namespace varnel {

namespace {

// Room kept for a window manager's title bar and borders when a window must be
// cut to the screen, for as long as the real frame is not known.
constexpr QMargins FrameAllowance{4, 32, 4, 4};

// Enter and keypad Enter press the focused button, as Space does.
class EnterPressesButton : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
        if (!key->isAutoRepeat()) static_cast<QPushButton*>(watched)->click();
        return true;
    }
};

QMargins KnownFrameMargins(QWidget* window) {
    window->winId();  // the platform window knows its frame, when it does at all
    const QWindow* handle = window->windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

QMargins Larger(const QMargins& a, const QMargins& b) {
    return {std::max(a.left(), b.left()), std::max(a.top(), b.top()), std::max(a.right(), b.right()),
            std::max(a.bottom(), b.bottom())};
}

// The content's size, cut to the room; a cut side leaves room for the other
// side's scroll bar.
QSize WindowSize(const QSize& content, const QSize& room, int scrollBar) {
    QSize size = content.boundedTo(room);
    if (size.height() < content.height()) size.setWidth(std::min(content.width() + scrollBar, room.width()));
    if (size.width() < content.width()) size.setHeight(std::min(content.height() + scrollBar, room.height()));
    return size;
}

// The window at its size with the frame around it, in the middle of the free
// area; the frame's top left stays on it.
void PlaceCentred(QWidget* window, const QMargins& frame, const QRect& available) {
    QRect outer =
        QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, window->size().grownBy(frame), available);
    outer.moveTopLeft(
        QPoint(std::max(outer.left(), available.left()), std::max(outer.top(), available.top())));
    window->setGeometry(outer.marginsRemoved(frame));
}

// Ends the event loop; with none running there is nothing to end.
void EndProgram() {
    if (QThread::currentThread()->loopLevel() > 0) QCoreApplication::exit(0);
}

}  // namespace

void SetBold(QWidget* widget) {
    QFont font = widget->font();
    font.setBold(true);
    widget->setFont(font);
}

QFrame* CreatePanel(const char* name, QFrame::Shadow shadow, QWidget* parent) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(QLatin1String(name));
    panel->setFrameStyle(QFrame::Panel | shadow);
    return panel;
}

QPushButton* CreateButton(const char* name, const QString& caption, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    SetBold(button);
    button->installEventFilter(new EnterPressesButton(button));
    return button;
}

QWidget* CreateScrolledClient(QWidget* client, const QSize& clientSize, QWidget* parent) {
    auto* area = new QScrollArea(parent);
    area->setFrameShape(QFrame::NoFrame);
    area->setFocusPolicy(Qt::NoFocus);
    client->setObjectName(QStringLiteral("clientArea"));
    client->setFixedSize(clientSize);
    area->setWidget(client);
    return area;
}

QSize RoomOnScreen(QWidget* window) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
    return screen->availableGeometry().size().shrunkBy(Larger(KnownFrameMargins(window), FrameAllowance));
}

void FitOnScreen(QWidget* window, const QSize& contentSize) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        window->setFixedSize(contentSize);
        return;
    }
    const QRect available = screen->availableGeometry();
    QMargins frame = KnownFrameMargins(window);
    const QSize outerSize = contentSize.grownBy(frame);
    if (outerSize.width() > available.width() || outerSize.height() > available.height())
        frame = Larger(frame, FrameAllowance);
    const QSize size = WindowSize(contentSize, available.size().shrunkBy(frame),
                                  window->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    window->setFixedSize(size);
    PlaceCentred(window, frame, available);
}

void CentreOnScreen(QWidget* window) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    PlaceCentred(window, Larger(KnownFrameMargins(window), FrameAllowance), screen->availableGeometry());
}

void ExitAfterConfirmation(QWidget* parent) {
    if (MessageBox::question(parent, QStringLiteral("Confirm"), QStringLiteral("Exit from program?")))
        EndProgram();
}

}  // namespace varnel
