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

signals:
    // The user chose an item (not sent by setItemIndex).
    void clicked();

private:
    QButtonGroup* buttons_;
};

}  // namespace varnel
