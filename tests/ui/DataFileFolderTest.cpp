// Choosing the data file's folder: beside the program where the user can
// write, else the user's own data folder.
#include <unistd.h>

#include <QTemporaryDir>
#include <QtTest>

#include "ui/DataFileFolder.hpp"

using namespace varnel;

class DataFileFolderTest : public QObject {
    Q_OBJECT

private slots:
    void choosesTheFolder_data() {
        QTest::addColumn<QString>("programFolder");
        QTest::addColumn<bool>("besideTheProgram");
        QTest::newRow("writable program folder") << "writable" << true;
        QTest::newRow("read-only program folder") << "read-only" << false;
        QTest::newRow("missing program folder") << "missing" << false;
        QTest::newRow("no program folder") << "" << false;
    }
    void choosesTheFolder() {
        QFETCH(QString, programFolder);
        QFETCH(bool, besideTheProgram);
        if (programFolder == "read-only" && geteuid() == 0) QSKIP("root writes to read-only folders");
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QString user = root.filePath("home/.local/share/varnel-prs");
        QString program;
        if (!programFolder.isEmpty()) {
            program = root.filePath(programFolder);
            if (programFolder != "missing") QVERIFY(QDir().mkpath(program));
            if (programFolder == "read-only")
                QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner));
        }

        const QString chosen = DataFileFolder(program, user);

        QCOMPARE(chosen, besideTheProgram ? program : user);
        // The per-user folder exists once chosen, so the file can be written there.
        QCOMPARE(QFileInfo(user).isDir(), !besideTheProgram);
        if (programFolder == "read-only")
            QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
};

QTEST_GUILESS_MAIN(DataFileFolderTest)
#include "DataFileFolderTest.moc"
