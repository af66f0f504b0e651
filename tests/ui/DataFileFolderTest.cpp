// Choosing the data file's folder: beside the program where the user can
// write, else the user's own data folder.
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <QTemporaryDir>
#include <QtTest>

#include "ui/DataFileFolder.hpp"
#include "ui/WorksheetDataFile.hpp"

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

    // A home on a read-only file system: the folder cannot be made, and the
    // message says so rather than that the folder is missing.
    void unmadeFolderGivesItsOwnReason() {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QByteArray mountPoint = QFile::encodeName(root.path());
        if (geteuid() != 0 || ::mount("tmpfs", mountPoint.constData(), "tmpfs", MS_RDONLY, "size=16k") != 0)
            QSKIP("mounting a read-only file system needs root");
        const QString path = root.filePath("home/.local/share/varnel-prs/varnel.txt");
        const QString error = WriteDataFile(path, "12 5 20      ");
        ::umount2(mountPoint.constData(), MNT_DETACH);
        QCOMPARE(error, QStringLiteral("The data file %1 could not be written: %2.")
                            .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(strerror(EROFS))));
    }
};

QTEST_GUILESS_MAIN(DataFileFolderTest)
#include "DataFileFolderTest.moc"
