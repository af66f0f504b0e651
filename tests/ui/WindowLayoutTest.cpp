// The windows at the text sizes people use and on the screen this test runs
// with: every caption shown whole, no two controls over each other, and the
// window wholly on the screen, scrolling its content where the screen is too small.
#include <memory>

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

#include "../scoring/ScoredResult.hpp"
#include "ProfileReadability.hpp"
#include "WindowTestSupport.hpp"
#include "ui/MessageBox.hpp"
#include "ui/ProfileWindow.hpp"
#include "ui/RadioGroup.hpp"
#include "ui/ResultsWindow.hpp"
#include "ui/WorksheetWindow.hpp"

using namespace varnel;
using varnel::testing::Control;

namespace {

// The client areas the windows are laid out for at the design's text size. VerifyOnScreen demands
// them exactly in that case, so a change to a window's layout has to be made here as well.
constexpr QSize WorksheetClient{792, 573};
constexpr QSize ResultsClient{792, 554};
constexpr int DesignPoints = 9;

// Panels are backgrounds: the controls on them lie over them by design.
bool IsPanel(const QWidget* control) {
    // Compares the exact class. Labels and text boxes derive from QFrame too, so a qobject_cast
    // would take them for panels and leave them unchecked.
    return control->metaObject() == &QFrame::staticMetaObject;
}

// The part of a control that shows something: a label's text, not its whole box.
QRect ShownRect(const QWidget* control, const QWidget* client) {
    // Maps to the client area, so that controls with different parents can be compared in the same
    // coordinates.
    QRect rect(control->mapTo(client, QPoint(0, 0)), control->size());
    // A label's box may be wider than its text and reach under a neighbour without hiding
    // anything, so the width of the text counts.
    if (const auto* label = qobject_cast<const QLabel*>(control)) rect.setWidth(label->sizeHint().width());
    return rect;
}

// Everything the user sees and reads: the controls on the client area, down to
// the radio groups (whose items are checked inside their group).
QList<QWidget*> ShownControls(QWidget* client) {
    QList<QWidget*> shown;
    for (QWidget* control : client->findChildren<QWidget*>()) {
        // isVisibleTo() asks whether the control would show if the client did, which leaves out
        // controls hidden for the chosen scale.
        if (!control->isVisibleTo(client) || IsPanel(control)) continue;
        QWidget* parent = control->parentWidget();
        // findChildren goes down to every level. Keeping just the children of the client or of a
        // panel leaves out the inner parts of compound controls, such as scroll bars and
        // viewports, which would overlap their owners.
        if (parent != client && !IsPanel(parent)) continue;
        shown.append(control);
    }
    return shown;
}

// Names a control in failure messages; one without an object name is given by its class.
QString Name(const QWidget* control) {
    return control->objectName().isEmpty() ? QString::fromLatin1(control->metaObject()->className())
                                           : control->objectName();
}

void VerifyCaptionsWhole(const QList<QWidget*>& controls) {
    for (const QWidget* control : controls) {
        const QString name = Name(control);
        if (const auto* label = qobject_cast<const QLabel*>(control)) {
            // The size hint takes in the label's margins as well as its text.
            QVERIFY2(label->sizeHint().width() <= label->width(), qPrintable(name));
            QVERIFY2(label->fontMetrics().height() <= label->height(), qPrintable(name));
        }
        if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
            const QFontMetrics metrics(button->font());
            // The mnemonic's marker is not shown.
            const QString shown = QString(button->text()).remove(QLatin1Char('&'));
            // Strictly less, so a caption as wide as the button already fails: it would touch both
            // edges.
            QVERIFY2(metrics.horizontalAdvance(shown) < button->width(), qPrintable(name));
            QVERIFY2(metrics.height() < button->height(), qPrintable(name));
        }
        const auto* group = qobject_cast<const QGroupBox*>(control);
        if (!group) continue;
        QVERIFY2(group->fontMetrics().horizontalAdvance(group->title()) < group->width(), qPrintable(name));
        for (const QRadioButton* item : group->findChildren<QRadioButton*>()) {
            const QString itemName = name + QLatin1Char('/') + item->text();
            // A radio button's size hint also covers its circle and the gap beside it, which the
            // width of the text alone would leave out.
            QVERIFY2(item->sizeHint().width() <= item->width(), qPrintable(itemName));
            QVERIFY2(item->fontMetrics().height() <= item->height(), qPrintable(itemName));
            // The contents of a group box lie inside its frame and below its title, so this also
            // catches an item that runs into the title.
            QVERIFY2(group->contentsRect().contains(item->geometry()), qPrintable(itemName));
        }
    }
}

void VerifyNoOverlap(const QList<QWidget*>& controls, QWidget* client) {
    for (int i = 0; i < controls.size(); ++i) {
        const QRect rect = ShownRect(controls[i], client);
        // The first check holds the visible part to the client area, the second the whole box to
        // its own parent. Qt clips a child at its parent's edge, so a control can lie within the
        // client and still be cut off by its panel.
        QVERIFY2(client->rect().contains(rect), qPrintable(Name(controls[i])));
        QVERIFY2(controls[i]->parentWidget()->rect().contains(controls[i]->geometry()),
                 qPrintable(Name(controls[i])));
        // Starting at i + 1 checks each pair once and no control against itself: of three
        // controls, 0-1, 0-2 and 1-2.
        for (int j = i + 1; j < controls.size(); ++j)
            QVERIFY2(!rect.intersects(ShownRect(controls[j], client)),
                     qPrintable(Name(controls[i]) + QStringLiteral(" over ") + Name(controls[j])));
    }
}

// The area that holds the controls: the scrolled one, or else the window's own.
QWidget* ClientOf(QWidget* window) {
    // The text box of the results window scrolls too, but it is no QScrollArea, so it isn't
    // mistaken for the window's scrolled content.
    if (const auto* area = window->findChild<QScrollArea*>()) return area->widget();
    if (auto* main = qobject_cast<QMainWindow*>(window)) return main->centralWidget();
    return window;
}

// The window's frame on the free area of the screen, and its content reachable:
// the design's size when it fits, else scrolled.
void VerifyOnScreen(QWidget* window, const QSize& designClient, int menuHeight = 0) {
    const QRect available = window->screen()->availableGeometry();
    // The frame counts, not just the client area, as the title bar must stay within reach too.
    const QRect frame = window->frameGeometry();
    QVERIFY2(available.contains(frame), qPrintable(QStringLiteral("frame %1,%2 %3x%4 on %5x%6")
                                                       .arg(frame.x())
                                                       .arg(frame.y())
                                                       .arg(frame.width())
                                                       .arg(frame.height())
                                                       .arg(available.width())
                                                       .arg(available.height())));
    const auto* area = window->findChild<QScrollArea*>();
    QVERIFY(area);
    // Content 792 wide in a viewport of 780 hides 12, which must be the scroll bar's range. Where
    // the viewport is the larger one, the difference is negative and the range must be 0.
    const QSize hidden = area->widget()->size() - area->viewport()->size();
    QCOMPARE(area->horizontalScrollBar()->maximum(), std::max(0, hidden.width()));
    QCOMPARE(area->verticalScrollBar()->maximum(), std::max(0, hidden.height()));
    // Adds room around the client area for what surrounds it: the worksheet needs 800 x 621. On a
    // screen with 800 x 600 free it doesn't fit, so its exact size isn't demanded below.
    const QSize designFrame = designClient + QSize(8, 48 + menuHeight);
    const bool designFits =
        available.width() >= designFrame.width() && available.height() >= designFrame.height();
    // At other text sizes the content grows or shrinks with the font, so the design's size holds
    // for this one alone.
    if (QApplication::font().pointSize() == DesignPoints && designFits)
        QCOMPARE(area->widget()->size(), designClient);
}

// The results window's buttons open in view, from top to bottom, wherever the
// window's viewport could hold their panel: the text area, not the window,
// gives up the height. (A screen too narrow scrolls them sideways.)
void VerifyResultsButtonsInView(QWidget* results) {
    const auto* area = results->findChild<QScrollArea*>();
    const auto* buttons = results->findChild<QWidget*>(QStringLiteral("Panel2"));
    QVERIFY(area && buttons);
    const QWidget* viewport = area->viewport();
    if (viewport->height() < 2 * buttons->height()) return;
    for (const char* name : {"cmdSaveOutput", "cmdClearResults", "cmdReturn", "cmdExit"}) {
        const auto* button = results->findChild<QWidget*>(QLatin1String(name));
        const QRect shown(button->mapTo(viewport, QPoint(0, 0)), button->size());
        QVERIFY2(shown.top() >= 0 && shown.bottom() < viewport->height(),
                 qPrintable(QStringLiteral("%1 at %2,%3 in a viewport %4x%5")
                                .arg(QLatin1String(name))
                                .arg(shown.x())
                                .arg(shown.y())
                                .arg(viewport->width())
                                .arg(viewport->height())));
    }
}

}  // namespace

class WindowLayoutTest : public QObject {
    Q_OBJECT

    QFont m_defaultFont;

    void addFontRows() {
        QTest::addColumn<int>("points");
        // Gives seven rows, "8 pt" to "14 pt", with the design's 9 among them.
        for (int points = 8; points <= 14; ++points) QTest::addRow("%d pt", points) << points;
    }
    void useFont() {
        // QFETCH reads the current row, so this works only in a test whose _data slot called
        // addFontRows().
        QFETCH(int, points);
        QFont font = m_defaultFont;
        font.setPointSize(points);
        QApplication::setFont(font);
    }

private slots:
    void initTestCase() {
        varnel::testing::AnswerDialogsInAdvance();
        // Kept before any test changes it; each row starts from this font and changes nothing but
        // its size.
        m_defaultFont = QApplication::font();
    }
    void cleanup() { QApplication::setFont(m_defaultFont); }

    void worksheetFitsAtEveryScale_data() { addFontRows(); }
    void worksheetFitsAtEveryScale() {
        useFont();
        WorksheetWindow worksheet(QStringLiteral("Layout test"), QStringLiteral("varnel_layout_test.txt"));
        worksheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&worksheet));
        QWidget* client = ClientOf(&worksheet);
        auto* scales = Control<RadioGroup>(&worksheet, "RadioGroup1");
        // The captions of the score fields change with the scale.
        for (int scale = 4; scale >= 0; --scale) {
            // The controls are collected anew after each click, since a scale can show, hide or
            // rename fields. The loop ends with scale 0 chosen, and VerifyOnScreen then measures
            // the window in that state.
            QTest::mouseClick(scales->item(scale), Qt::LeftButton);
            const QList<QWidget*> controls = ShownControls(client);
            VerifyCaptionsWhole(controls);
            VerifyNoOverlap(controls, client);
        }
        VerifyOnScreen(&worksheet, WorksheetClient);
    }

    void resultsFitAtEveryScale_data() { addFontRows(); }
    void resultsFitAtEveryScale() {
        useFont();
        ResultsWindow results;
        results.show();
        QVERIFY(QTest::qWaitForWindowExposed(&results));
        QWidget* client = ClientOf(&results);
        const QList<QWidget*> controls = ShownControls(client);
        VerifyCaptionsWhole(controls);
        VerifyNoOverlap(controls, client);
        VerifyOnScreen(&results, ResultsClient, results.menuWidget()->height());
        VerifyResultsButtonsInView(&results);
    }

    // Laid out, not placed: it opens within the screen, captions whole, with the
    // longest entry of its case list.
    void profileFitsAtEveryScale_data() { addFontRows(); }
    void profileFitsAtEveryScale() {
        useFont();
        const SubscaleResult scored = Scored(20, 99.5, {0.984, 1.0});
        ProfileWindow profile;
        profile.setCases({{{BuiltInScale(ScaleKind::Dass21),
                            GenderGroup(PatientGender::Female),
                            IntervalMethod::MidP,
                            90,
                            {scored, scored, scored, scored}},
                           QTime(23, 59, 59)}});
        profile.show();
        QVERIFY(QTest::qWaitForWindowExposed(&profile));
        const QList<QWidget*> controls = ShownControls(&profile);
        VerifyCaptionsWhole(controls);
        VerifyNoOverlap(controls, &profile);
        varnel::testing::VerifyChartReadable(profile.findChild<ProfileView*>(QStringLiteral("profileView")));
        const QRect available = profile.screen()->availableGeometry();
        QVERIFY2(available.contains(profile.frameGeometry()),
                 qPrintable(QStringLiteral("%1x%2 on %3x%4")
                                .arg(profile.frameGeometry().width())
                                .arg(profile.frameGeometry().height())
                                .arg(available.width())
                                .arg(available.height())));
    }
};

QTEST_MAIN(WindowLayoutTest)
#include "WindowLayoutTest.moc"
