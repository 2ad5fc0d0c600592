// While the program waits for its bells nothing of its own may wake it more
// often than the bell checks' minute: every live object's timers are read
// from the event dispatcher after Run, in each state a waiting day passes
// through. A poll that comes back fails here without waiting on the clock.
#include "app/StartUp.h"
#include "app/bells/ScheduleWindow.h"
#include "app/bells/TimetableFrame.h"
#include "app/common/FormNames.h"
#include "platform/toolkit/Forms.h"
#include "platform/toolkit/UiTimer.h"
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

ScheduleWindow* showSchedule() {
    return static_cast<ScheduleWindow*>(forms::show(names::schedule));
}

// Run on both timetables, as a school does at the start of its day.
ScheduleWindow* runBoth() {
    forms::show(names::mainWindow);
    ScheduleWindow* w = showSchedule();
    for (Timetable t : {Timetable::WithoutFiveMinutes, Timetable::WithFiveMinutes}) {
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

private:
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<belvor::test::TestEnv> env_;
};

QTEST_MAIN(WaitingTimersTest)
#include "test_waiting_timers.moc"
