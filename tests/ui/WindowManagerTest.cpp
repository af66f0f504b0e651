// Both windows under a real window manager (openbox on a virtual X server,
// see RunUnderWindowManager.sh): the hints each window gives, what the window
// manager then allows, and a close request on the results window, which has
// no close box but gets one from a window manager that draws it anyway.
#include <cstdlib>
#include <vector>

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include "../scoring/ScoredResult.hpp"
#include "WindowTestSupport.hpp"
#include "ui/ProfileWindow.hpp"
#include "ui/ResultsWindow.hpp"
#include "ui/WorksheetWindow.hpp"

using namespace varnel;
using varnel::testing::AnswerDialogsInAdvance;

namespace {

constexpr int WaitMs = 5000;
constexpr int CentringSlack = 20;
// openbox starts beside the test; on a loaded machine that takes seconds.
constexpr int WindowManagerStartMs = 30000;

QString Run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(WaitMs);
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

QString Property(const QWidget* window, const char* name) {
    return Run(QStringLiteral("xprop"),
               {QStringLiteral("-id"), QString::number(window->winId()), QLatin1String(name)});
}

// A property once the window manager has set it (it does after mapping).
QString PropertyOnceSet(const QWidget* window, const char* name) {
    QElapsedTimer waited;
    waited.start();
    QString value;
    do {
        QCoreApplication::processEvents();
        value = Property(window, name);
    } while (!value.contains(QLatin1Char('=')) && waited.elapsed() < WaitMs);
    return value;
}

// The Motif hints: which functions and decorations a window asks for.
struct MotifHints {
    unsigned flags = 0, functions = 0, decorations = 0;

    // Bits of the two fields.
    static constexpr unsigned FunctionsGiven = 1, DecorationsGiven = 2;
    static constexpr unsigned All = 1;
    static constexpr unsigned MinimizeFunction = 0x08, MaximizeFunction = 0x10, CloseFunction = 0x20;
    static constexpr unsigned MenuBox = 0x10, MinimizeBox = 0x20, MaximizeBox = 0x40;

    // A field not given leaves everything to the window manager; All inverts the list.
    static bool allows(bool given, unsigned field, unsigned bit) {
        if (!given) return true;
        return (field & All) ? !(field & bit) : (field & bit) != 0;
    }
    bool allowsFunction(unsigned bit) const { return allows(flags & FunctionsGiven, functions, bit); }
    bool allowsBox(unsigned bit) const { return allows(flags & DecorationsGiven, decorations, bit); }
};

MotifHints ReadMotifHints(const QWidget* window) {
    const QString text = Property(window, "_MOTIF_WM_HINTS");
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("= (0x[0-9a-f]+), (0x[0-9a-f]+), (0x[0-9a-f]+)")).match(text);
    if (!match.hasMatch()) qFatal("no Motif hints: %s", qPrintable(text));
    return {match.captured(1).toUInt(nullptr, 16), match.captured(2).toUInt(nullptr, 16),
            match.captured(3).toUInt(nullptr, 16)};
}

// Shows the window: a fixed size, which the window manager lets no one
// maximise or resize.
void ShowAtFixedSize(QWidget* window) {
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const QString allowed = PropertyOnceSet(window, "_NET_WM_ALLOWED_ACTIONS");
    for (const char* action :
         {"_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT", "_NET_WM_ACTION_RESIZE"})
        QVERIFY2(!allowed.contains(QLatin1String(action)), qPrintable(allowed));
}

}  // namespace

class WindowManagerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<WorksheetWindow> m_worksheet;
    std::unique_ptr<ResultsWindow> m_results;

private slots:
    void initTestCase() {
        AnswerDialogsInAdvance();
        QElapsedTimer waited;
        waited.start();
        while (!Run(QStringLiteral("xprop"),
                    {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                    .contains(QLatin1String("window id")) &&
               waited.elapsed() < WindowManagerStartMs)
            QTest::qWait(50);
        QVERIFY2(waited.elapsed() < WindowManagerStartMs, "no window manager came up");
        m_worksheet =
            std::make_unique<WorksheetWindow>(QStringLiteral("Worksheet"), QStringLiteral("wm_test.txt"));
        m_results = std::make_unique<ResultsWindow>();
        m_worksheet->attachResults(m_results.get());
    }

    void cleanupTestCase() {
        m_results.reset();
        m_worksheet.reset();
    }

    void init() { MessageBox::reset(); }

    // Minimise and close, but no maximise.
    void worksheetOffersNoMaximise() {
        ShowAtFixedSize(m_worksheet.get());
        if (QTest::currentTestFailed()) return;
        const MotifHints hints = ReadMotifHints(m_worksheet.get());
        QVERIFY(!hints.allowsFunction(MotifHints::MaximizeFunction));
        QVERIFY(!hints.allowsBox(MotifHints::MaximizeBox));
        QVERIFY(hints.allowsFunction(MotifHints::MinimizeFunction));
        QVERIFY(hints.allowsFunction(MotifHints::CloseFunction));
        m_worksheet->hide();
    }

    // Asks for none of the three boxes nor their functions.
    void resultsWindowAsksForNoBoxes() {
        ShowAtFixedSize(m_results.get());
        if (QTest::currentTestFailed()) return;
        const MotifHints hints = ReadMotifHints(m_results.get());
        for (const unsigned function :
             {MotifHints::MinimizeFunction, MotifHints::MaximizeFunction, MotifHints::CloseFunction})
            QVERIFY(!hints.allowsFunction(function));
        for (const unsigned box : {MotifHints::MenuBox, MotifHints::MinimizeBox, MotifHints::MaximizeBox})
            QVERIFY(!(hints.flags & MotifHints::DecorationsGiven) || !hints.allowsBox(box));
    }

    // Openbox draws a close box on every window whatever its hints say, and
    // closes with Alt+F4: the request gets the Exit question, not silence.
    void closeRequestOnTheResultsAsksToExit() {
        m_results->show();
        const QString id = QString::number(m_results->winId());
        Run(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), id});
        QVERIFY(QTest::qWaitForWindowActive(m_results.get()));
        Run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("alt+F4")});
        QTRY_COMPARE_WITH_TIMEOUT(MessageBox::shown().size(), 1, WaitMs);
        QCOMPARE(MessageBox::shown().front().kind, MessageBox::Kind::Question);
        QCOMPARE(MessageBox::shown().front().text, QStringLiteral("Exit from program?"));
        // Answered No: the window stays.
        QTest::qWait(100);
        QVERIFY(m_results->isVisible());
    }

    // At 12-point text, with the results window open, the profile opens in the
    // middle of the screen and wholly on it, not where the window manager
    // finds room below the results.
    void profileOpensCentredOnTheScreen() {
        m_results->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_results.get()));
        const QFont defaultFont = QApplication::font();
        QFont font = defaultFont;
        font.setPointSize(12);
        QApplication::setFont(font);
        ProfileWindow profile(m_results.get());
        QApplication::setFont(defaultFont);
        const SubscaleResult scored = Scored(20, 60.0, {40.0, 75.0});
        const SessionCase session{ScoredCase{BuiltInScale(ScaleKind::Dass21),
                                             GenderGroup(PatientGender::Female),
                                             IntervalMethod::Bayesian,
                                             95,
                                             {scored, scored, scored, scored}},
                                  QTime(9, 30, 0)};
        profile.setCases(std::vector<SessionCase>(1, session));
        profile.show();
        QVERIFY(QTest::qWaitForWindowExposed(&profile));
        const QRect available = profile.screen()->availableGeometry();
        // The frame is known once the window manager has put it round the
        // window; a busy one may first report a frame of 1x1, or the frame
        // where it would have placed the window before it takes the place
        // asked for.
        const auto centred = [&profile, &available] {
            const QRect frame = profile.frameGeometry();
            const QPoint offCentre = frame.center() - available.center();
            return frame != profile.geometry() && frame.contains(profile.geometry()) &&
                   available.contains(frame) && std::abs(offCentre.x()) <= CentringSlack &&
                   std::abs(offCentre.y()) <= CentringSlack;
        };
        const auto where = [&profile, &available] {
            const QRect frame = profile.frameGeometry();
            return QStringLiteral("frame %1,%2 %3x%4 on %5x%6")
                .arg(frame.x())
                .arg(frame.y())
                .arg(frame.width())
                .arg(frame.height())
                .arg(available.width())
                .arg(available.height());
        };
        // Centred to within the difference between the real frame and the one allowed for.
        QTRY_VERIFY2_WITH_TIMEOUT(centred(), qPrintable(where()), WaitMs);
    }
};

QTEST_MAIN(WindowManagerTest)
#include "WindowManagerTest.moc"
