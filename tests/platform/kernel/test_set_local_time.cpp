/*
 * Checks that a local time becomes the right instant and reaches the clock by the right way, with
 * both ways replaced by recorders. A request goes to a fake time service on a private D-Bus daemon
 * or, when no such service is there, to this program's own clock_settime. initTestCase() has to
 * set up both before a test runs, and init() empties the records and returns the zone to UTC. A
 * test then picks its zone, puts the service's name on the bus or takes it off, calls SetLocalTime
 * and compares what was recorded. The fake service lives in its own thread, so a mutex guards what
 * it shares with the tests.
 */
#include "platform/kernel/SetLocalTime.h"
#include "platform/kernel/TimeSetting.h"
#include "platform/toolkit/UiTimer.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QMutex>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <cerrno>
#include <ctime>
#include <dlfcn.h>

using platform::SYSTEMTIME;
namespace timeSetting = platform::timeSetting;

// This test program stands in for the kernel's clock_settime: the platform
// library's call lands here, is written down and answered as the test says.
// The machine's clock is never touched.
namespace {
struct ClockCall {
    clockid_t clock;
    std::int64_t seconds;
    long nanoseconds;
};
// The record and the answer below are shared by the tests; init() puts both back, so a test that
// wants a refusal must ask for it itself.
QList<ClockCall> clockCalls;
bool clockAccepts = true;
} // namespace

// C linkage and the exact signature let the dynamic linker bind the platform library's call to
// this definition ahead of the C library's. The call is recorded before it is answered, so refused
// calls count too.
extern "C" int clock_settime(clockid_t clock, const timespec* at) noexcept {
    clockCalls.append({clock, at->tv_sec, at->tv_nsec});
    if (clockAccepts)
        return 0;
    // Answers as the kernel does to a user without the right: -1, with the reason in errno.
    errno = EPERM;
    return -1;
}

namespace {
// The system's time service as far as setting the clock goes: it records each
// request and answers with an error when told to.
class FakeTimedated : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.timedate1")
public:
    struct Call {
        qlonglong usec;
        bool relative;
        bool interactive;
        // Not an argument of SetTime but a flag of the D-Bus message, by which the caller allows
        // the service to ask the user before it answers.
        bool mayAskForPassword;
    };

    // Hands out a copy made under the lock, because the service's thread may append while the test
    // reads.
    QList<Call> calls() const {
        QMutexLocker lock(&mutex_);
        return calls_;
    }
    // An empty error means that requests succeed. This also ends a hold and forgets a held request
    // without answering it.
    void reset(const QString& error = {}) {
        QMutexLocker lock(&mutex_);
        calls_.clear();
        error_ = error;
        hold_ = false;
        held_ = {};
    }
    // From now on the answer is held back until release(), as while the user
    // reads a password prompt.
    void hold() {
        QMutexLocker lock(&mutex_);
        hold_ = true;
    }
    // Needs hold() and then a SetTime call before it, as heldOn_ is empty until a request has been
    // held. A test should see the request in calls() first.
    void release() {
        QMutexLocker lock(&mutex_);
        heldOn_->send(held_.createReply());
        held_ = {};
    }

public slots:
    // Qt's D-Bus binding finds this slot by its name and argument types, so both must stay as they
    // are. It runs in the service's thread.
    void SetTime(qlonglong usec, bool relative, bool interactive) {
        QMutexLocker lock(&mutex_);
        calls_.append({usec, relative, interactive, message().isInteractiveAuthorizationAllowed()});
        if (hold_) {
            // Without this Qt would send an empty reply as soon as the slot returns. The message
            // and its connection are available only during the call, so both are kept for
            // release().
            setDelayedReply(true);
            held_ = message();
            heldOn_.emplace(connection());
        } else if (!error_.isEmpty())
            sendErrorReply(error_, QStringLiteral("refused by the test"));
    }

private:
    // Guards the members below, and is mutable so that the const calls() can lock it.
    mutable QMutex mutex_;
    QList<Call> calls_;
    QString error_;
    bool hold_ = false;
    QDBusMessage held_;
    // Optional because a QDBusConnection cannot be made without naming a connection.
    std::optional<QDBusConnection> heldOn_;
};

// Zone rules written out in POSIX form, so the tests do not depend on installed zone files. Here
// summer time runs from the last Sunday in March (M3.5.0) to the last Sunday in October at 03:00.
constexpr auto kBerlin = "CET-1CEST,M3.5.0,M10.5.0/3";
// Five hours behind UTC, with summer time from the second Sunday in March to the first in
// November; a change with no hour given falls at 02:00.
constexpr auto kNewYork = "EST5EDT,M3.2.0,M11.1.0";
const QString kService = QStringLiteral("org.freedesktop.timedate1");

std::int64_t usecOf(const QDateTime& utc) {
    return utc.toMSecsSinceEpoch() * 1000;
}

QDateTime utc(int y, int mo, int d, int h, int mi, int s = 0, int ms = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}

// The third field is the day of the week and stays 0 whatever the date, so these rows also show
// that a weekday that does not match the date is accepted.
SYSTEMTIME local(int y, int mo, int d, int h, int mi, int s = 0, int ms = 0) {
    return {static_cast<std::uint16_t>(y), static_cast<std::uint16_t>(mo), 0,
            static_cast<std::uint16_t>(d), static_cast<std::uint16_t>(h),  static_cast<std::uint16_t>(mi),
            static_cast<std::uint16_t>(s), static_cast<std::uint16_t>(ms)};
}

void setZone(const char* zone) {
    // The C library picks up a changed TZ for certain only after tzset(); without it a conversion
    // could still use the zone of the test before.
    qputenv("TZ", zone);
    tzset();
}

// Sets the clock and waits, the event loop running, for the answer; -1 when
// none came. The answer never comes from inside the call itself.
int setAndWait(const SYSTEMTIME* time) {
    std::optional<int> result;
    platform::SetLocalTime(time, [&result](int answer) { result = answer; });
    // An answer is already there, so it came from inside the call. Neither -2 nor -1 can be taken
    // for 0, which means refused, or for a positive value, which means set.
    if (result)
        return -2;
    if (!QTest::qWaitFor([&result] { return result.has_value(); }, 10000))
        return -1;
    return result.value_or(-1);
}
} // namespace

class SetLocalTimeTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // Declared after dir_ and so destroyed before it: the daemon goes first, then the directory
    // that holds its socket and configuration.
    QProcess bus_;
    QThread serviceThread_;
    FakeTimedated* timedated_ = nullptr;
    // Stays empty when no private bus could be started; the tests look at it to see whether there
    // is a service to switch on or off.
    std::optional<QDBusConnection> service_;

    // Only the name comes and goes. The object stays registered on the connection, and without the
    // name callers find no time service.
    void registerTimedated(bool on) {
        if (!service_)
            QSKIP("no private bus: dbus-daemon is not installed");
        if (on)
            QVERIFY(service_->registerService(kService));
        else
            service_->unregisterService(kService);
    }

private slots:
    void initTestCase() {
        // Nothing here may reach the kernel's clock: the call must land in
        // this program's stand-in.
        QVERIFY2(dlsym(RTLD_DEFAULT, "clock_settime") == reinterpret_cast<void*>(&clock_settime),
                 "clock_settime is not this test's own; refusing to go on");

        // A private bus in place of the system bus, so that no request can
        // reach the machine's real time service.
        QString address = QStringLiteral("unix:path=%1/no-bus").arg(dir_.path());
        const QString config = dir_.filePath(QStringLiteral("bus.conf"));
        QFile file(config);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The policy lets a client own names, because the test itself has to claim the time
        // service's name on this bus.
        file.write(
            QStringLiteral("<busconfig><type>session</type><listen>unix:dir=%1</listen><auth>EXTERNAL</auth>"
                           "<policy context=\"default\"><allow send_destination=\"*\"/>"
                           "<allow receive_sender=\"*\"/><allow own=\"*\"/></policy></busconfig>")
                .arg(dir_.path())
                .toUtf8());
        // Closing writes the text out to disk before the daemon starts and reads it.
        file.close();
        // The daemon stays in the foreground so that bus_ can stop it later, and prints the
        // address it chose on standard output, where it is read below.
        bus_.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                    QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
        // If the daemon is missing or silent, the address keeps pointing at a socket that does not
        // exist, so a request finds no bus at all instead of the machine's own.
        if (bus_.waitForStarted(5000) && bus_.waitForReadyRead(5000))
            address = QString::fromUtf8(bus_.readLine()).trimmed();
        // This must come before the first connection to the system bus, since the variable is read
        // when that connection is made.
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", address.toUtf8());

        if (bus_.state() == QProcess::Running) {
            service_ = QDBusConnection::connectToBus(address, QStringLiteral("fake-timedated"));
            QVERIFY(service_->isConnected());
            // Made without a parent, because Qt does not move an object that has one to another
            // thread.
            timedated_ = new FakeTimedated;
            timedated_->moveToThread(&serviceThread_);
            serviceThread_.start();
            // Calls are delivered in the thread the object lives in, so the fake can answer while
            // the test's own thread is busy.
            QVERIFY(service_->registerObject(QStringLiteral("/org/freedesktop/timedate1"), timedated_,
                                             QDBusConnection::ExportAllSlots));
        }
    }

    void cleanupTestCase() {
        if (service_) {
            // The order matters: first no more calls come in, then the thread ends, and only then
            // is the object deleted, when nothing can be running in it.
            QDBusConnection::disconnectFromBus(QStringLiteral("fake-timedated"));
            serviceThread_.quit();
            serviceThread_.wait();
            delete timedated_;
        }
        if (bus_.state() == QProcess::Running) {
            bus_.terminate();
            bus_.waitForFinished(5000);
        }
    }

    // Runs before each row of data too. It leaves the service's name alone, so a test that depends
    // on the name must set it first.
    void init() {
        clockCalls.clear();
        clockAccepts = true;
        if (timedated_)
            timedated_->reset();
        setZone("UTC0");
    }

    void cleanup() { qunsetenv("TZ"); }

    void localTimeBecomesAnInstant_data() {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<SYSTEMTIME>("time");
        QTest::addColumn<QDateTime>("expected");
        QTest::newRow("UTC") << QByteArray("UTC0") << local(2026, 9, 1, 13, 5, 7, 250)
                             << utc(2026, 9, 1, 13, 5, 7, 250);
        // POSIX zones count westward, so -3 lies three hours east of UTC and 13:05:07 there is
        // 10:05:07 UTC.
        QTest::newRow("three hours east")
            << QByteArray("<+03>-3") << local(2026, 9, 1, 13, 5, 7) << utc(2026, 9, 1, 10, 5, 7);
        // 01:00 less three hours is 22:00 the day before, which here takes the month and the year
        // back as well.
        QTest::newRow("across midnight")
            << QByteArray("<+03>-3") << local(2026, 1, 1, 1, 0) << utc(2025, 12, 31, 22, 0);
        // Noon less one hour in winter is 11:00 UTC; less two in summer, in the next row, it is
        // 10:00.
        QTest::newRow("winter time") << QByteArray(kBerlin) << local(2026, 1, 15, 12, 0)
                                     << utc(2026, 1, 15, 11, 0);
        QTest::newRow("summer time") << QByteArray(kBerlin) << local(2026, 7, 15, 12, 0)
                                     << utc(2026, 7, 15, 10, 0);
        // 02:00 to 03:00 does not exist that night: 02:30 is read as 03:30.
        QTest::newRow("skipped hour")
            << QByteArray(kBerlin) << local(2026, 3, 29, 2, 30) << utc(2026, 3, 29, 1, 30);
        // 03:00 is summer time, so two hours come off and give 01:00 UTC. The skipped 02:30 above
        // loses only the winter hour and gives 01:30, which clocks show as 03:30.
        QTest::newRow("after the skipped hour")
            << QByteArray(kBerlin) << local(2026, 3, 29, 3, 0) << utc(2026, 3, 29, 1, 0);
        // 02:00 to 03:00 comes twice that night: the first time is meant.
        QTest::newRow("repeated hour")
            << QByteArray(kBerlin) << local(2026, 10, 25, 2, 30) << utc(2026, 10, 25, 0, 30);
        // The first 02:30 is still summer time, 00:30 UTC, while 03:00 is winter time again and
        // gives 02:00 UTC.
        QTest::newRow("after the repeated hour")
            << QByteArray(kBerlin) << local(2026, 10, 25, 3, 0) << utc(2026, 10, 25, 2, 0);
        // The skipped 02:30 takes the winter offset: plus five hours is 07:30 UTC. The first 01:30
        // in the next row is summer time, so plus four gives 05:30.
        QTest::newRow("skipped hour west")
            << QByteArray(kNewYork) << local(2026, 3, 8, 2, 30) << utc(2026, 3, 8, 7, 30);
        QTest::newRow("repeated hour west")
            << QByteArray(kNewYork) << local(2026, 11, 1, 1, 30) << utc(2026, 11, 1, 5, 30);
        QTest::newRow("leap day") << QByteArray("UTC0") << local(2028, 2, 29, 0, 0) << utc(2028, 2, 29, 0, 0);
        // The two ends of the accepted years. 1601 gives a negative count, and the end of 30827 is
        // about 9.1e17 microseconds, which still fits a signed 64-bit number.
        QTest::newRow("earliest") << QByteArray("UTC0") << local(1601, 1, 1, 0, 0) << utc(1601, 1, 1, 0, 0);
        QTest::newRow("latest") << QByteArray("UTC0") << local(30827, 12, 31, 23, 59, 59, 999)
                                << QDateTime(QDate(30827, 12, 31), QTime(23, 59, 59, 999), Qt::UTC);
    }

    void localTimeBecomesAnInstant() {
        QFETCH(QByteArray, zone);
        QFETCH(SYSTEMTIME, time);
        QFETCH(QDateTime, expected);
        setZone(zone.constData());
        const auto usec = timeSetting::utcMicroseconds(time);
        QVERIFY(usec);
        QCOMPARE(*usec, usecOf(expected));
    }

    void fieldsOutOfRangeAreRefused_data() {
        QTest::addColumn<SYSTEMTIME>("time");
        const SYSTEMTIME ok = local(2026, 9, 1, 13, 5, 7);
        // Each row starts from a valid record and changes what it names, so a refusal can be put
        // down to that change.
        auto with = [ok](auto change) {
            SYSTEMTIME t = ok;
            change(t);
            return t;
        };
        QTest::newRow("year 1600") << with([](SYSTEMTIME& t) { t.year = 1600; });
        QTest::newRow("year 30828") << with([](SYSTEMTIME& t) { t.year = 30828; });
        QTest::newRow("month 0") << with([](SYSTEMTIME& t) { t.month = 0; });
        QTest::newRow("month 13") << with([](SYSTEMTIME& t) { t.month = 13; });
        QTest::newRow("day of week 7") << with([](SYSTEMTIME& t) { t.dayOfWeek = 7; });
        QTest::newRow("day 0") << with([](SYSTEMTIME& t) { t.day = 0; });
        // 31 is a possible day but not in September, so the day has to be checked against its
        // month.
        QTest::newRow("31 September") << with([](SYSTEMTIME& t) { t.day = 31; });
        QTest::newRow("29 February 2026") << with([](SYSTEMTIME& t) { t.month = 2, t.day = 29; });
        // 1900 divides by 100 but not by 400 and so has no 29 February, although the year itself
        // is in range.
        QTest::newRow("29 February 1900")
            << with([](SYSTEMTIME& t) { t.year = 1900, t.month = 2, t.day = 29; });
        QTest::newRow("hour 24") << with([](SYSTEMTIME& t) { t.hour = 24; });
        QTest::newRow("minute 60") << with([](SYSTEMTIME& t) { t.minute = 60; });
        QTest::newRow("second 60") << with([](SYSTEMTIME& t) { t.second = 60; });
        QTest::newRow("milliseconds 1000") << with([](SYSTEMTIME& t) { t.milliseconds = 1000; });
        QTest::newRow("all ones") << with(
            [](SYSTEMTIME& t) { t = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}; });
    }

    void fieldsOutOfRangeAreRefused() {
        QFETCH(SYSTEMTIME, time);
        QVERIFY(!timeSetting::utcMicroseconds(time));
        // The whole call must refuse as well: it answers 0 through the callback, and neither the
        // kernel's clock nor the service hears of it.
        QCOMPARE(setAndWait(&time), 0);
        QVERIFY(clockCalls.isEmpty());
        if (timedated_)
            QVERIFY(timedated_->calls().isEmpty());
    }

    void noRecordIsRefused() {
        QCOMPARE(setAndWait(nullptr), 0);
        QVERIFY(clockCalls.isEmpty());
    }

    // Without a time service the kernel's clock is set directly; its refusal
    // (a user without the right) comes back as 0.
    void withoutTheTimeServiceTheClockIsSetDirectly_data() {
        QTest::addColumn<bool>("accepts");
        QTest::addColumn<SYSTEMTIME>("time");
        QTest::addColumn<std::int64_t>("seconds");
        QTest::addColumn<long>("nanoseconds");
        QTest::addColumn<int>("result");
        const std::int64_t at = utc(2026, 9, 1, 10, 5, 7).toSecsSinceEpoch();
        QTest::newRow("set") << true << local(2026, 9, 1, 13, 5, 7) << at << 0L << 1;
        QTest::newRow("refused") << false << local(2026, 9, 1, 13, 5, 7) << at << 0L << 0;
        QTest::newRow("milliseconds") << true << local(2026, 9, 1, 13, 5, 7, 40) << at << 40000000L << 1;
        // Half a second before 1970 is -1 second plus 500000000 nanoseconds, because nanoseconds
        // may not be negative. Three hours east takes off 10800 seconds more, which makes -10801.
        QTest::newRow("before 1970") << true << local(1969, 12, 31, 23, 59, 59, 500)
                                     << std::int64_t{-1 - 3 * 3600} << 500000000L << 1;
    }

    void withoutTheTimeServiceTheClockIsSetDirectly() {
        QFETCH(bool, accepts);
        QFETCH(SYSTEMTIME, time);
        QFETCH(std::int64_t, seconds);
        QFETCH(long, nanoseconds);
        QFETCH(int, result);
        setZone("<+03>-3");
        // With no private bus there is no name to take off, and the request ends at the kernel's
        // clock just the same.
        if (service_)
            registerTimedated(false);
        clockAccepts = accepts;
        // Only the sign is compared, since a positive answer means success whatever its value.
        QCOMPARE(setAndWait(&time) > 0, result != 0);
        // Exactly one call, also when it is refused: there is no second try.
        QCOMPARE(clockCalls.size(), 1);
        QCOMPARE(clockCalls[0].clock, CLOCK_REALTIME);
        QCOMPARE(clockCalls[0].seconds, seconds);
        QCOMPARE(clockCalls[0].nanoseconds, nanoseconds);
    }

    void noBusCountsAsNoTimeService() {
        const QDBusConnection nowhere = QDBusConnection::connectToBus(
            QStringLiteral("unix:path=%1/nowhere").arg(dir_.path()), QStringLiteral("nowhere"));
        std::optional<int> number;
        // The connection never opened, so the time 0 goes nowhere; the callback must still hear of
        // it, as the error CantCreateObject.
        timeSetting::setThroughTimedated(nowhere, 0,
                                         [&number](const platform::com::Status& s) { number = s.number(); });
        QTRY_COMPARE(number, std::optional(platform::com::errc::CantCreateObject));
        // Qt keeps a named connection until it is removed by name, even one that failed to open.
        QDBusConnection::disconnectFromBus(QStringLiteral("nowhere"));
    }

    void theTimeServiceSetsTheClock() {
        registerTimedated(true);
        setZone(kBerlin);
        const SYSTEMTIME time = local(2026, 7, 15, 12, 0, 30, 5);
        QVERIFY(setAndWait(&time) > 0);
        const auto calls = timedated_->calls();
        QCOMPARE(calls.size(), 1);
        // Noon in Berlin in July is 10:00 UTC, and the 5 milliseconds must survive the way to
        // microseconds.
        QCOMPARE(calls[0].usec, usecOf(utc(2026, 7, 15, 10, 0, 30, 5)));
        // The time is sent as an instant and not as a shift of the present clock.
        QVERIFY(!calls[0].relative);
        QVERIFY(calls[0].interactive);
        QVERIFY(calls[0].mayAskForPassword);
        // A success of the service is enough; the kernel's clock must not be set a second time.
        QVERIFY(clockCalls.isEmpty());
    }

    // A no from the service stands: the clock is not then set another way.
    void aRefusalOfTheTimeServiceStands_data() {
        QTest::addColumn<QString>("error");
        QTest::newRow("synchronisation on") << "org.freedesktop.timedate1.AutomaticTimeSyncEnabled";
        QTest::newRow("not allowed") << "org.freedesktop.DBus.Error.AccessDenied";
        QTest::newRow("no password given") << "org.freedesktop.DBus.Error.InteractiveAuthorizationRequired";
    }

    void aRefusalOfTheTimeServiceStands() {
        QFETCH(QString, error);
        registerTimedated(true);
        // Comes after init(), which cleared the error, and before the request that is to be
        // refused.
        timedated_->reset(error);
        const SYSTEMTIME time = local(2026, 9, 1, 13, 5, 7);
        QCOMPARE(setAndWait(&time), 0);
        QCOMPARE(timedated_->calls().size(), 1);
        QVERIFY(clockCalls.isEmpty());
    }

    // While the service holds its answer (a password prompt on screen) the
    // program's events go on: a bell check falling due ticks on time. Then
    // the answer arrives. Nothing here waits on real time: the service
    // answers once the tick has been seen.
    void theAnswerIsAwaitedWhileTheProgramRunsOn() {
        registerTimedated(true);
        // Must come before the request, or the fake would answer it at once.
        timedated_->hold();
        const SYSTEMTIME time = local(2026, 9, 1, 13, 5, 7);
        std::optional<int> result;
        platform::SetLocalTime(&time, [&result](int answer) { result = answer; });
        // Once the request shows in calls(), its message has been kept as well, since SetTime does
        // both under one lock. release() below relies on that.
        QTRY_COMPARE(timedated_->calls().size(), 1);

        platform::UiTimer check(nullptr, QStringLiteral("Timer1"));
        int ticks = 0;
        QObject::connect(&check, &platform::UiTimer::tick, [&ticks] { ++ticks; });
        check.setInterval(1);
        check.setEnabled(true);
        // Two ticks show that the event loop keeps turning while the request is open, and the next
        // check that no answer has slipped in meanwhile.
        QTRY_VERIFY(ticks >= 2);
        QVERIFY(!result);

        timedated_->release();
        // The reply carries no error, so the callback gets 1.
        QTRY_COMPARE(result, std::optional(1));
        QVERIFY(clockCalls.isEmpty());
    }
};

QTEST_MAIN(SetLocalTimeTest)
#include "test_set_local_time.moc"
