// The results window: shows the reports and lets the user edit, save, print
// and clear them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QMainWindow>
#include <QPrinterInfo>

#include "ui/ProfileWindow.hpp"
#include "ui/ScaledDesign.hpp"

class QAction;
class QFrame;
class QPlainTextEdit;
class QPushButton;

namespace varnel {

class ResultsWindow : public QMainWindow {
    Q_OBJECT

public:
    ResultsWindow();

    bool isTextEmpty() const;
    // Appends the lines at the end of the results text.
    void appendLines(const std::vector<std::string>& lines);

    // Where "Print All", "Print Selection" and the profile's "Print" send their
    // output; tests replace the system's default printer.
    void setDefaultPrinterLookup(std::function<QPrinterInfo()> lookup);

    void onSaveOutputClicked();
    void onClearResultsClicked();
    void onReturnClicked();
    void onExitClicked();
    void onPrintAllTriggered();
    void onPrintSelectionTriggered();

    // A case the worksheet computed: "Profile..." shows the session's cases.
    void addCase(const ScoredCase& scoredCase);
    void onProfileTriggered();

signals:
    void returnToWorksheet();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void createControls();
    void createMenu();
    QSize shortenTextToScreen(const QSize& clientSize, int menuHeight);
    void resetToStartState();
    void onShown();
    void printText(const QString& text);

    QString m_lastSaveName;
    std::function<QPrinterInfo()> m_defaultPrinter;
    ScaledDesign m_design;

    QFrame* m_textPanel = nullptr;
    QPlainTextEdit* m_resultsText = nullptr;
    QFrame* m_buttonPanel = nullptr;
    QPushButton* m_saveOutputButton = nullptr;
    QPushButton* m_clearResultsButton = nullptr;
    QPushButton* m_returnButton = nullptr;
    QPushButton* m_exitButton = nullptr;
    QAction* m_printAllAction = nullptr;
    QAction* m_printSelectionAction = nullptr;
    QAction* m_profileAction = nullptr;
    std::vector<SessionCase> m_cases;
    ProfileWindow* m_profileWindow = nullptr;
};

}  // namespace varnel
