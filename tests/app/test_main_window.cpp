/*
 * Drives the main window through its menu and checks what follows: its look, the windows its items
 * open, the keyboard route and the two ways out. Setup runs once and defines the forms; after that
 * each test creates its own TestEnv before it shows the main window by name. Results are read back
 * from the forms registry (loaded, found, visible) or from the TestEnv, which supplies message box
 * answers and records boxes, program ends and last-window unloads.
 */
#include "app/MainWindow.h"
#include "app/StartUp.h"
#include "app/common/ExitConfirmation.h"
#include "app/common/FormNames.h"
#include "platform/toolkit/Forms.h"
#include "platform/toolkit/MessageBox.h"
#include "tests/support/TestEnv.h"
#include "tests/wickle/NimbelHost.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>

namespace forms = platform::forms;
using belvor::MainWindow;
namespace names = belvor::formNames;

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // The schedule window opened from the menu gets the real tray control.
        wickle::test::registerWickleForTests();
        // Set before any window is built, because widgets without a direction of their own take
        // the application's; looksAsDesigned checks both the direction and the mirrored bar.
        QApplication::setLayoutDirection(Qt::RightToLeft);
        belvor::defineForms();
    }

    void looksAsDesigned() {
        belvor::test::TestEnv env;
        auto* w = static_cast<MainWindow*>(forms::show(names::mainWindow));
        QCOMPARE(w->windowTitle(), QStringLiteral("برنامج بيلفور"));
        QCOMPARE(w->layoutDirection(), Qt::RightToLeft);
        QCOMPARE(w->width(), 406);
        // The menu bar's height depends on font and style, so it is taken off and only the area
        // left for the client is pinned.
        QCOMPARE(w->height() - w->menuBar()->height(), 226);
        QVERIFY(!(w->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(w->windowFlags() & Qt::WindowMinimizeButtonHint);

        // The bar in design order: the drop-down add, then tall and ext.
        const QList<QAction*> bar = w->menuBar()->actions();
        // QCOMPARE leaves the test on failure, so this also guards the indexing of bar[0] to
        // bar[2] below.
        QCOMPARE(bar.size(), 3);
        QCOMPARE(bar[0]->objectName(), QStringLiteral("add"));
        QCOMPARE(bar[0]->text(), QStringLiteral("إعداد"));
        QCOMPARE(bar[1]->objectName(), QStringLiteral("tall"));
        QCOMPARE(bar[1]->text(), QStringLiteral("تعليمات"));
        QCOMPARE(bar[2]->objectName(), QStringLiteral("ext"));
        QCOMPARE(bar[2]->text(), QStringLiteral("خروج"));
        const QList<QAction*> drop = w->addMenu()->actions();
        QCOMPARE(drop.size(), 2);
        QCOMPARE(drop[0]->text(), QStringLiteral("تعديل الوقت داخل الجهاز"));
        QCOMPARE(drop[1]->text(), QStringLiteral("ضبط التوقيت للحصص"));
        QCOMPARE(w->item(QStringLiteral("dab"))->property("index").toInt(), 3);

        // Right to left: add stands at the right end, ext leftmost.
        QVERIFY(w->menuBar()->actionGeometry(bar[0]).x() > w->menuBar()->actionGeometry(bar[2]).x());
    }

    void startUpShowsOnlyTheMainWindow() {
        belvor::test::TestEnv env;
        forms::show(names::mainWindow);
        QCOMPARE(forms::loadedCount(), 1);
        QVERIFY(!forms::isLoaded(names::schedule));
    }

    // Qt Test runs the test of the same name once per row: row "addc" triggers item addc and
    // expects the clock form.
    void menuItemsShowTheirWindowsOnce_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("window");
        QTest::newRow("addc") << "addc" << names::clock;
        QTest::newRow("dab") << "dab" << names::schedule;
        QTest::newRow("tall") << "tall" << names::about;
    }

    void menuItemsShowTheirWindowsOnce() {
        QFETCH(QString, item);
        QFETCH(QString, window);
        belvor::test::TestEnv env;
        auto* w = static_cast<MainWindow*>(forms::show(names::mainWindow));
        w->item(item)->trigger();
        platform::Form* shown = forms::find(window);
        QVERIFY(shown && shown->isVisible());
        // Hidden, not closed: the second trigger must bring back this same object, which the
        // pointer comparison proves.
        forms::hide(window);
        w->item(item)->trigger();
        QCOMPARE(forms::find(window), shown); // no second copy
        QVERIFY(shown->isVisible());
    }

    // Without a mouse: F10 opens "إعداد", whose items the arrows and Enter
    // choose.
    void f10OpensTheMenu() {
        belvor::test::TestEnv env;
        auto* w = static_cast<MainWindow*>(forms::show(names::mainWindow));
        // The key press needs an active window, and activation arrives through the event loop some
        // time after show.
        QVERIFY(QTest::qWaitForWindowActive(w));
        QTest::keyClick(w, Qt::Key_F10);
        QTRY_VERIFY(w->addMenu()->isVisible());
        // With nothing selected at first, two Downs reach the second of the two entries, the one
        // that opens the schedule.
        QTest::keyClick(w->addMenu(), Qt::Key_Down);
        QTest::keyClick(w->addMenu(), Qt::Key_Down);
        QTest::keyClick(w->addMenu(), Qt::Key_Return);
        platform::Form* shown = forms::find(names::schedule);
        QVERIFY(shown && shown->isVisible());
    }

    void exitConfirmation_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("ends");
        QTest::newRow("Yes ends the program") << platform::mb::Yes << 1;
        QTest::newRow("No leaves everything") << platform::mb::No << 0;
    }

    void exitConfirmation() {
        QFETCH(int, answer);
        QFETCH(int, ends);
        belvor::test::TestEnv env;
        auto* w = static_cast<MainWindow*>(forms::show(names::mainWindow));
        // The answer must be queued first, since trigger() runs the item's handler, question
        // included, before it returns.
        env.answerMessageBoxes({answer});
        w->item(QStringLiteral("ext"))->trigger();
        QCOMPARE(env.ends(), ends);
        const auto shown = env.shownMessageBoxes();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, belvor::kExitQuestion);
        // The comparison above follows any edit of kExitQuestion; the fixed length makes such an
        // edit show up here.
        QCOMPARE(shown[0].text.size(), 74);
        QCOMPARE(shown[0].style, 52);
        QCOMPARE(shown[0].title, std::optional<QString>(QString()));
        QVERIFY(w->isVisible()); // the end is the hook's; a No changes nothing
    }

    // Unlike the ext item, closing the window unloads it with no message box, so no answer is
    // queued.
    void closeBoxRightAfterStartEndsWithoutAQuestion() {
        belvor::test::TestEnv env;
        forms::show(names::mainWindow)->close();
        QCOMPARE(env.lastWindowUnloads(), 1);
        QVERIFY(env.shownMessageBoxes().isEmpty());
    }
};

// Supplies main() and the application object, which therefore exists before initTestCase sets the
// layout direction.
QTEST_MAIN(MainWindowTest)
#include "test_main_window.moc"
