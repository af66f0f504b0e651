// The worksheet: the main window, where the user picks the scale and options,
// types the raw scores and notes, and starts the computation.
#pragma once

#include <array>

#include <QWidget>

#include "norms/ScaleNorms.hpp"
#include "scoring/ComputeRun.hpp"
#include "ui/ScaledDesign.hpp"

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace varnel {

class NotesMemo;
class RadioGroup;
class ResultsWindow;

// The decimal separator of the user's regional settings.
char SystemDecimalSeparator();

class WorksheetWindow : public QWidget {
    Q_OBJECT

public:
    WorksheetWindow(const QString& programTitle, const QString& dataFileName);

    // The results window that the Compute command shows and writes to.
    void attachResults(ResultsWindow* results);

    // The slots the selected scale has, as the last scale selection set them.
    const std::array<bool, SlotCount>& presentSlots() const { return m_presentSlots; }

    void onShown();
    void onExitClicked();
    void onScaleChosen();
    void onComputeClicked();
    void onClearDataClicked();
    // Records the entries in the data file; the message for the user on failure.
    QString saveCurrentData();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static constexpr QSize ClientSize{792, 573};
    // The notes field is one line high, and grows while it holds several lines.
    static constexpr int NotesShrunkHeight = 25;
    static constexpr int NotesGrownHeight = 70;

    void createControls();
    void createSelectors(QFrame* panel);
    void createScoreRows(QFrame* panel);
    void createButtons(QWidget* client);
    void connectHandlers();
    void resetToStartState();
    void onDescriptionChanged();

    // Field editing.
    bool onScoreFieldKeyPress(QLineEdit* field, const QKeyEvent* event);
    void onScoreFieldKeyRelease(QLineEdit* field);
    void onNotesFocusIn();
    void onNotesKeyRelease(const QKeyEvent* event);
    void onNotesFocusOut();

    ScaleKind selectedScale() const;
    WorksheetEntries worksheetEntries() const;
    ComputeOptions computeOptions() const;
    void showUserMessage(const UserMessage& message);
    void reportDataFileFailure(const QString& error);

    const QString m_programTitle;
    const QString m_dataFileName;
    QString m_writtenDataFile;  // where the last computation put the data file, for Clear Data
    bool m_dataFileFailureReported = false;
    const char m_decimalSeparator;
    std::array<bool, SlotCount> m_presentSlots{};
    ResultsWindow* m_results = nullptr;
    ScaledDesign m_design;

    QPlainTextEdit* m_description = nullptr;
    QFrame* m_notesPanel = nullptr;
    QLabel* m_notesCaption = nullptr;
    NotesMemo* m_notes = nullptr;
    QFrame* m_selectorPanel = nullptr;
    RadioGroup* m_scaleSelector = nullptr;
    RadioGroup* m_levelSelector = nullptr;
    RadioGroup* m_methodSelector = nullptr;
    RadioGroup* m_summarySelector = nullptr;
    RadioGroup* m_genderSelector = nullptr;
    std::array<QLabel*, 3> m_scoreCaptions{};
    std::array<QLineEdit*, 3> m_scoreFields{};
    QFrame* m_buttonPanel = nullptr;
    QPushButton* m_computeButton = nullptr;
    QPushButton* m_clearDataButton = nullptr;
    QPushButton* m_exitButton = nullptr;
};

}  // namespace varnel
