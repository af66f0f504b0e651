#include "ui/ProfileWindow.hpp"

#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QShowEvent>
#include <QVBoxLayout>

#include "ui/FileDialog.hpp"
#include "ui/MessageBox.hpp"
#include "ui/PrintJob.hpp"
#include "ui/ProfileFiles.hpp"
#include "ui/ProfileView.hpp"
#include "ui/QtText.hpp"
#include "ui/WindowAccessibility.hpp"
#include "ui/WindowFrame.hpp"
#include "ui/WorksheetWindow.hpp"

namespace varnel {

namespace {

// At the design's text size; larger text enlarges the window and the chart alike.
constexpr QSize StartSize{760, 440};
// Room for a window manager's title bar and borders.
constexpr QSize FrameAllowance{8, 36};
// Characters of a case's entry the list shows at least.
constexpr int MinimumCaseLength = 12;

// The filter text is both the dialog's entry and the key by which ChosenType finds the type again,
// so both uses must read the same table.
struct PictureFilter {
    ProfileFileType type;
    const char* filter;
};
// The first entry is the filter the save dialog is given until a file name has been chosen once.
constexpr PictureFilter PictureFilters[] = {
    {ProfileFileType::Png, "PNG image (*.png)"},
    {ProfileFileType::Svg, "SVG image (*.svg)"},
    {ProfileFileType::Pdf, "PDF document (*.pdf)"},
};

// Qt's file dialogs expect ";;" between filters.
QString FilterList() {
    QStringList filters;
    for (const PictureFilter& entry : PictureFilters) filters.append(QLatin1String(entry.filter));
    return filters.join(QLatin1String(";;"));
}

// The name's own extension decides, so a file called .svg always holds SVG;
// otherwise the type chosen in the dialog.
ProfileFileType ChosenType(const QString& fileName, const QString& selectedFilter) {
    if (const auto byName = ProfileFileTypeOf(fileName)) return *byName;
    for (const PictureFilter& entry : PictureFilters)
        if (selectedFilter == QLatin1String(entry.filter)) return entry.type;
    // Reached when neither the extension nor the filter is known, for instance when the filter is
    // empty.
    return ProfileFileType::Png;
}

// "Case 2 at 14:03:21: HADS Depression 7, Anxiety 9, GPD 16"
QString CaseTitle(std::size_t number, const SessionCase& sessionCase, const ProfileChart& chart) {
    QStringList scores;
    for (const ProfileRow& row : chart.rows)
        scores.append(ToQString(row.name) + QLatin1Char(' ') +
                      (row.entered ? ToQString(row.rawScore) : QStringLiteral("--")));
    // The three texts go in with a single call, so a "%1" inside a scale name is not taken for a
    // placeholder.
    return QStringLiteral("Case %1 at %2: %3 %4")
        .arg(number)
        .arg(sessionCase.computedAt.toString(QStringLiteral("HH:mm:ss")), ToQString(chart.scaleName),
             scores.join(QLatin1String(", ")));
}

}  // namespace

ProfileWindow::ProfileWindow(QWidget* parent)
    : QWidget(parent, Qt::Window),
      m_defaultPrinter([] { return QPrinterInfo::defaultPrinter(); }),
      m_lastSaveName(QStringLiteral("profile.png")),
      m_lastSaveFilter(QLatin1String(PictureFilters[0].filter)),
      m_decimalSeparator(SystemDecimalSeparator()) {
    InstallWindowAccessibility();
    setObjectName(QStringLiteral("frmProfile"));
    setWindowTitle(QStringLiteral("Profile"));
    m_design.setFactor(FontScaleFactor(font()));
    createControls();
    QSize size = m_design.scaled(StartSize);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() - FrameAllowance);
    resize(size);
}

void ProfileWindow::createControls() {
    auto* caseLabel = new QLabel(QStringLiteral("&Case:"), this);
    m_caseList = new QComboBox(this);
    m_caseList->setObjectName(QStringLiteral("cboCase"));
    // The list is as wide as the window lets it be; its entries open in full.
    m_caseList->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_caseList->setMinimumContentsLength(MinimumCaseLength);
    caseLabel->setBuddy(m_caseList);  // on Linux, screen readers name the list by its label
    m_view = new ProfileView(this);
    m_view->setZoom(m_design.factor());
    m_saveButton = CreateButton("cmdSaveProfile", QStringLiteral("&Save..."), this);
    m_printButton = CreateButton("cmdPrintProfile", QStringLiteral("&Print"), this);
    m_closeButton = CreateButton("cmdCloseProfile", QStringLiteral("Close"), this);

    auto* top = new QHBoxLayout;
    top->addWidget(caseLabel);
    top->addWidget(m_caseList, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {m_saveButton, m_printButton, m_closeButton}) buttons->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    // The chart keeps its readable size; only a screen too small for it
    // scrolls it (see fitChartArea).
    auto* chartArea = new QScrollArea(this);
    chartArea->setFrameShape(QFrame::NoFrame);
    // The chart takes the focus itself, by its name; the area around it would be a stop with no name.
    chartArea->setFocusPolicy(Qt::NoFocus);
    chartArea->setWidgetResizable(true);
    chartArea->setWidget(m_view);
    m_chartArea = chartArea;
    layout->addWidget(chartArea, 1);
    layout->addLayout(buttons);

    connect(m_caseList, &QComboBox::currentIndexChanged, this, &ProfileWindow::onCaseChosen);
    connect(m_saveButton, &QPushButton::clicked, this, &ProfileWindow::onSaveClicked);
    connect(m_printButton, &QPushButton::clicked, this, &ProfileWindow::onPrintClicked);
    connect(m_closeButton, &QPushButton::clicked, this, &QWidget::close);
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &QWidget::close);
}

void ProfileWindow::setCases(const std::vector<SessionCase>& cases) {
    // Reversed so that the most recent case gets index 0, in step with the list filled below.
    m_cases.assign(cases.rbegin(), cases.rend());
    // Clearing the list and adding the first item both change the current index. Without the
    // blocker, onCaseChosen would run while the list is only partly filled.
    const QSignalBlocker blocker(m_caseList);
    m_caseList->clear();
    for (std::size_t i = 0; i < m_cases.size(); ++i) {
        // This chart only supplies the entry's scores; the one shown is built again in
        // onCaseChosen.
        const ProfileChart chart = MakeProfileChart(m_cases[i].scoredCase, m_decimalSeparator);
        // Numbers follow the order of computing, not the list: of three cases, the first entry is
        // case 3 and the last is case 1.
        m_caseList->addItem(CaseTitle(m_cases.size() - i, m_cases[i], chart));
    }
    m_caseList->setCurrentIndex(m_cases.empty() ? -1 : 0);
    // Called directly because the signal is blocked, and needed even if the index is 0 as before,
    // since the case behind it may be another. With no cases, -1 clears the chart.
    onCaseChosen(m_caseList->currentIndex());
}

// The window is made no smaller than the chart's readable size, as far as the
// screen holds it; on a screen too small, the chart scrolls.
void ProfileWindow::fitChartArea() {
    QSize room = m_view->minimumSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QMargins margins = layout()->contentsMargins();
        // Everything in the window besides the chart: the margins, the rows above and below it,
        // and the two gaps between these three parts.
        const QSize chrome(margins.left() + margins.right(),
                           margins.top() + margins.bottom() + 2 * layout()->spacing() +
                               m_caseList->sizeHint().height() + m_saveButton->sizeHint().height());
        // With 1024 by 768 available and 22 by 90 taken up by the rest, the chart area demands at
        // most 994 by 642.
        room = room.boundedTo(screen->availableGeometry().size() - FrameAllowance - chrome);
    }
    m_chartArea->setMinimumSize(room);
}

// The first time it opens, at its size then, the window goes to the middle
// of the screen: left to the window manager it may land where it runs off
// the screen. Later it opens where the user left it.
void ProfileWindow::showEvent(QShowEvent* event) {
    if (!m_placed && !event->spontaneous()) {
        m_placed = true;
        CentreOnScreen(this);
    }
    QWidget::showEvent(event);
}

void ProfileWindow::setDefaultPrinterLookup(std::function<QPrinterInfo()> lookup) {
    m_defaultPrinter = std::move(lookup);
}

const ProfileChart& ProfileWindow::chart() const {
    return m_view->chart();
}

void ProfileWindow::onCaseChosen(int index) {
    // The sign is tested before the cast, which would turn -1, the index of an empty list, into a
    // huge number.
    const bool chosen = index >= 0 && static_cast<std::size_t>(index) < m_cases.size();
    m_view->setChart(
        chosen ? MakeProfileChart(m_cases[static_cast<std::size_t>(index)].scoredCase, m_decimalSeparator)
               : ProfileChart{});
    // Must follow setChart, which sets the view's minimum size that is read here.
    fitChartArea();
    m_saveButton->setEnabled(chosen);
    m_printButton->setEnabled(chosen);
}

void ProfileWindow::onSaveClicked() {
    // The dialog writes to a copy, so cancelling leaves the remembered filter as it was.
    QString filter = m_lastSaveFilter;
    const QString fileName = FileDialog::getSaveFileName(this, QStringLiteral("Save profile"), m_lastSaveName,
                                                         FilterList(), &filter);
    if (fileName.isEmpty()) return;
    // Remembered before saving, so after a failed attempt the next dialog still starts from this
    // name and filter.
    m_lastSaveName = fileName;
    m_lastSaveFilter = filter;
    const QString error = SaveProfile(chart(), fileName, ChosenType(fileName, filter));
    if (!error.isEmpty()) MessageBox::error(this, QStringLiteral("Error"), error);
}

void ProfileWindow::onPrintClicked() {
    // The printer is looked up at each print, so a default changed while the window is open takes
    // effect.
    PrintOrOfferPdf(this, m_defaultPrinter(), QStringLiteral("profile.pdf"),
                    [this](QPagedPaintDevice& pages) { return PrintProfile(pages, chart()); });
}

}  // namespace varnel
