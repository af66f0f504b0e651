// Run from an installed program's folder by the install test: one Compute,
// then Clear Data, checked against the folder the test expects the data file
// in (VARNEL_EXPECTED_DATA_FOLDER).
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "WindowTestSupport.hpp"
#include "ui/ResultsWindow.hpp"
#include "ui/WorksheetWindow.hpp"

using namespace varnel;
using varnel::testing::Control;
using varnel::testing::FileBytes;

class InstalledComputeTest : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs this slot once before the test slots, so the dialog set-up is in place before
    // the first window opens.
    void initTestCase() { varnel::testing::AnswerDialogsInAdvance(); }

    void computeWritesTheDataFileWhereExpected() {
        const QString expectedFolder = qEnvironmentVariable("VARNEL_EXPECTED_DATA_FOLDER");
        // Stops here when the variable is unset; the path would otherwise become /varnel.txt, in
        // the root folder.
        QVERIFY2(!expectedFolder.isEmpty(), "VARNEL_EXPECTED_DATA_FOLDER not set");
        const QString expected = expectedFolder + QStringLiteral("/varnel.txt");
        const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/varnel.txt");
        WorksheetWindow worksheet(QStringLiteral("Installed"), QStringLiteral("varnel.txt"));
        ResultsWindow results;
        worksheet.attachResults(&results);
        worksheet.show();
        Control<QLineEdit>(&worksheet, "txtInput1")->setText(QStringLiteral("12"));
        QTest::mouseClick(Control<QPushButton>(&worksheet, "cmdCompute"), Qt::LeftButton);

        QVERIFY2(MessageBox::shown().isEmpty(), qPrintable(MessageBox::shown().value(0).text));
        QVERIFY(results.isVisible());
        // The entry fills a field of ten characters: 12 and eight spaces, with no line break after
        // them.
        QCOMPARE(FileBytes(expected), QByteArray("12        "));
        // When the program's own folder is the expected one, both paths are equal and this check
        // would contradict the one above.
        if (expected != beside) QVERIFY(!QFile::exists(beside));

        // The click needs a visible button, so the worksheet is shown again whatever Compute did
        // to it.
        results.hide();
        worksheet.show();
        QTest::mouseClick(Control<QPushButton>(&worksheet, "btnclearData"), Qt::LeftButton);
        QVERIFY(!QFile::exists(expected));
    }
};

QTEST_MAIN(InstalledComputeTest)
#include "InstalledComputeTest.moc"
