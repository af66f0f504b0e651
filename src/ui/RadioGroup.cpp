#include "ui/RadioGroup.hpp"

#include <QButtonGroup>
#include <QKeyEvent>
#include <QRadioButton>
#include <QVBoxLayout>

namespace varnel {

namespace {

// The whole row of an item takes the click, not only its circle and caption.
class RadioItem : public QRadioButton {
public:
    RadioItem(const QString& caption, QWidget* parent) : QRadioButton(caption, parent) {}

protected:
    bool hitButton(const QPoint& position) const override { return rect().contains(position); }
};

}  // namespace

RadioGroup::RadioGroup(const QString& caption, const QStringList& items, QWidget* parent)
    : QGroupBox(caption, parent), m_buttons(new QButtonGroup(this)) {
    setAccessibleName(caption);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 2, 8, 2);
    layout->setSpacing(0);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new RadioItem(items[i], this);
        m_buttons->addButton(button, i);
        button->installEventFilter(this);
        layout->addWidget(button);
    }
    connect(m_buttons, &QButtonGroup::idClicked, this, [this](int id) {
        if (id == m_chosen) return;
        m_chosen = id;
        emit clicked();
    });
}

// The arrow keys move to the next item and choose it when the item they leave
// was chosen. Handled here, not by the buttons, so that the focus goes where
// the choice sends it instead of staying on the newly chosen item.
bool RadioGroup::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const int from = m_buttons->id(qobject_cast<QAbstractButton*>(watched));
    switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Up:
        case Qt::Key_Left:
            moveByArrowKey(from, -1);
            return true;
        case Qt::Key_Down:
        case Qt::Key_Right:
            moveByArrowKey(from, 1);
            return true;
        default:
            return false;
    }
}

void RadioGroup::moveByArrowKey(int from, int step) {
    QAbstractButton* next = nullptr;
    for (int i = from + step; !next && m_buttons->button(i); i += step)
        if (m_buttons->button(i)->isEnabled()) next = m_buttons->button(i);
    if (!next) return;
    const bool choose = m_buttons->button(from)->isChecked();
    next->setFocus(step < 0 ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    if (choose) next->click();
}

int RadioGroup::itemIndex() const {
    return m_buttons->checkedId();
}

void RadioGroup::setItemIndex(int index) {
    QAbstractButton* button = m_buttons->button(index);
    m_chosen = button ? index : -1;
    if (button) {
        button->setChecked(true);
        return;
    }
    // An exclusive group refuses to uncheck its last checked button.
    if (QAbstractButton* checked = m_buttons->checkedButton()) {
        m_buttons->setExclusive(false);
        checked->setChecked(false);
        m_buttons->setExclusive(true);
    }
}

QRadioButton* RadioGroup::item(int index) const {
    return qobject_cast<QRadioButton*>(m_buttons->button(index));
}

}  // namespace varnel
