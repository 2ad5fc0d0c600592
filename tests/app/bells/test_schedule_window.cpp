#include "app/bells/ScheduleWindow.h"
#include "app/bells/TimetableFrame.h"
#include "app/common/FormNames.h"
#include "platform/data/DataControl.h"
#include "platform/kernel/Clock.h"
#include "platform/mci/MultimediaControl.h"
#include "platform/mci/Player.h"
#include "platform/toolkit/Forms.h"
#include "platform/toolkit/MessageBox.h"
#include "platform/toolkit/Program.h"
#include "platform/toolkit/TextBox.h"
#include "platform/toolkit/UiTimer.h"
#include "tests/support/Accessible.h"
#include "tests/support/FakeClock.h"
#include "tests/support/RecordingPlayer.h"
#include "tests/support/ScopedSeam.h"
#include "tests/support/StoreHolder.h"
#include "tests/support/TestEnv.h"
#include "tests/wickle/NimbelHost.h"

#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using belvor::ScheduleWindow;
using belvor::Timetable;
Q_DECLARE_METATYPE(Timetable)
namespace forms = platform::forms;

namespace {

const QString kStore = QStringLiteral("db_taim.mdb");

// The shipped store, as the build made it.
QString shippedStore() {
    return QDir(qEnvironmentVariable("BELVOR_BIN_DIR")).filePath(QStringLiteral("../workdir/db_taim.mdb"));
}

// The times of the shipped school day, bells 1 to 26.
const QStringList kShippedTimes = {"07:00", "07:15", "08:00", "08:05", "08:50", "08:55", "09:40",
                                   "09:45", "10:30", "10:35", "11:20", "11:45", "12:05", "12:50",
                                   "12:55", "13:40", "07:00", "07:15", "08:00", "08:45", "09:30",
                                   "10:00", "10:45", "11:30", "12:15", "13:00"};

QString storedTime(const QString& folder, const QString& table, int column) {
    QString value;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
        db.setDatabaseName(QDir(folder).filePath(kStore));
        db.open();
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("SELECT \"%1\" FROM \"%2\"").arg(column).arg(table)) && q.next())
            value = q.value(0).toString();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
    return value;
}

// Where the layout puts the field of bell N in its frame.
QRect fieldPlace(int n) {
    if (n <= 8)
        return {280, 32 + 40 * (n - 1), 49, 25};
    if (n <= 16)
        return {32, 32 + 40 * (n - 9), 49, 25};
    if (n <= 21)
        return {272, 32 + 40 * (n - 17), 49, n == 19 ? 27 : 25};
    return {32, 32 + 40 * (n - 22), 49, 25};
}

} // namespace

class ScheduleWindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // The window's tray control comes from Wickle, registered for this
        // test (and the hosts it starts) alone, whatever the user's own
        // registry holds.
        wickle::test::registerWickleForTests();
        forms::define(belvor::formNames::schedule, [] { return new ScheduleWindow; });
        QVERIFY2(QFileInfo::exists(shippedStore()), qPrintable(shippedStore()));
    }

    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(QFile::copy(shippedStore(), dir_->filePath(kStore)));
        QFile(dir_->filePath(kStore)).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        QDir::setCurrent(dir_->path());
    }

    void cleanup() {
        QDir::setCurrent(QDir::tempPath());
        dir_.reset();
    }

    void looksAsLaidOut() {
        belvor::test::TestEnv env;
        auto* w = static_cast<ScheduleWindow*>(forms::show(belvor::formNames::schedule));
        QCOMPARE(w->windowTitle(), QStringLiteral("ضبط التوقيت"));
        QCOMPARE(w->size(), QSize(569, 480));
        QCOMPARE(w->layoutDirection(), Qt::RightToLeft);

        auto* frame1 = w->frame(Timetable::WithFiveMinutes);
        auto* frame2 = w->frame(Timetable::WithoutFiveMinutes);
        QCOMPARE(frame1->objectName(), QStringLiteral("Frame1"));
        QCOMPARE(frame1->geometry(), QRect(40, 40, 489, 369));
        QCOMPARE(frame1->title(), QStringLiteral("مع الخمس دقائق بين الحصص"));
        QCOMPARE(frame2->objectName(), QStringLiteral("Frame2"));
        QCOMPARE(frame2->geometry(), QRect(40, 40, 489, 257));
        QCOMPARE(frame2->title(), QStringLiteral("بدون الخمس دقائق بين الحصص"));
        QCOMPARE(frame1->layoutDirection(), Qt::RightToLeft);
        // After the load the with-five-minutes frame is the one seen.
        QVERIFY(frame1->isVisible());
        QVERIFY(!frame2->isVisible());

        auto* data1 = w->binding(Timetable::WithFiveMinutes);
        auto* data2 = w->binding(Timetable::WithoutFiveMinutes);
        QCOMPARE(data1->objectName(), QStringLiteral("Data1"));
        QCOMPARE(data1->parentWidget(), frame1);
        QCOMPARE(data1->geometry(), QRect(88, 344, 281, 25));
        QCOMPARE(data1->barText(), QStringLiteral("Data1"));
        QCOMPARE(data2->objectName(), QStringLiteral("Data2"));
        QCOMPARE(data2->parentWidget(), w);
        QCOMPARE(data2->geometry(), QRect(160, 264, 244, 20));
        QCOMPARE(data2->barText(), QStringLiteral("Data2"));

        QCOMPARE(w->jjj()->objectName(), QStringLiteral("jjj"));
        QCOMPARE(w->jjj()->parentWidget(), frame1);
        QCOMPARE(w->jjj()->geometry(), QRect(56, 376, 236, 30));
        QVERIFY(!w->jjj()->isVisible());
    }

    // Data2 lies on the window where both frames are: covered by Frame1,
    // seen above Frame2.
    void data2IsSeenOnlyWithItsFrame() {
        belvor::test::TestEnv env;
        auto* w = static_cast<ScheduleWindow*>(forms::show(belvor::formNames::schedule));
        const QPoint inData2(170, 274);
        QVERIFY(w->frame(Timetable::WithFiveMinutes)->isAncestorOf(w->childAt(inData2)));
        w->frame(Timetable::WithFiveMinutes)->hide();
        w->frame(Timetable::WithoutFiveMinutes)->show();
        QVERIFY(w->binding(Timetable::WithoutFiveMinutes)->isAncestorOf(w->childAt(inData2)));
    }

    // Each bell's field and caption at its place in its frame; the fields
    // show the stored times; the checks are on the window, disarmed.
    void everyBellHasItsFieldCaptionAndCheck_data() {
        QTest::addColumn<int>("bell");
        for (int bell = 1; bell <= 26; ++bell)
            QTest::addRow("bell %d", bell) << bell;
    }

    void everyBellHasItsFieldCaptionAndCheck() {
        QFETCH(int, bell);
        belvor::test::TestEnv env;
        auto* w = static_cast<ScheduleWindow*>(forms::show(belvor::formNames::schedule));
        const Timetable timetable = bell <= 16 ? Timetable::WithFiveMinutes : Timetable::WithoutFiveMinutes;
        platform::TextBox* field = w->field(bell);
        QCOMPARE(field->objectName(), QStringLiteral("Text%1").arg(bell));
        QCOMPARE(field->parentWidget(), w->frame(timetable));
        QCOMPARE(field->geometry(), fieldPlace(bell));
        QCOMPARE(field->alignment(), Qt::AlignCenter);
        QCOMPARE(field->text(), kShippedTimes.at(bell - 1));
        if (bell >= 17) {
            QCOMPARE(field->font().family(), QStringLiteral("MS Sans Serif"));
            QCOMPARE(field->font().pointSizeF(), 9.75);
        } else {
            QCOMPARE(field->font(), w->font());
        }

        QLabel* label = w->label(bell);
        QCOMPARE(label->objectName(), QStringLiteral("Label%1").arg(bell));
        QCOMPARE(label->text(), belvor::bells::text(belvor::bells::bell(bell).caption));
        // To the right of its field, on the same row.
        QVERIFY(label->geometry().left() > field->geometry().right());
        QVERIFY(qAbs(label->geometry().center().y() - field->geometry().center().y()) <= 2);

        platform::UiTimer* timer = w->findChild<platform::UiTimer*>(QStringLiteral("Timer%1").arg(bell));
        QCOMPARE(timer, w->timer(bell));
        QCOMPARE(timer->interval(), 60000);
        QVERIFY(!timer->isEnabled());
    }

    // A screen reader says which bell a field is: the caption beside it, the
    // label that names it, and its timetable.
    void everyFieldSaysWhichBellItIs_data() { everyBellHasItsFieldCaptionAndCheck_data(); }

    void everyFieldSaysWhichBellItIs() {
        QFETCH(int, bell);
        belvor::test::TestEnv env;
        auto* w = static_cast<ScheduleWindow*>(forms::show(belvor::formNames::schedule));
        const belvor::Bell& b = belvor::bells::bell(bell);
        QCOMPARE(belvor::test::accessibleName(w->field(bell)), w->label(bell)->text().trimmed());
        QCOMPARE(belvor::test::accessibleName(w->field(bell)), belvor::bells::text(b.caption).trimmed());
        QVERIFY(belvor::test::labelledBy(w->field(bell), w->label(bell)));
        QCOMPARE(QAccessible::queryAccessibleInterface(w->field(bell))->text(QAccessible::Description),
                 belvor::bells::text(belvor::bells::info(b.timetable).caption));
    }

    // The option buttons, Run, refresh and close say their captions.
    void everyCommandSaysItsCaption() {
        belvor::test::TestEnv env;
        auto* w = static_cast<ScheduleWindow*>(forms::show(belvor::formNames::schedule));
        const QList<QAbstractButton*> buttons{w->option(Timetable::WithFiveMinutes),
                                              w->option(Timetable::WithoutFiveMinutes),
                                              w->runButton(Timetable::WithFiveMinutes),
                                              w->runButton(Timetable::WithoutFiveMinutes),
                                              w->refreshButton(),
                                              w->closeButton()};
        for (QAbstractButton* button : buttons)
            QCOMPARE(belvor::test::accessibleName(button), button->text());
    }

    // Tab from the chosen option button goes through its timetable's fields
    // as an Arabic reader reads them (right column top to bottom, then the
    // left one), then Run, refresh and close, and comes round again.
    void tabFollowsTheReadingOrder_data() {
        QTest::addColumn<Timetable>("timetable");
        QTest::newRow("with five minutes") << Timetable::WithFiveMinutes;
        QTest::newRow("without five minutes") << Timetable::WithoutFiveMinutes;
    }

    void tabFollowsTheReadingOrder() {
        QFETCH(Timetable, timetable);
        belvor::test::TestEnv env;
        auto* w = static_cast<ScheduleWindow*>(forms::show(belvor::formNames::schedule));
        QVERIFY(QTest::qWaitForWindowActive(w));
        QList<QWidget*> expected;
        for (const belvor::Bell& bell : belvor::bells::of(timetable))
            expected.append(w->field(bell.number));
        expected << w->runButton(timetable) << w->refreshButton() << w->closeButton() << w->option(timetable);
        // The window opens with the focus on the option button chosen by design.
        QCOMPARE(QApplication::focusWidget(), w->option(Timetable::WithFiveMinutes));
        w->option(timetable)->click();
        w->option(timetable)->setFocus();
        for (QWidget* next : expected) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
    }

    // The arrows move between the option buttons and choose the timetable:
    // Option2 stands to the left of Option1.
    void arrowsChooseTheTimetable() {
        belvor::test::TestEnv env;
        auto* w = static_cast<ScheduleWindow*>(forms::show(belvor::formNames::schedule));
        QVERIFY(QTest::qWaitForWindowActive(w));
        w->option(Timetable::WithFiveMinutes)->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left); // towards the left one
        QCOMPARE(QApplication::focusWidget(), w->option(Timetable::WithoutFiveMinutes));
        QVERIFY(w->option(Timetable::WithoutFiveMinutes)->isChecked());
        QVERIFY(w->frame(Timetable::WithoutFiveMinutes)->isVisible());
        QVERIFY(!w->frame(Timetable::WithFiveMinutes)->isVisible());
    }

    // Typed text is in the store at once, and the checks read it before any
    // write: with a fake clock and a recording player, a bell typed in and
    // armed sounds at its minute.
    void aTypedTimeIsStoredAndSounds() {
        belvor::test::TestEnv env;
        auto* w = static_cast<ScheduleWindow*>(forms::show(belvor::formNames::schedule));
        belvor::test::RecordingPlayer player;
        w->bells()->setPlayer(&player);
        w->field(19)->selectAll();
        QTest::keyClicks(w->field(19), QStringLiteral("08:01"));
        QCOMPARE(storedTime(dir_->path(), QStringLiteral("db_no_5"), 3), QStringLiteral("08:01"));

        // Armed in the minute before: the minute of arming is not compared.
        belvor::test::FakeClock clock(QDateTime(QDate(2026, 9, 1), QTime(8, 0, 12)));
        belvor::test::ScopedSeam useClock(platform::setClock, &clock);
        w->bells()->arm(Timetable::WithoutFiveMinutes);
        for (int bell = 1; bell <= 26; ++bell)
            QCOMPARE(w->timer(bell)->isEnabled(), bell >= 17);
        clock.advance(60000);
        emit w->timer(19)->tick();
        QCOMPARE(player.calls.first(), QStringLiteral("FileName=Ring.wav"));
        QCOMPARE(player.calls.size(), 5);
        QVERIFY(!w->timer(19)->isEnabled());
        w->bells()->setPlayer(nullptr);
        QCOMPARE(&w->bells()->player(), static_cast<platform::mci::Player*>(w->jjj()));
    }

    // An Arabic keyboard's digit row types Arabic-Indic digits (Persian ones
    // on a Persian keyboard); the field shows and stores the digits 0-9 that
    // the checks compare with the clock.
    void arabicKeyboardDigitsAreStoredAsDigits_data() {
        QTest::addColumn<QString>("keys");
        QTest::newRow("arabic-indic") << QStringLiteral("\u0660\u0668:\u0660\u0661");
        QTest::newRow("persian") << QStringLiteral("\u06F0\u06F8:\u06F0\u06F1");
        QTest::newRow("mixed") << QStringLiteral("0\u0668:\u06F01");
    }

    void arabicKeyboardDigitsAreStoredAsDigits() {
        QFETCH(QString, keys);
        belvor::test::TestEnv env;
        auto* w = static_cast<ScheduleWindow*>(forms::show(belvor::formNames::schedule));
        platform::TextBox* field = w->field(19);
        field->selectAll();
        for (const QChar c : keys)
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QCOMPARE(field->text(), QStringLiteral("08:01"));
        QCOMPARE(storedTime(dir_->path(), QStringLiteral("db_no_5"), 3), QStringLiteral("08:01"));
    }

    // With the real player, a bell whose sound cannot play (no file, a file
    // that is not sound, no sound server) still disarms its check, and the
    // next bell is sounded all the same.
    void aBellThatCannotPlayStillDisarms() {
        const QByteArray saved = qgetenv("PULSE_SERVER");
        qputenv("PULSE_SERVER", "unix:" + QFile::encodeName(dir_->filePath(QStringLiteral("no-server"))));
        belvor::test::TestEnv env;
        auto* w = static_cast<ScheduleWindow*>(forms::show(belvor::formNames::schedule));
        belvor::test::FakeClock clock(QDateTime(QDate(2026, 9, 1), QTime(7, 14, 20)));
        belvor::test::ScopedSeam useClock(platform::setClock, &clock);
        w->field(3)->setText(QStringLiteral("07:15"));
        w->field(4)->setText(QStringLiteral("07:15"));
        w->bells()->arm(Timetable::WithFiveMinutes);
        clock.advance(60000);
        emit w->timer(3)->tick(); // no Ring.wav in the folder
        QVERIFY(!w->timer(3)->isEnabled());
        QCOMPARE(w->jjj()->status().number(), platform::mci::errc::NotOpen);
        QFile corrupt(QStringLiteral("Ring.wav"));
        QVERIFY(corrupt.open(QIODevice::WriteOnly));
        corrupt.write("not a sound");
        corrupt.close();
        QSignalSpy done(w->jjj(), &platform::MultimediaControl::done);
        emit w->timer(4)->tick();
        QVERIFY(!w->timer(4)->isEnabled());
        QVERIFY(done.wait(5000));
        QCOMPARE(done.first().first().toInt(), 8);
        QVERIFY(w->timer(5)->isEnabled());
        if (saved.isNull())
            qunsetenv("PULSE_SERVER");
        else
            qputenv("PULSE_SERVER", saved);
    }

    // Closing the window stops its armed checks.
    void unloadingStopsTheChecks() {
        belvor::test::TestEnv env;
        auto* w = static_cast<ScheduleWindow*>(forms::show(belvor::formNames::schedule));
        w->bells()->arm(Timetable::WithFiveMinutes);
        QPointer<platform::UiTimer> timer = w->timer(1);
        forms::unload(belvor::formNames::schedule);
        QVERIFY(!timer || !timer->isEnabled());
    }

    // A store that cannot be used: one message box says so, naming the file
    // and the folder; the bars say it too, the fields stay empty and the
    // window works on.
    void anUnusableStoreIsSaidOnce_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("no file") << QByteArray();
        QTest::newRow("not a database") << QByteArray("07:00 07:15 08:00\n");
    }

    void anUnusableStoreIsSaidOnce() {
        QFETCH(QByteArray, content);
        QFile::remove(kStore);
        if (!content.isEmpty()) {
            QFile f(kStore);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        belvor::test::TestEnv env;
        env.answerMessageBoxes({platform::mb::Ok});
        auto* w = static_cast<ScheduleWindow*>(forms::show(belvor::formNames::schedule));
        const auto shown = env.shownMessageBoxes();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().style, 48);
        QVERIFY(shown.first().text.contains(kStore));
        QVERIFY(shown.first().text.contains(QDir(dir_->path()).absolutePath()));
        QVERIFY(w->isVisible());
        for (int bell = 1; bell <= 26; ++bell)
            QVERIFY(w->field(bell)->text().isEmpty());
        QVERIFY(w->binding(Timetable::WithFiveMinutes)->barText().startsWith(QStringLiteral("Data1: ")));
        QVERIFY(w->binding(Timetable::WithoutFiveMinutes)->barText().startsWith(QStringLiteral("Data2: ")));
        QTest::keyClicks(w->field(1), QStringLiteral("07:30"));
        QCOMPARE(QFileInfo::exists(kStore), !content.isEmpty());
    }

    // Started by hand while another program holds the store: one box says
    // so, and the fields fill once the store is free.
    void aLockedStoreIsSaidAndOpenedOnceFree() {
        belvor::test::StoreHolder holder(kStore);
        QVERIFY(holder.held());
        belvor::test::TestEnv env;
        auto* w = static_cast<ScheduleWindow*>(forms::show(belvor::formNames::schedule));
        QCOMPARE(env.shownMessageBoxes().size(), 1);
        QCOMPARE(env.shownMessageBoxes().first().style, 48);
        QVERIFY(env.shownMessageBoxes().first().text.contains(kStore));
        QVERIFY(w->binding(Timetable::WithFiveMinutes)->barText().startsWith(QStringLiteral("Data1: ")));
        holder.release();
        QTRY_COMPARE_WITH_TIMEOUT(w->field(26)->text(), kShippedTimes.at(25), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(w->field(1)->text(), kShippedTimes.at(0), 5000);
        QCOMPARE(w->binding(Timetable::WithFiveMinutes)->barText(), QStringLiteral("Data1"));
        QCOMPARE(env.shownMessageBoxes().size(), 1);
    }

    // A time typed while another program holds the store is kept, shown on
    // the bar as not saved, and told (timeChanged, which the journal
    // records) only once the store holds it: here when the store is free
    // again after the field was left. No Refresh empties the fields meanwhile.
    void aTimeIsToldOnlyOnceStored() {
        belvor::test::TestEnv env;
        auto* w = static_cast<ScheduleWindow*>(forms::show(belvor::formNames::schedule));
        QSignalSpy told(w->bells(), &belvor::BellCore::timeChanged);
        auto holder = std::make_unique<belvor::test::StoreHolder>(kStore);
        QVERIFY(holder->held());
        w->field(1)->setFocus();
        w->field(1)->selectAll();
        QTest::keyClicks(w->field(1), QStringLiteral("09:45"));
        w->field(2)->setFocus(); // the field is left
        emit w->field(1)->editingFinished();
        QCOMPARE(w->field(1)->text(), QStringLiteral("09:45"));
        QVERIFY(w->binding(Timetable::WithFiveMinutes)->barText().startsWith(QStringLiteral("Data1: ")));
        QVERIFY(told.isEmpty());
        QTest::mouseClick(w->refreshButton(), Qt::LeftButton);
        QCOMPARE(w->field(1)->text(), QStringLiteral("09:45"));
        QCOMPARE(w->field(2)->text(), kShippedTimes.at(1));
        QCOMPARE(w->field(26)->text(), kShippedTimes.at(25));
        QVERIFY(told.isEmpty());

        holder->release();
        QCOMPARE(storedTime(dir_->path(), QStringLiteral("db_5_minot"), 1), QStringLiteral("07:00"));
        QTRY_COMPARE_WITH_TIMEOUT(told.size(), 1, 5000);
        QCOMPARE(told.first(), (QList<QVariant>{1, QStringLiteral("07:00"), QStringLiteral("09:45")}));
        QCOMPARE(storedTime(dir_->path(), QStringLiteral("db_5_minot"), 1), QStringLiteral("09:45"));
        QCOMPARE(w->binding(Timetable::WithFiveMinutes)->barText(), QStringLiteral("Data1"));
    }

    // A field still being typed into when the program ends: its change is
    // stored and told, or, with the store still locked, told as not saved.
    void aFieldStillTypedIntoIsToldAtTheEnd_data() {
        QTest::addColumn<bool>("locked");
        QTest::newRow("store free") << false;
        QTest::newRow("store locked") << true;
    }

    void aFieldStillTypedIntoIsToldAtTheEnd() {
        QFETCH(bool, locked);
        belvor::test::TestEnv env;
        auto* w = static_cast<ScheduleWindow*>(forms::show(belvor::formNames::schedule));
        QSignalSpy told(w->bells(), &belvor::BellCore::timeChanged);
        QSignalSpy unsaved(w->bells(), &belvor::BellCore::timeUnsaved);
        std::unique_ptr<belvor::test::StoreHolder> holder;
        if (locked)
            holder = std::make_unique<belvor::test::StoreHolder>(kStore);
        w->field(20)->setFocus();
        w->field(20)->selectAll();
        QTest::keyClicks(w->field(20), QStringLiteral("11:11"));
        platform::program::end();
        QCOMPARE(env.ends(), 1);
        const QList<QVariant> change{20, kShippedTimes.at(19), QStringLiteral("11:11")};
        if (locked) {
            QVERIFY(told.isEmpty());
            QCOMPARE(unsaved.size(), 1);
            QCOMPARE(unsaved.first(), change);
            holder->release();
            QCOMPARE(storedTime(dir_->path(), QStringLiteral("db_no_5"), 4), kShippedTimes.at(19));
        } else {
            QCOMPARE(told.size(), 1);
            QCOMPARE(told.first(), change);
            QVERIFY(unsaved.isEmpty());
            QCOMPARE(storedTime(dir_->path(), QStringLiteral("db_no_5"), 4), QStringLiteral("11:11"));
        }
    }

    // Typed text survives every way out: the exit confirmation's immediate
    // end, the close box, and a killed process.
    void typedTextSurvivesEveryWayOut_data() {
        QTest::addColumn<QString>("wayOut");
        QTest::newRow("end") << "end";
        QTest::newRow("close box") << "close";
        QTest::newRow("killed") << "kill";
    }

    void typedTextSurvivesEveryWayOut() {
        QFETCH(QString, wayOut);
        QProcess host;
        host.setWorkingDirectory(dir_->path());
        host.start(QDir(qEnvironmentVariable("BELVOR_BIN_DIR")).filePath(QStringLiteral("bells_host")));
        QVERIFY(host.waitForStarted());
        QByteArray said;
        auto saidTimes = [&host, &said](const char* word) {
            said += host.readAllStandardOutput();
            return said.count(word);
        };
        QTRY_COMPARE_WITH_TIMEOUT(saidTimes("ready"), 1, 10000);
        host.write("type 7 09:4\ntype 23 10:4\n");
        QTRY_COMPARE_WITH_TIMEOUT(saidTimes("ok"), 2, 10000);
        if (wayOut == QLatin1String("kill"))
            host.kill();
        else
            host.write(wayOut.toUtf8() + '\n');
        QVERIFY(host.waitForFinished(10000));
        if (wayOut != QLatin1String("kill"))
            QCOMPARE(host.exitCode(), 0);
        // The fields held the shipped 09:40 and 10:45; the typing went on
        // from the end.
        QCOMPARE(storedTime(dir_->path(), QStringLiteral("db_5_minot"), 7), QStringLiteral("09:4009:4"));
        QCOMPARE(storedTime(dir_->path(), QStringLiteral("db_no_5"), 7), QStringLiteral("10:4510:4"));
    }

private:
    std::unique_ptr<QTemporaryDir> dir_;
};

QTEST_MAIN(ScheduleWindowTest)
#include "test_schedule_window.moc"
