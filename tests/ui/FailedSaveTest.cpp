// Saving when the write fails part-way: on a full file system (a small tmpfs,
// mounted where the test runs as root) and past a file-size limit (no root
// needed). Every file the program writes must keep its earlier contents, the
// user must be told why, and no temporary file may stay behind.
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "../scoring/ScoredResult.hpp"
#include "WindowTestSupport.hpp"
#include "ui/ProfileWindow.hpp"
#include "ui/ResultsWindow.hpp"
#include "ui/WorksheetDataFile.hpp"

using namespace varnel;
using varnel::testing::AnswerDialogsInAdvance;
using varnel::testing::Control;
using varnel::testing::FileBytes;

namespace {

enum class Fault { FullFileSystem, FileSizeLimit };
enum class Writer { SaveOutput, PrintToPdf, DataFile, ProfilePicture };

// Past this size a write to a file fails with EFBIG, for this process only,
// while the limit lives.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);  // else the process is killed
        const rlimit limit{bytes, m_saved.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_saved{};
    void (*m_previousHandler)(int) = SIG_DFL;
};

// A 64 KiB tmpfs over a folder; only root may mount one.
class SmallFileSystem {
public:
    explicit SmallFileSystem(const QString& folder) : m_folder(QFile::encodeName(folder)) {
        m_mounted = ::geteuid() == 0 && ::mount("tmpfs", m_folder.constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                                                "size=64k,mode=0700") == 0;
    }
    ~SmallFileSystem() {
        if (m_mounted) ::umount2(m_folder.constData(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool mounted() const { return m_mounted; }

private:
    QByteArray m_folder;
    bool m_mounted = false;
};

// Takes every free byte of the file system the file is on.
void FillUp(const QString& path) {
    QFile filler(path);
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return;
    const QByteArray block(4096, 'f');
    while (filler.write(block) > 0) {
    }
}

// A report of 2,110 bytes, as in the case that was lost.
QByteArray EarlierReport() {
    QByteArray report;
    while (report.size() < 2110) report += "DASS-21  Depression    12   61.2345  [ 55.1234,  67.0001]\r\n";
    return report.left(2110);
}

}  // namespace

Q_DECLARE_METATYPE(Fault)
Q_DECLARE_METATYPE(Writer)

class FailedSaveTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<ResultsWindow> m_results;

    // Runs the writer onto path; the error text it returned or showed.
    QString write(Writer writer, const QString& path) {
        m_results->appendLines({std::string(3000, 'x'), "second report"});
        FileDialog::setNextFileName(path);
        switch (writer) {
            case Writer::SaveOutput:
                Control<QPushButton>(m_results.get(), "cmdSaveOutput")->click();
                break;
            case Writer::PrintToPdf:
                MessageBox::setNextAnswer(QMessageBox::Yes);
                Control<QAction>(m_results.get(), "mnuPrint")->trigger();
                break;
            case Writer::DataFile:
                return WriteDataFile(
                    path, DataFileContent({QStringLiteral("12"), QStringLiteral("5"), QStringLiteral("20")}));
            case Writer::ProfilePicture: {
                ProfileWindow profile;
                const SubscaleResult scored = Scored(7, 83.5, {0.80, 0.86});
                profile.setCases({{{BuiltInScale(ScaleKind::Hads),
                                    GenderGroup(PatientGender::Female),
                                    IntervalMethod::Bayesian,
                                    95,
                                    {scored, scored, SubscaleResult{}, scored}},
                                   QTime(9, 30)}});
                Control<QPushButton>(&profile, "cmdSaveProfile")->click();
                break;
            }
        }
        for (const MessageBox::Shown& box : MessageBox::shown())
            if (box.kind == MessageBox::Kind::Error) return box.text;
        return {};
    }

private slots:
    void initTestCase() { AnswerDialogsInAdvance(); }

    void init() {
        MessageBox::reset();
        m_folder = std::make_unique<QTemporaryDir>();
        QVERIFY(m_folder->isValid());
        m_results = std::make_unique<ResultsWindow>();
        m_results->setDefaultPrinterLookup([] { return QPrinterInfo(); });
    }

    void cleanup() {
        m_results.reset();
        m_folder.reset();
    }

    void failedWriteKeepsTheEarlierFileAndSaysWhy_data() {
        QTest::addColumn<Writer>("writer");
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<QString>("reason");
        const std::pair<const char*, Writer> writers[] = {{"save output", Writer::SaveOutput},
                                                          {"pdf printout", Writer::PrintToPdf},
                                                          {"data file", Writer::DataFile},
                                                          {"profile picture", Writer::ProfilePicture}};
        for (const auto& [name, writer] : writers) {
            QTest::addRow("%s, full disk", name)
                << writer << Fault::FullFileSystem << QString::fromLocal8Bit(strerror(ENOSPC));
            QTest::addRow("%s, size limit", name)
                << writer << Fault::FileSizeLimit << QString::fromLocal8Bit(strerror(EFBIG));
        }
    }

    void failedWriteKeepsTheEarlierFileAndSaysWhy() {
        QFETCH(Writer, writer);
        QFETCH(Fault, fault);
        QFETCH(QString, reason);
        SmallFileSystem smallFileSystem(m_folder->path());
        if (fault == Fault::FullFileSystem && !smallFileSystem.mounted())
            QSKIP("mounting a small file system needs root");
        const QString target = m_folder->filePath(QStringLiteral("report.txt"));
        const QByteArray earlier = EarlierReport();
        {
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(earlier), earlier.size());
        }
        QStringList expectedNames{QStringLiteral("report.txt")};
        QString error;
        if (fault == Fault::FullFileSystem) {
            FillUp(m_folder->filePath(QStringLiteral("filler")));
            expectedNames.prepend(QStringLiteral("filler"));
            error = write(writer, target);
        } else {
            const FileSizeLimit limit(8);
            error = write(writer, target);
        }
        // One message that names the file, gives the reason and says the earlier file stays.
        const QString kind =
            writer == Writer::DataFile ? QStringLiteral("data file") : QStringLiteral("file");
        QCOMPARE(error,
                 QStringLiteral("The %1 %2 could not be written: %3. The earlier file was kept as it was.")
                     .arg(kind, QDir::toNativeSeparators(target), reason));
        QCOMPARE(FileBytes(target), earlier);
        QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files | QDir::Hidden | QDir::System), expectedNames);
    }
};

QTEST_MAIN(FailedSaveTest)
#include "FailedSaveTest.moc"
