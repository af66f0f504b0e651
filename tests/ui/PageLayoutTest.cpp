// Where the printer text stream puts each piece of text, on a made-up page.
#include <QtTest>

#include "ui/PageTextLayout.hpp"

using varnel::PageMetrics;
using varnel::PageTextLayout;

namespace {

// Characters 5 wide, 20 to a line; lines 10 high on a page 60 high.
constexpr PageMetrics Page{100, 60, 10, 40};

// Records "page:x,y:text" per drawn piece.
class RecordingSink : public PageTextLayout::Sink {
public:
    QStringList pieces;
    void newPage() override { ++m_page; }
    void draw(int x, int y, const QString& text) override {
        pieces.append(QStringLiteral("%1:%2,%3:%4").arg(m_page).arg(x).arg(y).arg(text));
    }

private:
    int m_page = 0;
};

QStringList LaidOut(const QString& text) {
    RecordingSink sink;
    PageTextLayout layout(
        Page, [](QChar) { return 5; }, sink);
    layout.write(text);
    layout.flush();
    return sink.pieces;
}

}  // namespace

class PageLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void placesText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("pieces");
        QTest::newRow("line feed") << "ab\ncd" << QStringList{"0:0,0:ab", "0:0,10:cd"};
        QTest::newRow("lone carriage return moves nothing") << "ab\rcd" << QStringList{"0:0,0:abcd"};
        QTest::newRow("carriage return and line feed") << "ab\r\ncd" << QStringList{"0:0,0:ab", "0:0,10:cd"};
        QTest::newRow("tab to the next stop") << "a\tb\tc" << QStringList{"0:0,0:a", "0:40,0:b", "0:80,0:c"};
        QTest::newRow("tab at a stop moves a whole stop") << "\tb" << QStringList{"0:40,0:b"};
        QTest::newRow("over-wide line continues below")
            << QString(23, QLatin1Char('x'))
            << QStringList{"0:0,0:" + QString(20, QLatin1Char('x')), "0:0,10:xxx"};
        QTest::newRow("form feed starts a page") << "a\fb" << QStringList{"0:0,0:a", "1:0,0:b"};
        QTest::newRow("two form feeds leave an empty page") << "a\f\fb" << QStringList{"0:0,0:a", "2:0,0:b"};
        QTest::newRow("trailing breaks start no page") << "a\f\n\n" << QStringList{"0:0,0:a"};
        // Line tops 0..40 fit; at 50 the line would end closer to the bottom
        // than two line heights.
        QTest::newRow("page ends two line heights early")
            << "1\n2\n3\n4\n5\n6"
            << QStringList{"0:0,0:1", "0:0,10:2", "0:0,20:3", "0:0,30:4", "0:0,40:5", "1:0,0:6"};
    }
    void placesText() {
        QFETCH(QString, text);
        QFETCH(QStringList, pieces);
        QCOMPARE(LaidOut(text), pieces);
    }
};

QTEST_APPLESS_MAIN(PageLayoutTest)
#include "PageLayoutTest.moc"
