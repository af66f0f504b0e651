// The profile window: the chart of one case of the session, chosen from a list
// whose first entry is the most recent case; saves it as a picture or prints it.
#pragma once

#include <functional>
#include <vector>

#include <QPrinterInfo>
#include <QTime>
#include <QWidget>

#include "scoring/ProfileChart.hpp"
#include "ui/ScaledDesign.hpp"

class QComboBox;
class QPushButton;

namespace varnel {

class ProfileView;

// A case computed in this session, with the time it was computed.
struct SessionCase {
    ScoredCase scoredCase;
    QTime computedAt;
};

class ProfileWindow : public QWidget {
    Q_OBJECT

public:
    explicit ProfileWindow(QWidget* parent = nullptr);

    // The cases in the order they were computed; the window shows the last one.
    void setCases(const std::vector<SessionCase>& cases);
    void setDefaultPrinterLookup(std::function<QPrinterInfo()> lookup);

    const ProfileChart& chart() const;

    void onCaseChosen(int index);
    void onSaveClicked();
    void onPrintClicked();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void createControls();
    void fitChartArea();

    std::vector<SessionCase> m_cases;  // most recent first, as listed
    std::function<QPrinterInfo()> m_defaultPrinter;
    QString m_lastSaveName;
    QString m_lastSaveFilter;
    char m_decimalSeparator;
    ScaledDesign m_design;

    QComboBox* m_caseList = nullptr;
    ProfileView* m_view = nullptr;
    QWidget* m_chartArea = nullptr;
    QPushButton* m_saveButton = nullptr;
    QPushButton* m_printButton = nullptr;
    QPushButton* m_closeButton = nullptr;
    bool m_placed = false;
};

}  // namespace varnel
