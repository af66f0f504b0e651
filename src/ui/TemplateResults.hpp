// The results window: shows the reports and lets the user edit, save, print
// and clear them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QMainWindow>
#include <QPrinterInfo>

class QAction;
class QFrame;
class QPlainTextEdit;
class QPushButton;

namespace varnel {

class TfrmTemplateResults : public QMainWindow {
    Q_OBJECT

public:
    TfrmTemplateResults();

    bool isTextEmpty() const;
    // Appends the lines at the end of the results text.
    void appendLines(const std::vector<std::string>& lines);

    // Where "Print All" and "Print Selection" send their output; tests replace
    // the system's default printer.
    void setDefaultPrinterLookup(std::function<QPrinterInfo()> lookup);

    void cmdSaveOutputClick();
    void cmdClearResultsClick();
    void cmdReturnClick();
    void cmdExitClick();
    void mnuPrintClick();
    void mnuPrintSelectionClick();

signals:
    void returnToWorksheet();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void createControls();
    void createMenu();
    void FormCreate();
    void FormShow();
    void printText(const QString& text);
    void printToPdfInstead(const QFont& font, const QString& printout);
    void showPrintError(const QString& error);

    QString lastSaveName_;
    std::function<QPrinterInfo()> defaultPrinter_;

    QFrame* Panel1 = nullptr;
    QPlainTextEdit* memoResults = nullptr;
    QFrame* Panel2 = nullptr;
    QPushButton* cmdSaveOutput = nullptr;
    QPushButton* cmdClearResults = nullptr;
    QPushButton* cmdReturn = nullptr;
    QPushButton* cmdExit = nullptr;
    QAction* mnuPrint = nullptr;
    QAction* mnuPrintSelection = nullptr;
};

}  // namespace varnel
