// Creation and placement of the worksheet's controls.
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "ui/FixedPitchFont.hpp"
#include "ui/NotesMemo.hpp"
#include "ui/RadioGroup.hpp"
#include "ui/WindowFrame.hpp"
#include "ui/WorksheetWindow.hpp"

namespace varnel {

namespace {

constexpr int NotesMaxLength = 250;
constexpr int ScoreLabelWidth = 495;
constexpr int ScoreLabelLeft = 137;
constexpr int ScoreFieldLeft = 559;
constexpr int FirstScoreRowTop = 216;
constexpr int ScoreRowStep = 40;

RadioGroup* CreateRadioGroup(const char* name, const QString& caption, const QStringList& items,
                             int itemIndex, const QRect& place, QWidget* parent) {
    auto* group = new RadioGroup(caption, items, parent);
    group->setObjectName(QLatin1String(name));
    group->setItemIndex(itemIndex);
    group->setGeometry(place);
    return group;
}

QPlainTextEdit* CreateDescription(QWidget* parent) {
    auto* field = new QPlainTextEdit(parent);
    field->setObjectName(QStringLiteral("DescripFld"));
    field->setGeometry(12, 7, 768, 94);
    field->setReadOnly(true);
    // Not a tab stop, but a click still lets the user select and copy.
    field->setFocusPolicy(Qt::ClickFocus);
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    field->setPalette(palette);
    return field;
}

NotesMemo* CreateNotes(QWidget* parent, int height) {
    auto* memo = new NotesMemo(parent);
    memo->setObjectName(QStringLiteral("memoComments"));
    memo->setGeometry(112, 110, 666, height);
    memo->setMaxLength(NotesMaxLength);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont font = FixedPitchFont();
    font.setPixelSize(12);
    memo->setFont(font);
    return memo;
}

}  // namespace

void WorksheetWindow::createControls() {
    m_description = CreateDescription(this);
    m_notesPanel = CreatePanel("Panel3", QFrame::Raised, {12, 106, 768, 33}, this);
    m_notesCaption = new QLabel(QStringLiteral("User's Notes:"), m_notesPanel);
    m_notesCaption->setObjectName(QStringLiteral("lblComments"));
    m_notesCaption->move(6, 8);
    SetBold(m_notesCaption);
    m_selectorPanel = CreatePanel("Panel1", QFrame::Raised, {12, 143, 768, 346}, this);
    createSelectors(m_selectorPanel);
    createScoreRows(m_selectorPanel);
    m_buttonPanel = CreatePanel("pan1", QFrame::Sunken, {12, 500, 768, 49}, this);
    createButtons();
    // Created last so that, grown, the notes field lies over the panel below it.
    m_notes = CreateNotes(this, NotesShrunkHeight);
}

void WorksheetWindow::createSelectors(QFrame* panel) {
    m_scaleSelector =
        CreateRadioGroup("RadioGroup1", QStringLiteral("Select scale.."),
                         {QStringLiteral("DASS full-length"), QStringLiteral("DASS-21"),
                          QStringLiteral("HADS"), QStringLiteral("PANAS"), QStringLiteral("sAD")},
                         0, {8, 8, 161, 169}, panel);
    m_levelSelector = CreateRadioGroup(
        "Interval_reqd", QStringLiteral("Interval estimate required..."),
        {QStringLiteral("95% two-sided"), QStringLiteral("90% two-sided (provides 95% one-sided intervals)")},
        0, {184, 16, 369, 65}, panel);
    m_methodSelector =
        CreateRadioGroup("freq_vs_bayes", QStringLiteral("Method to be used to obtain interval estimates..."),
                         {QStringLiteral("Bayesian method"), QStringLiteral("Classical (frequentist) method"),
                          QStringLiteral("Classical (frequentist) method: Mid-p variant")},
                         0, {184, 96, 369, 81}, panel);
    m_summarySelector = CreateRadioGroup("RadioGroup3", QStringLiteral("Summary data on norms..."),
                                         {QStringLiteral("List"), QStringLiteral("Suppress listing")}, 0,
                                         {568, 8, 193, 73}, panel);
    m_genderSelector =
        CreateRadioGroup("RadioGroup2", QStringLiteral("Patient's gender is..."),
                         {QStringLiteral("Female"), QStringLiteral("Male")}, -1, {568, 96, 193, 81}, panel);
}

void WorksheetWindow::createScoreRows(QFrame* panel) {
    for (int row = 0; row < 3; ++row) {
        const int top = FirstScoreRowTop + row * ScoreRowStep;
        auto* label = new QLabel(panel);
        label->setObjectName(QStringLiteral("Label%1").arg(row + 1));
        label->setGeometry(ScoreLabelLeft, top + 4, ScoreLabelWidth, 16);
        auto* field = new QLineEdit(panel);
        field->setObjectName(QStringLiteral("txtInput%1").arg(row + 1));
        field->setGeometry(ScoreFieldLeft, top, 56, 24);
        SetBold(field);
        field->installEventFilter(this);
        m_scoreCaptions[row] = label;
        m_scoreFields[row] = field;
    }
}

void WorksheetWindow::createButtons() {
    m_computeButton = CreateButton("cmdCompute", QStringLiteral("Compute"), {28, 506, 165, 37}, this);
    m_clearDataButton =
        CreateButton("btnclearData", QStringLiteral("Clear Data "), {220, 506, 161, 37}, this);
    m_exitButton = CreateButton("ExitBtn", QStringLiteral("Exit"), {603, 506, 161, 37}, this);
}

void WorksheetWindow::connectHandlers() {
    connect(m_description, &QPlainTextEdit::textChanged, this, &WorksheetWindow::onDescriptionChanged);
    connect(m_scaleSelector, &RadioGroup::clicked, this, &WorksheetWindow::onScaleChosen);
    connect(m_computeButton, &QPushButton::clicked, this, &WorksheetWindow::onComputeClicked);
    connect(m_clearDataButton, &QPushButton::clicked, this, &WorksheetWindow::onClearDataClicked);
    connect(m_exitButton, &QPushButton::clicked, this, &WorksheetWindow::onExitClicked);
    m_notes->installEventFilter(this);
}

}  // namespace varnel
