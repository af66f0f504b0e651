// The three windows as a screen reader meets them, over AT-SPI (a D-Bus
// session of its own, see RunWithAccessibility.sh): each window's role, the
// profile chart announced as a chart that takes the focus, and no stop in any
// window's Tab order where nothing is said.
#include <algorithm>
#include <initializer_list>
#include <vector>

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

#include "../scoring/ScoredResult.hpp"
#include "WindowTestSupport.hpp"
#include "ui/ProfileView.hpp"
#include "ui/ProfileWindow.hpp"
#include "ui/ResultsWindow.hpp"
#include "ui/WorksheetWindow.hpp"

using namespace varnel;

namespace {

// One budget for the whole of ReadTree, shared by all its tries, not a time for each reader.
constexpr int WaitMs = 20000;
// Nodes are matched to windows by title, so the tests must look for the same text the window was
// built with.
const QString WorksheetTitle = QStringLiteral("Worksheet");

// What AtspiTree.py reads of this program, once the program has registered.
QJsonArray ReadTree() {
    QElapsedTimer waited;
    waited.start();
    // Empty output means that the program is not on the bus yet, so a new reader is started after
    // a pause of 200 ms. A reader still running when the time is up is killed as its QProcess goes
    // out of scope.
    while (waited.elapsed() < WaitMs) {
        QProcess reader;
        reader.start(
            QStringLiteral("/usr/bin/python3"),
            {QStringLiteral(VARNEL_ATSPI_TREE), QString::number(QCoreApplication::applicationPid())});
        // The program answers the reader's questions from its event loop, which must keep running.
        while (reader.state() != QProcess::NotRunning && waited.elapsed() < WaitMs) QTest::qWait(20);
        const QByteArray out = reader.readAllStandardOutput().trimmed();
        // The first output that is not empty ends the wait. Text that is no JSON array becomes an
        // empty one, and windowsHaveTheirRoles then fails for want of nodes.
        if (!out.isEmpty()) return QJsonDocument::fromJson(out).array();
        QTest::qWait(200);
    }
    // Ends the whole test program, which is also why no return statement is needed after the loop.
    qFatal("the program never appeared on the AT-SPI bus");
}

// Keeps the order of the tree; windowsHaveTheirRoles relies on that when it takes the first node
// as the window itself.
QList<QJsonObject> InWindow(const QJsonArray& tree, const QString& window) {
    QList<QJsonObject> nodes;
    for (const QJsonValue& node : tree)
        if (node[QLatin1String("window")].toString() == window) nodes.append(node.toObject());
    return nodes;
}

}  // namespace

// The tree is read once, in initTestCase, and every test looks at that one snapshot. A test that
// changed a window would not see the change in m_tree.
class AccessibilityTest : public QObject {
    Q_OBJECT

    std::unique_ptr<WorksheetWindow> m_worksheet;
    std::unique_ptr<ResultsWindow> m_results;
    // Has the results window as its parent and goes with it, so nothing here deletes it.
    ProfileWindow* m_profile = nullptr;
    QJsonArray m_tree;

private slots:
    void initTestCase() {
        // Done before any window exists, so that no dialog can stop the run waiting for a user.
        varnel::testing::AnswerDialogsInAdvance();
        m_worksheet = std::make_unique<WorksheetWindow>(WorksheetTitle, QStringLiteral("a11y_test.txt"));
        m_results = std::make_unique<ResultsWindow>();
        m_worksheet->attachResults(m_results.get());
        m_profile = new ProfileWindow(m_results.get());
        const SubscaleResult scored = Scored(20, 60.0, {40.0, 75.0});
        const SessionCase session{ScoredCase{BuiltInScale(ScaleKind::Dass21),
                                             GenderGroup(PatientGender::Female),
                                             IntervalMethod::Bayesian,
                                             95,
                                             {scored, scored, scored, scored}},
                                  QTime(9, 30, 0)};
        m_profile->setCases(std::vector<SessionCase>(1, session));
        for (QWidget* window :
             std::initializer_list<QWidget*>{m_worksheet.get(), m_results.get(), m_profile}) {
            window->show();
            // All three windows must be on screen before the tree is read: it is not read again,
            // and nothingUnnamedTakesTheFocus passes over whatever is not showing.
            QVERIFY(QTest::qWaitForWindowExposed(window));
        }
        m_tree = ReadTree();
    }

    void cleanupTestCase() {
        // Takes the profile window with it, so m_profile must not be used after this line.
        m_results.reset();
        m_worksheet.reset();
    }

    void windowsHaveTheirRoles_data() {
        QTest::addColumn<QString>("window");
        QTest::addRow("worksheet") << WorksheetTitle;
        QTest::addRow("results") << QStringLiteral("Output");
        QTest::addRow("profile") << QStringLiteral("Profile");
    }
    void windowsHaveTheirRoles() {
        QFETCH(QString, window);
        const QList<QJsonObject> nodes = InWindow(m_tree, window);
        // Also guards front() below, which must not be called on an empty list.
        QVERIFY2(!nodes.isEmpty(), qPrintable(window));
        // "frame" is the AT-SPI role of a top-level window. The window's own node is expected
        // ahead of the nodes of its contents.
        QCOMPARE(nodes.front()[QLatin1String("role")].toString(), QStringLiteral("frame"));
    }

    void theChartIsAChartThatTakesTheFocus() {
        const QList<QJsonObject> nodes = InWindow(m_tree, QStringLiteral("Profile"));
        const auto chart = std::find_if(nodes.begin(), nodes.end(), [](const QJsonObject& node) {
            return node[QLatin1String("name")].toString() == QStringLiteral("Profile chart");
        });
        QVERIFY(chart != nodes.end());
        QCOMPARE((*chart)[QLatin1String("role")].toString(), QStringLiteral("chart"));
        QVERIFY((*chart)[QLatin1String("focusable")].toBool());
        const auto* view = m_profile->findChild<ProfileView*>(QStringLiteral("profileView"));
        // The text that arrives over the bus must equal what ProfileDescription makes from the
        // chart the view holds, so the expected wording is not repeated here.
        QCOMPARE((*chart)[QLatin1String("description")].toString(), ProfileDescription(view->chart()));
    }

    // Every stop the Tab key makes says what it is.
    void nothingUnnamedTakesTheFocus() {
        // Walks the nodes of all three windows together; a control that can take the focus but is
        // not showing is passed over, since Tab cannot reach it.
        for (const QJsonValue& value : m_tree) {
            const QJsonObject node = value.toObject();
            if (!node[QLatin1String("focusable")].toBool() || !node[QLatin1String("showing")].toBool())
                continue;
            // With no name to print, the message points to the control by its window and role.
            QVERIFY2(!node[QLatin1String("name")].toString().isEmpty(),
                     qPrintable(node[QLatin1String("window")].toString() + QStringLiteral(": unnamed ") +
                                node[QLatin1String("role")].toString()));
        }
    }
};

QTEST_MAIN(AccessibilityTest)
#include "AccessibilityTest.moc"
