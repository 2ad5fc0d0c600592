// While the program waits for its bells nothing of its own may wake it more
// often than the bell checks' minute: every live object's timers are read
// from the event dispatcher after Run, in each state a waiting day passes
// through, and the minute timers that are left wake it together, once a
// minute. A poll or a second phase that comes back fails here without waiting
// on the clock.
#include "app/StartUp.h"
#include "app/bells/ScheduleWindow.h"
#include "app/bells/TimetableFrame.h"
#include "app/common/FormNames.h"
#include "app/unattended/Unattended.h"
#include "platform/kernel/Clock.h"
#include "platform/toolkit/Forms.h"
#include "platform/toolkit/UiTimer.h"
#include "tests/support/ScopedSeam.h"
#include "tests/support/TestEnv.h"
#include "tests/wickle/NimbelHost.h"

#include <QAbstractEventDispatcher>
#include <QMutex>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

// Qt's hooks for tools that follow every object (QtCore/private/qhooks_p.h):
// slot 3 is called as each QObject is made, slot 4 as it is destroyed.
QT_BEGIN_NAMESPACE
extern Q_DECL_IMPORT quintptr qtHookData[];
QT_END_NAMESPACE

using belvor::ScheduleWindow;
using belvor::Timetable;
namespace forms = platform::forms;
namespace names = belvor::formNames;

namespace {
constexpr int kAddQObject = 3, kRemoveQObject = 4;
constexpr int kMinute = 60000;

QMutex liveMutex;
QSet<QObject*>& live() {
    static QSet<QObject*> objects;
    return objects;
}
void added(QObject* o) {
    QMutexLocker lock(&liveMutex);
    live().insert(o);
}
void removed(QObject* o) {
    QMutexLocker lock(&liveMutex);
    live().remove(o);
}

// Qt's pixmap cache ages out what windows drew every 30 s and stops once it
// has emptied: it costs a few wake-ups after a window closes, not a poll.
bool drainsItself(const QObject* o) {
    return qstrcmp(o->metaObject()->className(), "QPMCache") == 0;
}

// The one system timer all user-interface timers wait on: it is armed for
// the earliest tick due, so its own interval is the time left until then,
// and what it stands for is the intervals of the user-interface timers.
bool isUiTimerWheel(const QObject* o) {
    return o->objectName() == QLatin1String("UiTimer wheel");
}

// Every timer of the main thread that elapses more often than once a minute,
// as "class name: interval ms".
QStringList shortTimers() {
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    QStringList found;
    QMutexLocker lock(&liveMutex);
    for (QObject* o : std::as_const(live())) {
        if (o->thread() != qApp->thread() || drainsItself(o))
            continue;
        if (const auto* ui = qobject_cast<const platform::UiTimer*>(o)) {
            if (ui->isEnabled() && ui->interval() > 0 && ui->interval() < kMinute)
                found << QStringLiteral("UiTimer %1: %2 ms").arg(o->objectName()).arg(ui->interval());
            continue;
        }
        if (isUiTimerWheel(o))
            continue;
        for (const auto& timer : dispatcher->registeredTimers(o))
            if (timer.interval < kMinute)
                found << QStringLiteral("%1 %2: %3 ms")
                             .arg(QString::fromLatin1(o->metaObject()->className()), o->objectName())
                             .arg(timer.interval);
    }
    found.sort();
    return found;
}

// One made-up time for the program's clock and its timers, moved on a
// millisecond by every reading of the timers' time, as the work a pass does
// takes time; the system timer's passes are made by the test.
class WaitingDay : public platform::Clock {
public:
    using UiClock = platform::UiTimer::Clock;

    explicit WaitingDay(QDateTime start) : start_(std::move(start)) {}

    QDateTime now() const override { return start_.addMSecs((at_ - origin_) / std::chrono::milliseconds(1)); }
    void advance(std::chrono::milliseconds by) { at_ += by; }

    // Makes every pass the system timer would make in the next `minutes`
    // and a half; returns how many there were.
    int wakeUpsOver(int minutes) {
        const UiClock::time_point end = at_ + std::chrono::minutes(minutes) + std::chrono::seconds(30);
        int wakeUps = 0;
        while (platform::UiTimer::nextWakeUp() <= end) {
            at_ = platform::UiTimer::nextWakeUp();
            platform::UiTimer::runPass();
            ++wakeUps;
        }
        at_ = end;
        return wakeUps;
    }

private:
    QDateTime start_;
    UiClock::time_point origin_ = UiClock::now();
    UiClock::time_point at_ = origin_;
    belvor::test::ScopedSeam<std::function<UiClock::time_point()>> useUiClock_{
        platform::setUiTimerClock, [this] { return at_ += std::chrono::milliseconds(1); }};
    belvor::test::ScopedSeam<const platform::Clock*> useClock_{platform::setClock, this};
};

ScheduleWindow* showSchedule() {
    return static_cast<ScheduleWindow*>(forms::show(names::schedule));
}

// Run on both timetables, as a school does at the start of its day.
// `between` is called before the second Run.
ScheduleWindow* runBoth(const std::function<void()>& between = {}) {
    forms::show(names::mainWindow);
    ScheduleWindow* w = showSchedule();
    for (Timetable t : {Timetable::WithoutFiveMinutes, Timetable::WithFiveMinutes}) {
        if (t == Timetable::WithFiveMinutes && between)
            between();
        showSchedule();
        QTest::mouseClick(w->option(t), Qt::LeftButton);
        QTest::mouseClick(w->runButton(t), Qt::LeftButton);
    }
    return w;
}
} // namespace

class WaitingTimersTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        qtHookData[kAddQObject] = reinterpret_cast<quintptr>(&added);
        qtHookData[kRemoveQObject] = reinterpret_cast<quintptr>(&removed);
        wickle::test::registerWickleForTests();
        belvor::defineForms();
    }

    void cleanupTestCase() { qtHookData[kAddQObject] = qtHookData[kRemoveQObject] = 0; }

    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(QFile::copy(QDir(qEnvironmentVariable("BELVOR_BIN_DIR")).filePath("../workdir/db_taim.mdb"),
                            dir_->filePath("db_taim.mdb")));
        QDir::setCurrent(dir_->path());
        env_ = std::make_unique<belvor::test::TestEnv>();
    }

    void cleanup() {
        env_.reset();
        QDir::setCurrent(QDir::tempPath());
        dir_.reset();
    }

    void noTimerUnderAMinuteWhileWaiting_data() {
        QTest::addColumn<QString>("state");
        QTest::newRow("in the notification area") << QString();
        QTest::newRow("schedule window shown") << names::schedule;
        QTest::newRow("about box closed after use") << names::about;
    }

    void noTimerUnderAMinuteWhileWaiting() {
        QFETCH(QString, state);
        ScheduleWindow* w = runBoth();
        QCOMPARE(w->isVisible(), false);
        if (state == names::schedule) {
            showSchedule();
        } else if (state == names::about) {
            // The box scrolls inside its own activation: OK is pressed from
            // the event loop, as a user does, until the box has gone.
            QTimer pressOk;
            connect(&pressOk, &QTimer::timeout, [] {
                if (platform::Form* box = forms::find(names::about))
                    if (auto* ok = box->findChild<QPushButton*>(QStringLiteral("Command1")))
                        ok->click();
            });
            pressOk.start(0);
            forms::show(names::about);
            QVERIFY(QTest::qWaitFor([] { return !forms::isLoaded(names::about); }, 20000));
        }
        QCoreApplication::sendPostedEvents();
        const QStringList found = shortTimers();
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QStringLiteral("; "))));
    }

    // The minute timers left running wake the program once a minute: both
    // timetables run by hand 25 s apart; the unattended bells across the
    // midnight that ends a weekend, the day watch arming the checks in its
    // own tick; and when no bell is due for hours (before 06:00 no bell of
    // the shipped store is due).
    void minuteTimersWakeTogether_data() {
        QTest::addColumn<bool>("unattended");
        QTest::addColumn<QDateTime>("start");
        QTest::newRow("run 25 s apart") << false << QDateTime(QDate(2026, 12, 17), QTime(5, 0));
        QTest::newRow("unattended into a school day")
            << true << QDateTime(QDate(2026, 12, 19), QTime(23, 57, 30));
    }

    void minuteTimersWakeTogether() {
        QFETCH(bool, unattended);
        QFETCH(QDateTime, start);
        WaitingDay day(start);
        if (unattended) {
            QVERIFY(belvor::Unattended::start({Timetable::WithFiveMinutes, Timetable::WithoutFiveMinutes},
                                              belvor::SchoolDays()));
        } else {
            runBoth([&day] { day.advance(std::chrono::seconds(25)); });
        }
        QCOMPARE(day.wakeUpsOver(5), 5);
        QVERIFY(forms::find(names::schedule)
                    ->findChild<platform::UiTimer*>(QStringLiteral("Timer1"))
                    ->isEnabled());
    }

private:
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<belvor::test::TestEnv> env_;
};

QTEST_MAIN(WaitingTimersTest)
#include "test_waiting_timers.moc"
