// The worksheet: the main window, where the user picks the scale and options,
// types the raw scores and notes, and starts the computation.
#pragma once

#include <array>

#include <QWidget>

#include "norms/ScaleNorms.hpp"
#include "scoring/ComputeRun.hpp"
#include "scoring/ResultsReport.hpp"

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace varnel {

class NotesMemo;
class RadioGroup;
class TfrmTemplateResults;

// The decimal separator of the user's regional settings.
char SystemDecimalSeparator();

class TfrmTemplate : public QWidget {
    Q_OBJECT

public:
    TfrmTemplate(const QString& ProgramTitle, const QString& DataFileName);

    // The results window that the Compute command shows and writes to.
    void attachResults(TfrmTemplateResults* results);

    // The slots the selected scale has, as the last scale selection set them.
    const std::array<bool, SlotCount>& presentSlots() const { return Present_; }

    void FormShow();
    void ExitBtnClick();
    void RadioGroup1Click();
    void cmdComputeClick();
    void btnclearDataClick();
    bool SaveCurrentData();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The notes field is one line high, and grows while it holds several lines.
    static constexpr int NotesShrunkHeight = 25;
    static constexpr int NotesGrownHeight = 70;

    void createControls();
    void createSelectors(QFrame* panel);
    void createScoreRows(QFrame* panel);
    void createButtons();
    void connectHandlers();
    void FormCreate();
    void DescripFldChange();

    // Field editing.
    bool txtInputKeyPress(QLineEdit* field, const QKeyEvent* event);
    void txtInputKeyUp(QLineEdit* field);
    void memoCommentsEnter();
    void memoCommentsKeyUp(const QKeyEvent* event);
    void memoCommentsExit();

    ScaleKind selectedScale() const;
    PatientGender selectedGender() const;
    WorksheetEntries worksheetEntries() const;
    ReportInput reportInput(const CaseResults& results) const;
    void showUserMessage(const UserMessage& message);

    const QString ProgramTitle_;
    const QString DataFileName_;
    const char decimalSeparator_;
    std::array<bool, SlotCount> Present_{};
    TfrmTemplateResults* results_ = nullptr;

    QPlainTextEdit* DescripFld = nullptr;
    QFrame* Panel3 = nullptr;
    QLabel* lblComments = nullptr;
    NotesMemo* memoComments = nullptr;
    QFrame* Panel1 = nullptr;
    RadioGroup* RadioGroup1 = nullptr;
    RadioGroup* Interval_reqd = nullptr;
    RadioGroup* freq_vs_bayes = nullptr;
    RadioGroup* RadioGroup3 = nullptr;
    RadioGroup* RadioGroup2 = nullptr;
    std::array<QLabel*, 3> Labels{};
    std::array<QLineEdit*, 3> txtInputs{};
    QFrame* pan1 = nullptr;
    QPushButton* cmdCompute = nullptr;
    QPushButton* btnclearData = nullptr;
    QPushButton* ExitBtn = nullptr;
};

}  // namespace varnel
