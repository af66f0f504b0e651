// A captioned box of radio buttons with an item index, -1 when no item is chosen.
#pragma once

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

namespace varnel {

class RadioGroup : public QGroupBox {
    Q_OBJECT

public:
    RadioGroup(const QString& caption, const QStringList& items, QWidget* parent);

    int itemIndex() const;
    void setItemIndex(int index);
    QRadioButton* item(int index) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // The user chose another item. Not sent when the chosen item is clicked
    // again, nor by setItemIndex.
    void clicked();

private:
    void moveByArrowKey(int from, int step);

    QButtonGroup* m_buttons;
    int m_chosen = -1;
};

}  // namespace varnel
