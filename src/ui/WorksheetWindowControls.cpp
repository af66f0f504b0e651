// Creation and placement of the worksheet's controls.
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "norms/ScaleCatalogue.hpp"
#include "ui/FixedPitchFont.hpp"
#include "ui/NotesMemo.hpp"
#include "ui/QtText.hpp"
#include "ui/RadioGroup.hpp"
#include "ui/WindowFrame.hpp"
#include "ui/WorksheetWindow.hpp"

namespace varnel {

namespace {

constexpr int NotesMaxLength = 250;
constexpr int NotesFontPixels = 12;
constexpr int ScoreLabelWidth = 495;
constexpr int ScoreLabelLeft = 137;
constexpr int ScoreFieldLeft = 559;
// Places and sizes are in design units, which m_design turns into pixels.
constexpr int FirstScoreRowTop = 216;
constexpr int ScoreRowStep = 40;

// An itemIndex of -1 leaves the group without a selection. The index is set before connectHandlers
// runs, so it cannot reach onScaleChosen.
RadioGroup* CreateRadioGroup(const char* name, const QString& caption, const QStringList& items,
                             int itemIndex, QWidget* parent) {
    auto* group = new RadioGroup(caption, items, parent);
    group->setObjectName(QLatin1String(name));
    group->setItemIndex(itemIndex);
    return group;
}

QPlainTextEdit* CreateDescription(QWidget* parent) {
    auto* field = new QPlainTextEdit(parent);
    field->setObjectName(QStringLiteral("DescripFld"));
    field->setAccessibleName(QStringLiteral("Description"));
    field->setReadOnly(true);
    // Not a tab stop, but a click still lets the user select and copy.
    field->setFocusPolicy(Qt::ClickFocus);
    // Only Base, the field's background, changes, to the button colour of its own palette; the
    // text and selection colours stay.
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    field->setPalette(palette);
    return field;
}

NotesMemo* CreateNotes(QWidget* parent) {
    auto* memo = new NotesMemo(parent);
    memo->setObjectName(QStringLiteral("memoComments"));
    memo->setMaxLength(NotesMaxLength);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return memo;
}

}  // namespace

void WorksheetWindow::createControls() {
    // Has no parent until CreateScrolledClient receives it at the end of this method; the controls
    // below are made inside it first.
    auto* client = new QWidget;
    m_description = m_design.place(CreateDescription(client), {12, 7, 768, 94});
    m_notesPanel = m_design.place(CreatePanel("Panel3", QFrame::Raised, client), {12, 106, 768, 33});
    // A child of the panel, so its place counts from the panel's corner: its right edge at 6 + 94
    // = 100 is 12 + 100 = 112 in the client, the left edge of the notes field.
    m_notesCaption = new QLabel(QStringLiteral("User's Notes:"), m_notesPanel);
    m_notesCaption->setObjectName(QStringLiteral("lblComments"));
    SetBold(m_notesCaption);
    // Its room ends where the notes field begins.
    m_design.place(m_notesCaption, {6, 8, 94, 16});
    m_selectorPanel = m_design.place(CreatePanel("Panel1", QFrame::Raised, client), {12, 143, 768, 346});
    createSelectors(m_selectorPanel);
    createScoreRows(m_selectorPanel);
    // Only a backdrop: the buttons are not its children but its siblings in the client.
    m_buttonPanel = m_design.place(CreatePanel("pan1", QFrame::Sunken, client), {12, 500, 768, 49});
    createButtons(client);
    // Created last so that, grown, the notes field lies over the panel below it.
    m_notes = m_design.place(CreateNotes(client), {112, 110, 666, NotesShrunkHeight});
    m_notesCaption->setBuddy(m_notes);
    // A label names only the fields beside it for screen readers; the notes are not.
    m_notes->setAccessibleName(m_notesCaption->text());

    // Must come before factor() and scaled() are read below, and after the controls above have
    // been placed.
    m_design.fitTo(font());
    m_notes->setFont(ScaledFixedPitchFont(NotesFontPixels, m_design.factor()));
    // Without margins the content takes exactly the scaled client size, the same size the
    // constructor passes to FitOnScreen.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(CreateScrolledClient(client, m_design.scaled(ClientSize), this));
}

void WorksheetWindow::createSelectors(QFrame* panel) {
    // The items follow the catalogue's order, and selectedScale turns an item's index straight
    // into a ScaleKind, so sorting or filtering them here would select the wrong norms.
    QStringList scaleItems;
    for (const SharedScale& scale : ScaleCatalogue()) scaleItems.append(ToQString(scale->selectorItem));
    m_scaleSelector = m_design.place(
        CreateRadioGroup("RadioGroup1", QStringLiteral("Select scale.."), scaleItems, 0, panel),
        {8, 8, 161, 169});
    // A 90% two-sided interval leaves (100 - 90) / 2 = 5% in each tail, so each of its limits is
    // also a 95% one-sided limit. The chosen index goes through IntervalLevelFromIndex.
    m_levelSelector =
        m_design.place(CreateRadioGroup("Interval_reqd", QStringLiteral("Interval estimate required..."),
                                        {QStringLiteral("95% two-sided"),
                                         QStringLiteral("90% two-sided (provides 95% one-sided intervals)")},
                                        0, panel),
                       {184, 16, 369, 65});
    // computeOptions casts the item index to IntervalMethod, so new items must keep to that type's
    // order.
    m_methodSelector = m_design.place(
        CreateRadioGroup("freq_vs_bayes", QStringLiteral("Method to be used to obtain interval estimates..."),
                         {QStringLiteral("Bayesian method"), QStringLiteral("Classical (frequentist) method"),
                          QStringLiteral("Classical (frequentist) method: Mid-p variant")},
                         0, panel),
        {184, 96, 369, 81});
    // computeOptions tests for index 0, so "List" must stay first.
    m_summarySelector = m_design.place(
        CreateRadioGroup("RadioGroup3", QStringLiteral("Summary data on norms..."),
                         {QStringLiteral("List"), QStringLiteral("Suppress listing")}, 0, panel),
        {568, 8, 193, 73});
    // Starts with neither item chosen, so no gender is assumed. The index is passed on as the
    // group number: Female 0, Male 1.
    m_genderSelector =
        m_design.place(CreateRadioGroup("RadioGroup2", QStringLiteral("Patient's gender is..."),
                                        {QStringLiteral("Female"), QStringLiteral("Male")}, -1, panel),
                       {568, 96, 193, 81});
}

void WorksheetWindow::createScoreRows(QFrame* panel) {
    for (int row = 0; row < 3; ++row) {
        // The rows start at 216, 256 and 296, and the last field ends at 296 + 24 = 320, within
        // the panel's height of 346. The label sits 4 lower because (24 - 16) / 2 = 4 centres it
        // on its field.
        const int top = FirstScoreRowTop + row * ScoreRowStep;
        auto* label = m_design.place(new QLabel(panel), {ScoreLabelLeft, top + 4, ScoreLabelWidth, 16});
        // Object names count from 1, while the arrays count from 0.
        label->setObjectName(QStringLiteral("Label%1").arg(row + 1));
        auto* field = m_design.place(new QLineEdit(panel), {ScoreFieldLeft, top, 56, 24});
        field->setObjectName(QStringLiteral("txtInput%1").arg(row + 1));
        SetBold(field);
        // Lets eventFilter see key presses before the field does, so a refused character never
        // gets into the text.
        field->installEventFilter(this);
        // The caption names the field for screen readers, whatever the scale.
        label->setBuddy(field);
        m_scoreCaptions[row] = label;
        m_scoreFields[row] = field;
    }
}

// The places count from the client's corner: the top at 506 is 6 below the panel's 500, and (49 -
// 37) / 2 = 6 centres the buttons in it. They must be created after the panel, or it would lie
// over them.
void WorksheetWindow::createButtons(QWidget* client) {
    m_computeButton =
        m_design.place(CreateButton("cmdCompute", QStringLiteral("Compute"), client), {28, 506, 165, 37});
    m_clearDataButton = m_design.place(CreateButton("btnclearData", QStringLiteral("Clear Data "), client),
                                       {220, 506, 161, 37});
    m_exitButton =
        m_design.place(CreateButton("ExitBtn", QStringLiteral("Exit"), client), {603, 506, 161, 37});
}

void WorksheetWindow::connectHandlers() {
    // Has to be connected before resetToStartState fills the description, or the first text would
    // leave the scroll bar policy unset.
    connect(m_description, &QPlainTextEdit::textChanged, this, &WorksheetWindow::onDescriptionChanged);
    connect(m_scaleSelector, &RadioGroup::clicked, this, &WorksheetWindow::onScaleChosen);
    connect(m_computeButton, &QPushButton::clicked, this, &WorksheetWindow::onComputeClicked);
    connect(m_clearDataButton, &QPushButton::clicked, this, &WorksheetWindow::onClearDataClicked);
    connect(m_exitButton, &QPushButton::clicked, this, &WorksheetWindow::onExitClicked);
    // The filter only watches focus changes and key releases to resize the field; it returns
    // false, so the field still handles each event itself.
    m_notes->installEventFilter(this);
}

}  // namespace varnel
