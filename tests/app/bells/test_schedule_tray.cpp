// The schedule window's own handlers: the visibility rule, Run, refresh,
// close, and what the notification-area control's events do. Wickle is the
// real library, registered in a registry of the test's own; the shell's
// notifications are injected as the notification area delivers them, and the
// popup menu's choice and the exit confirmation's answer are scripted.
#include "app/MainWindow.h"
#include "app/StartUp.h"
#include "app/bells/ScheduleWindow.h"
#include "app/bells/TimetableFrame.h"
#include "app/bells/TrayControl.h"
#include "app/common/ExitConfirmation.h"
#include "app/common/FormNames.h"
#include "platform/com/Registry.h"
#include "platform/com/UserControl.h"
#include "platform/menus/PopupMenu.h"
#include "platform/shell/NotifyIcon.h"
#include "platform/toolkit/Forms.h"
#include "platform/toolkit/Handles.h"
#include "platform/toolkit/MessageBox.h"
#include "platform/toolkit/TextBox.h"
#include "platform/toolkit/UiTimer.h"
#include "tests/support/MenuChoice.h"
#include "tests/support/TestEnv.h"
#include "tests/wickle/NimbelHost.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

using belvor::ScheduleWindow;
using belvor::Timetable;
using belvor::test::MenuChoice;
namespace forms = platform::forms;
namespace names = belvor::formNames;

namespace {
// Windows mouse message numbers, as the icon reports them. The rows of clicksOnTheIcon_data write
// 513, 516 and 518 out as plain numbers.
constexpr quint32 kLeftUp = 514, kLeftDouble = 515, kRightUp = 517;

// The cast is unchecked: it relies on defineForms having tied this name to ScheduleWindow. The
// window belongs to the forms registry, so the tests do not delete it.
ScheduleWindow* showSchedule() {
    return static_cast<ScheduleWindow*>(forms::show(names::schedule));
}

// The icon is registered under the window handle of a picture inside the Wickle control, together
// with the id 0. This needs a live control, so the test that runs without Wickle uses neither this
// helper nor iconShown.
quint32 pictureWindow(ScheduleWindow* w) {
    return platform::handles::windowHandle(
        w->nimbel()->control()->findChild<QWidget*>(QStringLiteral("picNotifier")));
}

bool iconShown(ScheduleWindow* w) {
    return platform::shell::icon(pictureWindow(w), 0).has_value();
}

// The shell's part: a mouse action on the icon, delivered to the control.
void notify(ScheduleWindow* w, quint32 message) {
    // A failure here returns from this helper only: the calling test is marked as failed but
    // carries on.
    QVERIFY(platform::shell::deliverMouseMessage(pictureWindow(w), 0, message));
    // Delivers queued events now, as no event loop runs between the test's steps; the caller can
    // then check the effects at once.
    QCoreApplication::sendPostedEvents();
}

// Looks at all 26 bells and not just one timetable's, so comparing the result with 1 to 16 also
// proves that 17 to 26 are off.
QList<int> armedBells(ScheduleWindow* w) {
    QList<int> armed;
    for (int bell = 1; bell <= 26; ++bell)
        if (w->timer(bell)->isEnabled())
            armed << bell;
    return armed;
}

// Both ends are included: range(17, 26) gives ten numbers.
QList<int> range(int from, int to) {
    QList<int> r;
    for (int i = from; i <= to; ++i)
        r << i;
    return r;
}
} // namespace

// Wickle's registration and the form definitions are made once and shared by all tests. The store
// folder and the TestEnv are made anew for each test, and for each data row, so typed times,
// scripted answers and recorded message boxes do not carry over.
class ScheduleTrayTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // Must come before the first schedule window is shown, because the window looks its tray
        // control up in the registry while it loads.
        wickle::test::registerWickleForTests();
        belvor::defineForms();
    }

    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        // Each test works on a copy, so the times it writes never reach the built store.
        // QFile::copy fails if the source is absent, which stops the test here with a clear cause.
        QVERIFY(QFile::copy(QDir(qEnvironmentVariable("BELVOR_BIN_DIR")).filePath("../workdir/db_taim.mdb"),
                            dir_->filePath("db_taim.mdb")));
        // The window is given no path: it finds the store in the current folder, so this has to be
        // set before any window is shown.
        QDir::setCurrent(dir_->path());
        env_ = std::make_unique<belvor::test::TestEnv>();
    }

    void cleanup() {
        // The environment goes while the store folder still exists. The current folder is then
        // moved elsewhere before the directory is removed, so the process is not left standing in
        // a deleted one.
        env_.reset();
        QDir::setCurrent(QDir::tempPath());
        dir_.reset();
    }

    void loadBuildsTheMenuAndShowsTheFirstTimetable() {
        ScheduleWindow* w = showSchedule();
        QVERIFY(w->nimbel()->exists());
        QCOMPARE(w->windowTitle(), QStringLiteral("ضبط التوقيت"));
        QVERIFY(w->option(Timetable::WithFiveMinutes)->isChecked());
        QVERIFY(w->frame(Timetable::WithFiveMinutes)->isVisible());
        QVERIFY(!w->frame(Timetable::WithoutFiveMinutes)->isVisible());
        QVERIFY(w->runButton(Timetable::WithFiveMinutes)->isVisible());
        QVERIFY(!w->runButton(Timetable::WithoutFiveMinutes)->isVisible());

        // Items 1, 2, a separator, 4, in the menu named by PopUp.
        const qint32 popUp =
            w->nimbel()->control()->invoke(0x68030003, platform::com::InvokeKind::PropertyGet, {})->int32();
        // The control gives its menu out as a 32-bit number; this finds the QMenu behind it, so
        // the items can be read without opening the menu.
        QMenu* menu = platform::menus::menuOf(popUp);
        QVERIFY(menu);
        const QList<QAction*> items = menu->actions();
        QCOMPARE(items.size(), 4);
        QCOMPARE(items[0]->text(), ScheduleWindow::kShowItem);
        QCOMPARE(items[1]->text(), ScheduleWindow::kAboutItem);
        QVERIFY(items[2]->isSeparator());
        QCOMPARE(items[3]->text(), ScheduleWindow::kExitItem);
        QVERIFY(!iconShown(w)); // the icon comes with Run
        // An empty list means that both the control and the store opened without a complaint,
        // since either failure would put up a box.
        QVERIFY(env_->shownMessageBoxes().isEmpty());
    }

    void optionsChooseWhatIsShownOnly() {
        ScheduleWindow* w = showSchedule();
        // Arms directly and not through Run, which would hide the window whose options are clicked
        // next.
        w->bells()->arm(Timetable::WithFiveMinutes);
        QTest::mouseClick(w->option(Timetable::WithoutFiveMinutes), Qt::LeftButton);
        QVERIFY(!w->frame(Timetable::WithFiveMinutes)->isVisible());
        QVERIFY(w->frame(Timetable::WithoutFiveMinutes)->isVisible());
        QVERIFY(!w->runButton(Timetable::WithFiveMinutes)->isVisible());
        QVERIFY(w->runButton(Timetable::WithoutFiveMinutes)->isVisible());
        QCOMPARE(armedBells(w), range(1, 16)); // still armed
        QTest::mouseClick(w->option(Timetable::WithFiveMinutes), Qt::LeftButton);
        QVERIFY(w->frame(Timetable::WithFiveMinutes)->isVisible());
        QVERIFY(w->runButton(Timetable::WithFiveMinutes)->isVisible());
        QVERIFY(!w->runButton(Timetable::WithoutFiveMinutes)->isVisible());
    }

    void runHidesArmsAndPutsTheIconInTheTray_data() {
        // The timetable travels as a bool and is turned back in the test, since this file does not
        // declare Timetable as a meta-type.
        QTest::addColumn<bool>("withFive");
        QTest::addColumn<QList<int>>("armed");
        QTest::newRow("Command1") << true << range(1, 16);
        QTest::newRow("Command2") << false << range(17, 26);
    }

    void runHidesArmsAndPutsTheIconInTheTray() {
        QFETCH(bool, withFive);
        QFETCH(QList<int>, armed);
        const Timetable t = withFive ? Timetable::WithFiveMinutes : Timetable::WithoutFiveMinutes;
        // Loaded first so that its unloading by Run can be seen.
        forms::show(names::mainWindow);
        ScheduleWindow* w = showSchedule();
        QTest::mouseClick(w->option(t), Qt::LeftButton);
        QTest::mouseClick(w->runButton(t), Qt::LeftButton);

        QVERIFY(!forms::isLoaded(names::mainWindow));
        // The schedule window is hidden but stays loaded. Its timers belong to it, so unloading it
        // here would silence the bells that Run has just armed.
        QVERIFY(forms::isLoaded(names::schedule));
        QVERIFY(!w->isVisible());
        QCOMPARE(armedBells(w), armed);
        const auto icon = platform::shell::icon(pictureWindow(w), 0);
        QVERIFY(icon);
        QCOMPARE(icon->tip, ScheduleWindow::kTooltip);
        QVERIFY(icon->hIcon != 0);              // icon1 from the window's design data
        QCOMPARE(env_->lastWindowUnloads(), 0); // lives on in the notification area

        // Shown again from the main window: as it was left, and Run again.
        forms::show(names::schedule);
        // The Command2 row is the telling one: had the window been loaded afresh, the first
        // timetable's option would be chosen again.
        QVERIFY(w->option(t)->isChecked());
        QVERIFY(w->frame(t)->isVisible());
        QTest::mouseClick(w->runButton(t), Qt::LeftButton);
        QCOMPARE(armedBells(w), armed);
    }

    void runWithoutItsOptionOnlyUnloadsTheMainWindow() {
        forms::show(names::mainWindow);
        ScheduleWindow* w = showSchedule();
        // A checked radio button in an exclusive group ignores setChecked(false), so exclusivity
        // is lifted first to reach the state where no option is chosen.
        w->option(Timetable::WithFiveMinutes)->setAutoExclusive(false);
        w->option(Timetable::WithFiveMinutes)->setChecked(false);
        w->runButton(Timetable::WithFiveMinutes)->click();
        // Unloading the main window does not depend on the option; hiding, arming and adding the
        // icon do.
        QVERIFY(!forms::isLoaded(names::mainWindow));
        QVERIFY(w->isVisible());
        QVERIFY(armedBells(w).isEmpty());
        QVERIFY(!iconShown(w));
    }

    void clicksOnTheIcon_data() {
        QTest::addColumn<QList<quint32>>("messages");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("mainShown");
        QTest::addColumn<bool>("aboutShown");
        QTest::newRow("left click") << QList<quint32>{513, kLeftUp} << QString() << false << false;
        // The double click message is enough by itself, without the press and release that come
        // before it in real use.
        QTest::newRow("left double click") << QList<quint32>{kLeftDouble} << QString() << true << false;
        QTest::newRow("right double click") << QList<quint32>{518} << QString() << true << false;
        QTest::newRow("show the program")
            << QList<quint32>{516, kRightUp} << ScheduleWindow::kShowItem << true << false;
        // Sends the release alone, which shows that the menu opens on button up and does not wait
        // for a press.
        QTest::newRow("about") << QList<quint32>{kRightUp} << ScheduleWindow::kAboutItem << false << true;
        QTest::newRow("menu dismissed") << QList<quint32>{kRightUp} << QString() << false << false;
    }

    void clicksOnTheIcon() {
        QFETCH(QList<quint32>, messages);
        QFETCH(QString, chosen);
        QFETCH(bool, mainShown);
        QFETCH(bool, aboutShown);
        forms::show(names::mainWindow);
        ScheduleWindow* w = showSchedule();
        // Run unloads the main window opened just above, so finding it loaded at the end means
        // that the icon brought it back.
        w->runButton(Timetable::WithFiveMinutes)->click();
        // Has to be in place before the messages are sent, because the menu opens and is answered
        // inside notify.
        MenuChoice choice(chosen);
        for (quint32 m : messages)
            notify(w, m);
        QCOMPARE(forms::isLoaded(names::mainWindow), mainShown);
        QCOMPARE(forms::isLoaded(names::about), aboutShown);
        QCOMPARE(armedBells(w), range(1, 16));
        QVERIFY(iconShown(w));
        QVERIFY(env_->shownMessageBoxes().isEmpty());
    }

    void showTheProgramTwiceKeepsOneMainWindow() {
        ScheduleWindow* w = showSchedule();
        w->runButton(Timetable::WithFiveMinutes)->click();
        MenuChoice choice(ScheduleWindow::kShowItem);
        notify(w, kRightUp);
        // Kept so that the later requests can be shown to reuse this very window and not a
        // replacement of the same name.
        platform::Form* main = forms::find(names::mainWindow);
        QVERIFY(main && main->isVisible());
        notify(w, kRightUp);
        notify(w, kLeftDouble);
        QCOMPARE(forms::find(names::mainWindow), main);
        // The main window and the schedule window, which is hidden but still counted as loaded.
        QCOMPARE(forms::loadedCount(), 2);
    }

    void waysOut_data() {
        QTest::addColumn<bool>("fromTray");
        // The message box result, where 6 is Yes and 7 is No. The next column is how many times
        // the program is expected to end.
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("ends");
        QTest::addColumn<bool>("iconAfter");
        QTest::newRow("tray menu, Yes: icon removed, program ends") << true << 6 << 1 << false;
        QTest::newRow("tray menu, No: nothing changes") << true << 7 << 0 << true;
        QTest::newRow("Command3, Yes: ends, icon not removed") << false << 6 << 1 << true;
        QTest::newRow("Command3, No: nothing changes") << false << 7 << 0 << true;
    }

    void waysOut() {
        QFETCH(bool, fromTray);
        QFETCH(int, answer);
        QFETCH(int, ends);
        QFETCH(bool, iconAfter);
        ScheduleWindow* w = showSchedule();
        w->runButton(Timetable::WithFiveMinutes)->click();
        // Queued before the click or menu choice, since the confirmation opens and takes its
        // answer within that call.
        env_->answerMessageBoxes({answer});
        if (fromTray) {
            MenuChoice choice(ScheduleWindow::kExitItem);
            notify(w, kRightUp);
        } else {
            w->closeButton()->click();
        }
        // TestEnv counts the end and the test process runs on, which is why the icon and the
        // timers can still be examined after Yes.
        QCOMPARE(env_->ends(), ends);
        QCOMPARE(iconShown(w), iconAfter);
        QCOMPARE(armedBells(w), range(1, 16));
        const auto shown = env_->shownMessageBoxes();
        // Both ways out ask the same question, and ask it once.
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, belvor::kExitQuestion);
    }

    void refreshRereadsBothBindings() {
        ScheduleWindow* w = showSchedule();
        const QString stored = w->field(1)->text();
        const QString stored17 = w->field(17)->text();
        {
            // Another copy of the program writes the store meanwhile.
            ScheduleWindow other;
            other.field(1)->setText(QStringLiteral("06:55"));
            other.field(17)->setText(QStringLiteral("06:50"));
        }
        // A write from elsewhere does not reach an open window by itself; the fields keep what
        // they last read.
        QCOMPARE(w->field(1)->text(), stored);
        QCOMPARE(w->field(17)->text(), stored17);
        // Fields 1 and 17 are both column 1, but of different tables, so the single click has to
        // reread both bindings for the two checks below to pass.
        w->refreshButton()->click();
        QCOMPARE(w->field(1)->text(), QStringLiteral("06:55"));
        QCOMPARE(w->field(17)->text(), QStringLiteral("06:50"));
    }

    void closeBoxUnloadsAndStopsTheChecks() {
        ScheduleWindow* w = showSchedule();
        w->runButton(Timetable::WithFiveMinutes)->click();
        // Run has hidden the window, so it is brought back before being closed.
        forms::show(names::schedule)->close();
        QVERIFY(!forms::isLoaded(names::schedule));
        // Closing stops the timers, unlike the hiding done by Run, but it does not count as ending
        // the program.
        QVERIFY(armedBells(w).isEmpty());
        QCOMPARE(env_->ends(), 0);
    }

    void withoutWickleTheWindowStillWorks() {
        const QByteArray saved = qgetenv(platform::com::registry::kPathVariable);
        // Names a file that has not been created, so the lookup of the control finds nothing
        // registered.
        qputenv(platform::com::registry::kPathVariable, dir_->filePath("empty-registry.ini").toUtf8());
        env_->answerMessageBoxes({platform::mb::Ok});
        ScheduleWindow* w = showSchedule();
        // Restored as soon as the window has loaded, and before any check can leave the test
        // early, because later tests need the registration made in initTestCase.
        qputenv(platform::com::registry::kPathVariable, saved);

        QVERIFY(!w->nimbel()->exists());
        const auto shown = env_->shownMessageBoxes();
        QCOMPARE(shown.size(), 1);
        // The one box names the tool that registers the control, so the user can tell what to run.
        QVERIFY(shown[0].text.contains(QStringLiteral("belvor-regsvr")));
        w->field(1)->setText(QStringLiteral("07:10"));
        w->runButton(Timetable::WithFiveMinutes)->click();
        // Arming does not depend on the tray control: the same sixteen bells are on as when the
        // icon is there.
        QCOMPARE(armedBells(w), range(1, 16));
        QVERIFY(forms::isLoaded(names::schedule)); // reachable from the taskbar
    }

private:
    // Both are empty between tests. Members are destroyed in reverse order, so the environment
    // would go before the folder even without cleanup.
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<belvor::test::TestEnv> env_;
};

// Creates a full application object, which the widgets in these tests need.
QTEST_MAIN(ScheduleTrayTest)
#include "test_schedule_tray.moc"
