// The profile chart in its window and in its files: markers where the axis puts
// them, pictures of fixed size, SVG markers, PDF text, and the way from the
// worksheet through the results window's "Profile..." menu.
#include <memory>

#include <QAccessible>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include "../scoring/ScoredResult.hpp"
#include "ProfileReadability.hpp"
#include "WindowTestSupport.hpp"
#include "scoring/ProfileChart.hpp"
#include "ui/ProfilePainter.hpp"
#include "ui/ProfileView.hpp"
#include "ui/ProfileWindow.hpp"
#include "ui/RadioGroup.hpp"
#include "ui/ResultsWindow.hpp"
#include "ui/ScaledDesign.hpp"
#include "ui/WorksheetWindow.hpp"

using namespace varnel;
using varnel::testing::AddEnterKeyRows;
using varnel::testing::AnswerDialogsInAdvance;
using varnel::testing::Control;
using varnel::testing::VerifyChartReadable;
using varnel::testing::VerifyEnterPressesFocusedButton;

namespace {

// DASS-21 with Anxiety blank, so no composite; Stress near the top with its
// upper limit at 1, beyond the axis.
ScoredCase DassCase() {
    // The results stand in the order Depression, Anxiety, Stress, composite, and an empty
    // SubscaleResult means not entered. Scored takes the raw score, the percentile rank in percent
    // and the limits as fractions: 0.40 and 0.60 are read out as "40 to 60".
    return {
        BuiltInScale(ScaleKind::Dass21),
        GenderGroup(PatientGender::Female),
        IntervalMethod::Bayesian,
        95,
        {Scored(8, 50, {0.40, 0.60}), SubscaleResult{}, Scored(20, 99.5, {0.984, 1.0}), SubscaleResult{}}};
}

ScoredCase HadsCase() {
    // The third place is Stress, which the HADS lacks, so it stays empty and the composite keeps
    // the fourth place. Its raw score of 16 is the sum of 7 and 9.
    return {BuiltInScale(ScaleKind::Hads),
            GenderGroup(PatientGender::Male),
            IntervalMethod::Classical,
            90,
            {Scored(7, 83.5, {0.80, 0.86}), Scored(9, 71.1, {0.66, 0.75}), SubscaleResult{},
             Scored(16, 80, {0.77, 0.82})}};
}

bool IsDark(const QImage& image, double x, double y) {
    // qGray runs from 0 for black to 255 for white, so below 80 only clearly dark ink counts and
    // pale lines or fills do not.
    return qGray(image.pixel(qRound(x), qRound(y))) < 80;
}

// Needs the pdftotext program. If it cannot be run or fails, the returned marker text makes the
// caller's search for the caption fail and shows the cause. simplified() turns line breaks into
// single spaces, so a caption that wraps on the page is still found.
QString PdfText(const QString& path) {
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    if (!process.waitForFinished() || process.exitCode() != 0) return QStringLiteral("<pdftotext failed>");
    // Ligatures ("fi") come back as one character.
    return QString::fromUtf8(process.readAllStandardOutput())
        .normalized(QString::NormalizationForm_KC)
        .simplified();
}

}  // namespace

// Each test gets a new window and folder from init, with the HADS case added first and the DASS-21
// case second. The window opens on the later one, so tests that pick no case look at the DASS-21
// chart.
class ProfileWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ProfileWindow> m_window;
    // Removed with its contents when cleanup resets it, so saved files need no deleting.
    std::unique_ptr<QTemporaryDir> m_folder;

    ProfileView* view() const { return Control<ProfileView>(m_window.get(), "profileView"); }
    QString path(const QString& name) const { return m_folder->filePath(name); }
    void click(const char* name) {
        QTest::mouseClick(Control<QPushButton>(m_window.get(), name), Qt::LeftButton);
    }

    // The dialog opens while the click is being handled, so its answers must be laid out
    // beforehand. Without a filter, only the file name's extension is left to tell the type.
    void save(const QString& fileName, const QString& filter = {}) {
        FileDialog::setNextFileName(fileName);
        if (!filter.isEmpty()) FileDialog::setNextSelectedFilter(filter);
        click("cmdSaveProfile");
    }

    // Each entered row's marker is dark where the layout puts its PR; the plot
    // band of a row not entered holds no mark.
    // toImage maps the layout's places to the image's pixels.
    void verifyMarkers(const QImage& image, const ProfileLayout& layout, const ProfileChart& chart,
                       const QTransform& toImage = {}) {
        // The layout counts in its own units while the image counts in pixels. With the default
        // transform the two are the same, as when the chart is painted straight onto an image.
        const auto dark = [&](double x, double y) {
            const QPointF pixel = toImage.map(QPointF(x, y));
            return IsDark(image, pixel.x(), pixel.y());
        };
        for (std::size_t i = 0; i < chart.rows.size(); ++i) {
            const ProfileRow& row = chart.rows[i];
            const double y = layout.rowCentre(i);
            if (row.entered) {
                QVERIFY2(dark(layout.x(row.prMark.position), y), row.name.c_str());
                continue;
            }
            // Goes along the row's centre in half-unit steps, finer than any mark. Grid lines
            // cross empty rows as well, so places within 2 units of a tick are left out.
            for (double x = layout.plot().left(); x < layout.plot().right(); x += 0.5) {
                const bool onGridLine =
                    std::any_of(chart.ticks.begin(), chart.ticks.end(),
                                [&](const ProfileTick& t) { return std::abs(layout.x(t.position) - x) < 2; });
                if (!onGridLine) QVERIFY2(!dark(x, y), row.name.c_str());
            }
        }
    }

    void verifyViewMarkers() {
        // The area and the transform are asked of the view on each call, because both can change
        // when the window is resized or another case is chosen.
        verifyMarkers(view()->grab().toImage(), ProfileLayout(view()->chart(), view()->chartArea(), view()),
                      view()->chart(), view()->chartTransform());
    }

private slots:
    void initTestCase() { AnswerDialogsInAdvance(); }

    void init() {
        MessageBox::reset();
        m_folder = std::make_unique<QTemporaryDir>();
        QVERIFY(m_folder->isValid());
        m_window = std::make_unique<ProfileWindow>();
        // Reports no printer whatever the machine has, so printing takes the path that offers a
        // PDF and nothing reaches a real printer.
        m_window->setDefaultPrinterLookup([] { return QPrinterInfo(); });
        // Given oldest first; the list in the window shows them newest first, so "Case 2" stands
        // at index 0.
        m_window->setCases({{HadsCase(), QTime(9, 30)}, {DassCase(), QTime(9, 45)}});
        m_window->show();
        // The tests grab the view's picture and send it clicks and keys, so the window must be on
        // screen first.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void cleanup() {
        m_window.reset();
        m_folder.reset();
    }

    void markersFallAtTheAxisPlacesOfTheirRanks() {
        QImage image(1000, 400, QImage::Format_RGB32);
        const ProfileChart chart = MakeProfileChart(DassCase(), '.');
        {
            // The inner block ends the painter before the image's pixels are read.
            QPainter painter(&image);
            PaintProfile(painter, image.rect(), chart);
        }
        // Built from the same chart, rectangle and device as the painting, which is what makes its
        // places agree with the pixels.
        const ProfileLayout layout(chart, image.rect(), &image);
        // 50 sits in the middle of the plot, 99.5 between the ticks of 99 and 99.9.
        QVERIFY(std::abs(layout.x(chart.rows[0].prMark.position) - layout.plot().center().x()) < 0.5);
        // Ticks 11 and 12 are those of 99 and 99.9; the order of the positions is checked, not an
        // exact place.
        const double x995 = layout.x(chart.rows[2].prMark.position);
        QVERIFY(x995 > layout.x(chart.ticks[11].position) && x995 < layout.x(chart.ticks[12].position));
        verifyMarkers(image, layout, chart);
        // The upper limit at 100 shows its beyond mark past the axis end.
        QVERIFY(IsDark(image, layout.plot().right() + 1.4 * layout.millimetre(), layout.rowCentre(2)));
        // The lower limit of 98.4 lies on the axis, so the same distance outside the left end must
        // stay clear.
        QVERIFY(!IsDark(image, layout.plot().left() - 1.4 * layout.millimetre(), layout.rowCentre(2)));
    }

    void windowShowsTheLatestCaseAndRedrawsToFit() {
        auto* cases = Control<QComboBox>(m_window.get(), "cboCase");
        QCOMPARE(cases->count(), 2);
        // The latest case is chosen without any action by the user.
        QCOMPARE(cases->currentIndex(), 0);
        QCOMPARE(cases->itemText(0),
                 QStringLiteral("Case 2 at 09:45:00: DASS-21 Depression 8, Anxiety --, Stress 20, GPD --"));
        QCOMPARE(cases->itemText(1),
                 QStringLiteral("Case 1 at 09:30:00: HADS Depression 7, Anxiety 9, GPD 16"));
        for (const QSize size : {QSize(640, 360), QSize(1200, 700)}) {
            m_window->resize(size);
            // Lets the resize reach the view and the chart be laid out anew before its picture is
            // taken.
            QCoreApplication::processEvents();
            verifyViewMarkers();
        }
        // Index 1 is the older, HADS case; choosing it must change the chart and not only the
        // list.
        cases->setCurrentIndex(1);
        QCOMPARE(m_window->chart().scaleName, std::string("HADS"));
        verifyViewMarkers();
    }

    // From the smallest the window allows up, the chart is never crowded.
    void chartStaysReadableAtEverySize_data() {
        QTest::addColumn<QSize>("size");
        // Asks for less than the window allows, so the window stops at its own minimum and that
        // size is the one tested.
        QTest::newRow("smallest") << QSize(1, 1);
        QTest::newRow("342x200") << QSize(342, 200);
        QTest::newRow("360x230") << QSize(360, 230);
        QTest::newRow("560x340") << QSize(560, 340);
        QTest::newRow("760x440") << QSize(760, 440);
        QTest::newRow("1200x700") << QSize(1200, 700);
    }
    void chartStaysReadableAtEverySize() {
        QFETCH(QSize, size);
        // The two cases differ in rows: the DASS-21 chart has four, the HADS chart three, so the
        // first is the tighter fit in height.
        for (const int index : {0, 1}) {
            Control<QComboBox>(m_window.get(), "cboCase")->setCurrentIndex(index);
            m_window->resize(size);
            QCoreApplication::processEvents();
            // A failed check inside the helper returns from the helper only; the test is marked as
            // failed but the loop goes on.
            VerifyChartReadable(view());
            // The screen holds the chart's readable size: the window is made no smaller, nothing scrolls.
            QCOMPARE(view()->parentWidget()->size(), view()->size());
            verifyViewMarkers();
        }
    }

    void pngHasTheSameSizeWhateverTheWindow() {
        QSize first;
        for (const QSize size : {QSize(520, 320), QSize(1300, 800)}) {
            m_window->resize(size);
            const QString file = path(QStringLiteral("profile%1.png").arg(size.width()));
            save(file);
            QImage image;
            QVERIFY(image.load(file, "PNG"));
            // Set in the first round only; the second picture, saved from a much larger window, is
            // then held against it.
            if (first.isEmpty()) first = image.size();
            QCOMPARE(image.size(), first);
        }
        // 160 mm / 25.4 mm per inch * 300 dots per inch = 1889.8, rounded to 1890.
        QCOMPARE(first.width(), 1890);  // 16 cm at 300 dpi
    }

    void svgHoldsOneMarkerPerEnteredSubscale() {
        const QString file = path(QStringLiteral("profile.svg"));
        save(file);
        QFile svg(file);
        QVERIFY(svg.open(QIODevice::ReadOnly));
        QXmlStreamReader reader(&svg);
        int markers = 0;
        QString width;
        while (!reader.atEnd()) {
            // Only opening tags are looked at, so an element is counted once. Broken XML also ends
            // the loop, which is why hasError is asked afterwards: without it a cut-off file could
            // pass with too few elements read.
            if (reader.readNext() != QXmlStreamReader::StartElement) continue;
            if (reader.name() == QLatin1String("svg"))
                width = reader.attributes().value(QLatin1String("width")).toString();
            // A round marker may be written as either element, so both are counted.
            if (reader.name() == QLatin1String("circle") || reader.name() == QLatin1String("ellipse"))
                ++markers;
        }
        QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
        // The mark for the upper limit beyond the axis must not add to this count, so it cannot be
        // drawn as a circle.
        QCOMPARE(markers, 2);  // Depression and Stress
        // The last two characters, the unit, are cut off before the number is read: "160.02mm"
        // gives 160.02, which is within the half millimetre allowed.
        QVERIFY2(width.endsWith(QLatin1String("mm")) && std::abs(width.chopped(2).toDouble() - 160) < 0.5,
                 qPrintable(width));
    }

    void pdfByTheChosenTypeHoldsTheCaption() {
        // No extension typed: the type chosen in the dialog decides, and no
        // extension is added.
        const QString file = path(QStringLiteral("profile"));
        save(file, QStringLiteral("PDF document (*.pdf)"));
        // The first bytes tell a PDF whatever the file is called, and reading the file under the
        // bare name shows that nothing was added to it.
        QVERIFY(varnel::testing::FileBytes(file).startsWith("%PDF"));
        QVERIFY2(PdfText(file).contains(QString::fromStdString(m_window->chart().caption)),
                 qPrintable(PdfText(file)));
    }

    void printingWithoutPrinterOffersAPdf() {
        const QString file = path(QStringLiteral("printout.pdf"));
        // Two answers are needed, in the order they are asked for: Yes to the offer of a PDF, then
        // the file to write. Both must be set before the click.
        MessageBox::setNextAnswer(QMessageBox::Yes);
        FileDialog::setNextFileName(file);
        click("cmdPrintProfile");
        // The name the dialog suggests, as opposed to "printout.pdf", which the test answers with.
        QCOMPARE(FileDialog::lastOfferedName(), QStringLiteral("profile.pdf"));
        QVERIFY(PdfText(file).contains(QString::fromStdString(m_window->chart().caption)));
    }

    // A screen reader gets the case list by its label and the chart as text.
    void controlsAreNamedAndTheChartIsReadAsText() {
        const auto labels =
            QAccessible::queryAccessibleInterface(Control<QComboBox>(m_window.get(), "cboCase"))
                ->relations(QAccessible::Label);
        // Exactly one label, which also makes front() on the next line valid.
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels.front().first->text(QAccessible::Name), QStringLiteral("Case:"));
        QAccessibleInterface* chart = QAccessible::queryAccessibleInterface(view());
        // A role screen readers announce, not a filler they pass over.
        QCOMPARE(chart->role(), QAccessible::Chart);
        QCOMPARE(chart->text(QAccessible::Name), QStringLiteral("Profile chart"));
        // The caption comes first, then one line for each row, with blank subscales named too. The
        // limits of an interval share their number of decimals: 0.984 and 1.0 are read as "98.4 to
        // 100.0", 0.40 and 0.60 as "40 to 60".
        QCOMPARE(chart->text(QAccessible::Description).split(QLatin1Char('\n')),
                 (QStringList{
                     QString::fromStdString(m_window->chart().caption),
                     QStringLiteral("Depression: raw score 8, percentile rank 50, 95% interval 40 to 60"),
                     QStringLiteral("Anxiety: not entered"),
                     QStringLiteral("Stress: raw score 20, percentile rank 99.5, 95% interval 98.4 to 100.0"),
                     QStringLiteral("GPD: not entered")}));
    }

    void enterPressesTheFocusedButton_data() {
        AddEnterKeyRows({"cmdSaveProfile", "cmdPrintProfile", "cmdCloseProfile"});
    }
    void enterPressesTheFocusedButton() { VerifyEnterPressesFocusedButton(m_window.get()); }

    void escapeClosesTheWindow() {
        m_window->activateWindow();
        // Until the window is active, QApplication::focusWidget() may be null or belong to another
        // window.
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        // The key is sent to the case list and not to the window, so Escape must also work from a
        // control that has the focus.
        Control<QComboBox>(m_window.get(), "cboCase")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!m_window->isVisible());
    }

    // Larger desktop text enlarges the chart by the text's factor, and the
    // window as far as the screen allows.
    void largerTextEnlargesWindowAndChart() {
        // Kept so that the application font can be put back. It is shared by the whole program,
        // and the tests that follow would otherwise run with large text.
        const QFont standard = QApplication::font();
        QFont large = standard;
        large.setPointSize(standard.pointSize() * 2);
        QApplication::setFont(large);
        // The large font is in force only while this window is built; m_window was built under the
        // standard one and serves as the measure.
        ProfileWindow window;
        QApplication::setFont(standard);
        // Taken from the program's own scale factors, since doubling the point size need not
        // double them exactly.
        const double factor = FontScaleFactor(large) / FontScaleFactor(standard);
        // Makes sure that the text really grew; with a factor of 1 the comparisons below would
        // prove nothing.
        QVERIFY(factor > 1.5);
        const auto* largeView = Control<ProfileView>(&window, "profileView");
        // m11 is the transform's horizontal scale.
        QCOMPARE(largeView->chartTransform().m11(), view()->chartTransform().m11() * factor);
        const QSize room = QGuiApplication::primaryScreen()->availableGeometry().size();
        // Width and height are capped separately at the screen's free area less 8 and 36, so on a
        // small screen the window grows by less than the chart does.
        QCOMPARE(window.size(), (m_window->size() * factor).boundedTo(room - QSize(8, 36)));
    }

    // Scored in the worksheet, opened from the results window: every number on
    // the chart stands in the report.
    void profileOfAWorksheetCaseCarriesTheReportsNumbers() {
        WorksheetWindow form(QStringLiteral("Profile test"), QStringLiteral("varnel_profile_test.txt"));
        ResultsWindow results;
        form.attachResults(&results);
        form.show();
        auto* profileMenu = Control<QAction>(&results, "mnuProfile");
        // Nothing has been scored yet, so there is no profile to open.
        QVERIFY(!profileMenu->isEnabled());
        QTest::mouseClick(Control<RadioGroup>(&form, "RadioGroup1")->item(2), Qt::LeftButton);
        QTest::mouseClick(Control<RadioGroup>(&form, "RadioGroup2")->item(0), Qt::LeftButton);
        Control<QLineEdit>(&form, "txtInput1")->setText(QStringLiteral("7"));
        Control<QLineEdit>(&form, "txtInput2")->setText(QStringLiteral("9"));
        QTest::mouseClick(Control<QPushButton>(&form, "cmdCompute"), Qt::LeftButton);
        QVERIFY(profileMenu->isEnabled());
        profileMenu->trigger();
        auto* profile = Control<ProfileWindow>(&results, "frmProfile");
        QVERIFY(profile->isVisible());
        // The report is read as plain lines, so the chart's numbers are compared with the very
        // text the user sees.
        const QStringList report =
            Control<QPlainTextEdit>(&results, "memoResults")->toPlainText().split('\n');
        const std::vector<ProfileRow>& rows = profile->chart().rows;
        // Two entries give three rows: Depression, Anxiety and the composite made from them.
        QCOMPARE(rows.size(), std::size_t{3});
        for (const ProfileRow& row : rows) {
            // The last line of the row's name: the summary statistics come first.
            const QString line = *std::find_if(report.rbegin(), report.rend(), [&](const QString& l) {
                return l.startsWith(QStringLiteral(" HADS %1 ").arg(QString::fromStdString(row.name)));
            });
            // The last five words of the line are the raw score, the percentile rank, the lower
            // limit, "to" and the upper limit. Counting from the end keeps the words of the row's
            // name out of it.
            const QStringList numbers =
                line.split(' ', Qt::SkipEmptyParts).mid(line.split(' ', Qt::SkipEmptyParts).size() - 5);
            QCOMPARE(numbers, (QStringList{QString::fromStdString(row.rawScore),
                                           QString::fromStdString(row.pr), QString::fromStdString(row.lower),
                                           QStringLiteral("to"), QString::fromStdString(row.upper)}));
        }
        // Clearing the results must also close the open profile and disable its menu. It replaces
        // what the window shows, so the reference to the chart's rows is not used after this.
        QTest::mouseClick(Control<QPushButton>(&results, "cmdClearResults"), Qt::LeftButton);
        QVERIFY(!profile->isVisible());
        QVERIFY(!profileMenu->isEnabled());
        // The worksheet's data file lies beside the test program, not in m_folder, so cleanup
        // would leave it there.
        QFile::remove(QCoreApplication::applicationDirPath() + QStringLiteral("/varnel_profile_test.txt"));
    }
};

QTEST_MAIN(ProfileWindowTest)
#include "ProfileWindowTest.moc"
