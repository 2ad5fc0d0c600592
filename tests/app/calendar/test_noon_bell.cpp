// Bell 12 at the noon prayer: set through the bells' core at the start and
// on each new day, shown in its field and held by the store, journalled with
// where it came from; a time typed by hand stands until the next day. The
// times are checked against the Umm al-Qura calendar's published table for
// Makkah (tests/fixtures/calendar/noon-prayer.csv).
#include "app/CommandLine.h"
#include "app/StartUp.h"
#include "app/bells/ScheduleWindow.h"
#include "app/calendar/NoonBell.h"
#include "app/common/FormNames.h"
#include "app/journal/Journal.h"
#include "app/journal/JournalRecorder.h"
#include "app/unattended/ProgramOptions.h"
#include "platform/kernel/Clock.h"
#include "platform/toolkit/Forms.h"
#include "platform/toolkit/TextBox.h"
#include "platform/toolkit/UiTimer.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TestEnv.h"
#include "tests/wickle/NimbelHost.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using belvor::Journal;
using belvor::JournalEntry;
using belvor::ScheduleWindow;
using belvor::calendar::NoonBell;

namespace {
const belvor::calendar::Place kMakkah{21.427009, 39.828685, 0};

int minutesOf(const QString& text) {
    const QTime time = QTime::fromString(text, QStringLiteral("HH:mm"));
    return time.isValid() ? time.hour() * 60 + time.minute() : -1000;
}

// Bell 12's time as the store file holds it.
QString storedNoonBell(const QString& file) {
    QString value;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("peek"));
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery query(QStringLiteral("SELECT \"12\" FROM db_5_minot"), db);
            if (query.next())
                value = query.value(0).toString();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("peek"));
    return value;
}
} // namespace

class NoonBellTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        wickle::test::registerWickleForTests();
        belvor::defineForms();
    }

    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(QFile::copy(QDir(qEnvironmentVariable("BELVOR_BIN_DIR")).filePath("../workdir/db_taim.mdb"),
                            dir_->filePath("db_taim.mdb")));
        QDir::setCurrent(dir_->path());
        env_ = std::make_unique<belvor::test::TestEnv>();
        clock_.set(QDateTime(QDate(2016, 1, 5), QTime(7, 0)));
        platform::setClock(&clock_);
        entries_.clear();
    }

    void cleanup() {
        env_.reset();
        platform::setClock(nullptr);
        QDir::setCurrent(QDir::tempPath());
        dir_.reset();
    }

    void followsTheNoonPrayerDayByDay() {
        Journal journal([this] { return clock_.now(); });
        journal.addSink([this](const JournalEntry& e) { entries_.append(e); });
        auto* w = static_cast<ScheduleWindow*>(platform::forms::load(belvor::formNames::schedule));
        QVERIFY(w);
        const QString typed = w->field(12)->text();
        auto* noon = new NoonBell(w->bells(), kMakkah, &journal, QTimeZone("Asia/Riyadh"));
        QVERIFY(noon->minuteTimer()->isEnabled());
        QCOMPARE(noon->minuteTimer()->interval(), 60000);

        // Published 12:26 for 2016-01-05.
        const QString first = w->field(12)->text();
        QVERIFY2(qAbs(minutesOf(first) - minutesOf(QStringLiteral("12:26"))) <= 1, qPrintable(first));
        QCOMPARE(w->bells()->time(12), first);
        QCOMPARE(storedNoonBell(dir_->filePath("db_taim.mdb")), first);
        QCOMPARE(entries_.size(), 1);
        QCOMPARE(entries_[0].kind, Journal::kTime);
        QCOMPARE(entries_[0].fields.mid(2, 2), (QStringList{typed, first}));
        QVERIFY2(
            entries_[0].fields.value(4).startsWith(QStringLiteral("the noon prayer of 2016-01-05 at 21.427")),
            qPrintable(entries_[0].fields.value(4)));

        // Typed by hand: it stands for the rest of the day, a time from the
        // server too.
        w->field(12)->setText(QStringLiteral("12:40"));
        emit w->field(12)->textEdited(QStringLiteral("12:40"));
        clock_.set(QDateTime(QDate(2016, 1, 5), QTime(23, 59)));
        noon->look();
        QCOMPARE(w->field(12)->text(), QStringLiteral("12:40"));

        // A wake into another day (published 12:35 for 2016-02-04).
        clock_.set(QDateTime(QDate(2016, 2, 4), QTime(6, 30)));
        noon->look();
        const QString later = w->field(12)->text();
        QVERIFY2(qAbs(minutesOf(later) - minutesOf(QStringLiteral("12:35"))) <= 1, qPrintable(later));
        QCOMPARE(storedNoonBell(dir_->filePath("db_taim.mdb")), later);
        QCOMPARE(entries_.size(), 2);
        QCOMPARE(entries_.last().fields.mid(2, 2), (QStringList{QStringLiteral("12:40"), later}));
        noon->look();
        QCOMPARE(entries_.size(), 2);
    }

    // On a shared timetable the server may hold another time for bell 12 (one
    // typed on another computer, or stored before the place was set): shown
    // in the field, it gives way to the day's own, and is not sent back.
    void aTimeFromTheServerGivesWay() {
        Journal journal([this] { return clock_.now(); });
        journal.addSink([this](const JournalEntry& e) { entries_.append(e); });
        auto* w = static_cast<ScheduleWindow*>(platform::forms::load(belvor::formNames::schedule));
        new NoonBell(w->bells(), kMakkah, &journal, QTimeZone("Asia/Riyadh"));
        const QString noon = w->field(12)->text();
        int typed = 0;
        connect(w->bells(), &belvor::BellCore::typed, this, [&typed] { ++typed; });
        entries_.clear();
        w->bells()->showTime(12, QStringLiteral("11:11"));
        QCOMPARE(w->field(12)->text(), noon);
        QCOMPARE(storedNoonBell(dir_->filePath("db_taim.mdb")), noon);
        QCOMPARE(typed, 0);
        QCOMPARE(entries_.size(), 1);
        QCOMPARE(entries_[0].fields.mid(2, 2), (QStringList{QStringLiteral("11:11"), noon}));
        QVERIFY(entries_[0].fields.value(4).endsWith(QStringLiteral("the server's time is not taken")));
    }

    // A time typed by hand that day before the program was started again
    // (as the journal says) stands until the next day.
    void aTimeTypedBeforeARestartStands() {
        auto* w = static_cast<ScheduleWindow*>(platform::forms::load(belvor::formNames::schedule));
        w->field(12)->setText(QStringLiteral("12:40"));
        QList<QDate> asked;
        auto* noon = new NoonBell(w->bells(), kMakkah, nullptr, QTimeZone("Asia/Riyadh"),
                                  [&asked](const QDate& day, const QString& shown) {
                                      asked.append(day);
                                      return day == QDate(2016, 1, 5) && shown == QStringLiteral("12:40");
                                  });
        QCOMPARE(w->field(12)->text(), QStringLiteral("12:40"));
        w->bells()->showTime(12, QStringLiteral("11:11")); // the server's stands too that day
        QCOMPARE(w->field(12)->text(), QStringLiteral("11:11"));
        clock_.set(QDateTime(QDate(2016, 2, 4), QTime(0, 1)));
        noon->look();
        QVERIFY2(qAbs(minutesOf(w->field(12)->text()) - minutesOf(QStringLiteral("12:35"))) <= 1,
                 qPrintable(w->field(12)->text()));
        QCOMPARE(asked, (QList<QDate>{QDate(2016, 1, 5), QDate(2016, 2, 4)}));
    }

    // A field that has the day's time already (another computer of a shared
    // timetable computed and stored it) is not written again.
    void theSameTimeIsNotWrittenAgain() {
        Journal journal([this] { return clock_.now(); });
        journal.addSink([this](const JournalEntry& e) { entries_.append(e); });
        auto* w = static_cast<ScheduleWindow*>(platform::forms::load(belvor::formNames::schedule));
        new NoonBell(w->bells(), kMakkah, &journal, QTimeZone("Asia/Riyadh"));
        const QString noon = w->field(12)->text();
        entries_.clear();
        int changes = 0;
        connect(w->field(12), &QLineEdit::textChanged, this, [&changes] { ++changes; });
        new NoonBell(w->bells(), kMakkah, &journal, QTimeZone("Asia/Riyadh"));
        QCOMPARE(w->field(12)->text(), noon);
        QCOMPARE(changes, 0);
        QVERIFY(entries_.isEmpty());
    }

    // Started by hand (no --arm), the program reads the place too: the
    // schedule window's bell 12 follows it, and a bad line of [place] is
    // journalled. Last: the program's journal and settings stay.
    void anAttendedStartFollowsThePlace() {
        QTemporaryDir home;
        QVERIFY(QDir().mkpath(home.filePath(QStringLiteral("config/belvor"))));
        QFile conf(home.filePath(QStringLiteral("config/belvor/belvor.conf")));
        QVERIFY(conf.open(QIODevice::WriteOnly));
        conf.write("[place]\nlatitude = 21.427009\nlongitude = 39.828685\nnoon-minutes = soon\n");
        conf.close();
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
        qputenv("XDG_STATE_HOME", QFile::encodeName(home.filePath(QStringLiteral("state"))));
        qputenv("TZ", "Asia/Riyadh");
        QList<JournalEntry> told;
        const QStringList arguments{QStringLiteral("belvor")};
        QVERIFY(!belvor::startUnattended(belvor::parseCommandLine(arguments), arguments));
        belvor::programJournal()->addSink([&told](const JournalEntry& e) { told.append(e); });
        auto* w = static_cast<ScheduleWindow*>(platform::forms::load(belvor::formNames::schedule));
        QVERIFY(w);
        // Published 12:26 for 2016-01-05.
        QVERIFY2(qAbs(minutesOf(w->field(12)->text()) - minutesOf(QStringLiteral("12:26"))) <= 1,
                 qPrintable(w->field(12)->text()));
        QCOMPARE(told.size(), 1);
        QCOMPARE(told[0].kind, Journal::kTime);
        const auto journalled = [&home] {
            QFile journal(home.filePath(QStringLiteral("state/belvor/journal.log")));
            return journal.open(QIODevice::ReadOnly) &&
                   journal.readAll().contains("belvor.conf:4: noon-minutes");
        };
        QTRY_VERIFY(journalled());

        // Typed by hand, then the program started again the same day: the
        // journal says the time was typed, and it stands.
        w->field(12)->setFocus();
        w->field(12)->setText(QStringLiteral("12:40"));
        emit w->field(12)->textEdited(QStringLiteral("12:40"));
        emit w->field(12)->editingFinished();
        const auto typedJournalled = [&home] {
            QFile journal(home.filePath(QStringLiteral("state/belvor/journal.log")));
            return journal.open(QIODevice::ReadOnly) && journal.readAll().contains("\t12:40\n");
        };
        QTRY_VERIFY(typedJournalled());
        platform::forms::unload(belvor::formNames::schedule);
        QVERIFY(!platform::forms::isLoaded(belvor::formNames::schedule));
        w = static_cast<ScheduleWindow*>(platform::forms::load(belvor::formNames::schedule));
        QCOMPARE(w->field(12)->text(), QStringLiteral("12:40"));
        qunsetenv("TZ");
    }

private:
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<belvor::test::TestEnv> env_;
    belvor::test::FakeClock clock_;
    QList<JournalEntry> entries_;
};

QTEST_MAIN(NoonBellTest)
#include "test_noon_bell.moc"
