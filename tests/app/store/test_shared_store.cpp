#include "app/bells/BellCore.h"
#include "app/bells/ScheduleWindow.h"
#include "app/journal/Journal.h"
#include "app/settings/SettingsFile.h"
#include "app/store/ServerStore.h"
#include "app/store/SetUpCommand.h"
#include "app/store/SharedStore.h"
#include "app/store/StoreSetting.h"
#include "platform/data/DataControl.h"
#include "platform/data/StoreTable.h"
#include "platform/toolkit/TextBox.h"
#include "platform/toolkit/UiTimer.h"
#include "tests/support/FakeUiTime.h"
#include "tests/support/PgCluster.h"
#include "tests/support/TestEnv.h"
#include "tests/wickle/NimbelHost.h"

#include <QFocusEvent>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using belvor::ScheduleWindow;
using belvor::Timetable;
using belvor::store::SharedStore;

namespace {

const QString kStore = QStringLiteral("db_taim.mdb");

QString shippedStore() {
    return QDir(qEnvironmentVariable("BELVOR_BIN_DIR")).filePath(QStringLiteral("../workdir/db_taim.mdb"));
}

// What the store file in `folder` holds for a bell, read as the program reads it.
QString storedTime(const QString& folder, int number) {
    const belvor::Bell& bell = belvor::bells::bell(number);
    platform::data::StoreTable table;
    QStringList values;
    if (!table
             .open(QDir(folder).filePath(kStore),
                   belvor::bells::text(belvor::bells::info(bell.timetable).table), {bell.columnName()})
             .ok() ||
        table.rows().isEmpty() || !table.read(table.rows().first(), &values).ok())
        return QStringLiteral("(unreadable)");
    return values.value(0);
}

struct Run {
    int code;
    QString out;
    QString err;
};

Run setUp(const QStringList& arguments) {
    QString out;
    QString err;
    QTextStream o(&out);
    QTextStream e(&err);
    const int code = belvor::store::runSetUpCommand(arguments, o, e);
    o.flush();
    e.flush();
    return {code, out, err};
}

// One computer: a working folder with the shipped store, its schedule
// window, its journal and its share of the server.
struct Computer {
    QTemporaryDir dir;
    // Its edits are stamped after the set-up command's upload.
    QDateTime clock = QDateTime::currentDateTimeUtc().addSecs(60);
    belvor::Journal journal{[this] { return clock; }};
    QList<belvor::JournalEntry> entries;
    std::unique_ptr<ScheduleWindow> window;
    SharedStore* store = nullptr;

    Computer(const QString& name, const QString& server) {
        QFile::copy(shippedStore(), dir.filePath(kStore));
        QFile(dir.filePath(kStore)).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        journal.addSink([this](const belvor::JournalEntry& e) { entries.append(e); });
        // The window opens the store of the working folder as it is made.
        QDir::setCurrent(dir.path());
        window = std::make_unique<ScheduleWindow>();
        SharedStore::Options options{
            server, dir.filePath(kStore + QStringLiteral(".pending")), name, 100, [this] { return clock; },
            {}};
        store = new SharedStore(window->bells(), options, &journal);
    }
    ~Computer() { window.reset(); }

    platform::TextBox* field(int bell) const { return window->field(bell); }
    // Types into a field as a user does: every keystroke is an edit.
    void type(int bell, const QString& text) {
        field(bell)->selectAll();
        QTest::keyClicks(field(bell), text);
    }
    // Pastes over a field's text: one edit.
    void paste(int bell, const QString& text) {
        field(bell)->selectAll();
        field(bell)->insert(text);
    }
    void focus(int bell, bool in) {
        QFocusEvent event(in ? QEvent::FocusIn : QEvent::FocusOut, Qt::OtherFocusReason);
        QCoreApplication::sendEvent(field(bell), &event);
    }
    QString bar() const { return window->binding(Timetable::WithFiveMinutes)->barText(); }
    // The changes of a bell's time journalled here, as "before after source"
    // when each began where the one before ended, from one source (a time
    // typed elsewhere lands a keystroke at a time); else each of them.
    QString changes(int bell) const {
        QList<QStringList> found;
        for (const belvor::JournalEntry& e : entries)
            if (e.kind == belvor::Journal::kTime && e.fields.value(0) == QString::number(bell))
                found.append(e.fields.mid(2));
        QStringList joined = found.value(0);
        for (const QStringList& change : found.mid(1)) {
            if (change.value(0) != joined.value(1) || change.value(2) != joined.value(2)) {
                QStringList each;
                for (const QStringList& c : found)
                    each.append(c.join(QLatin1Char(' ')));
                return each.join(QStringLiteral(", "));
            }
            joined[1] = change.value(1);
        }
        return joined.join(QLatin1Char(' '));
    }
    QStringList lost() const {
        QStringList found;
        for (const belvor::JournalEntry& e : entries)
            if (e.kind == belvor::Journal::kLost)
                found.append(e.fields.mid(0, 1) + e.fields.mid(2));
        return found;
    }
};

// A private server set up with the shipped store, and two computers on it.
struct School {
    belvor::test::PgCluster cluster;
    std::unique_ptr<Computer> a;
    std::unique_ptr<Computer> b;

    // Empty when both computers are made and share the server; else what
    // went wrong.
    QString open() {
        if (!cluster.error().isEmpty())
            return cluster.error();
        const Run run = setUp({QStringLiteral("--server=") + cluster.server(),
                               QStringLiteral("--store=") + shippedStore(), QStringLiteral("init"),
                               QStringLiteral("--push")});
        if (run.code != 0)
            return run.err;
        a = std::make_unique<Computer>(QStringLiteral("a"), cluster.server());
        b = std::make_unique<Computer>(QStringLiteral("b"), cluster.server());
        if (!QTest::qWaitFor([this] { return a->store->isOnline() && b->store->isOnline(); }, 5000))
            return QStringLiteral("the computers did not reach the server");
        return {};
    }
};

// The school's record as the server holds it, read as a report reads it.
belvor::SchoolRecord schoolRecord(const belvor::test::PgCluster& cluster, const QDate& day) {
    platform::com::Result<platform::pgsql::Connection> opened =
        platform::pgsql::Connection::open(cluster.server());
    if (!opened)
        return {};
    platform::pgsql::Connection c = std::move(opened).value();
    belvor::store::ServerStore store(c);
    const platform::com::Result<belvor::SchoolRecord> record = store.readSchool(day, 1);
    return record ? *record : belvor::SchoolRecord();
}

// Computer b's alive marks of the day: when, and how many bells armed.
QStringList aliveMarks(const belvor::test::PgCluster& cluster, const QDate& day) {
    platform::com::Result<platform::pgsql::Connection> opened =
        platform::pgsql::Connection::open(cluster.server());
    if (!opened)
        return {opened.error().description};
    platform::pgsql::Connection c = std::move(opened).value();
    const platform::com::Result<platform::pgsql::Rows> rows = c.exec(
        QStringLiteral("SELECT seen_at, armed FROM belvor_alive WHERE computer = 'b' AND day = $1::date "
                       "ORDER BY seen_at"),
        {day.toString(Qt::ISODate)});
    if (!rows)
        return {rows.error().description};
    QStringList marks;
    for (const QStringList& row : *rows)
        marks.append(QStringLiteral("%1 %2").arg(row.value(0)).arg(belvor::armedBells(row.value(1)).size()));
    return marks;
}

bool runSql(School& school, const char* sql) {
    return school.cluster.sql(QString::fromUtf8(sql));
}

QStringList journalled(const Computer& computer, const QString& kind) {
    QStringList found;
    for (const belvor::JournalEntry& e : computer.entries)
        if (e.kind == kind)
            found.append(e.fields.join(QLatin1Char('|')));
    return found;
}
} // namespace

class SharedStoreTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        wickle::test::registerWickleForTests();
        QVERIFY2(QFileInfo::exists(shippedStore()), qPrintable(shippedStore()));
    }

    void cleanup() { QDir::setCurrent(QDir::tempPath()); }

    // The [store] server setting: off without it; a value libpq cannot read
    // is a problem naming its line, and no server.
    void theSettingNamesTheServer_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("problem");
        QTest::addRow("none") << QStringLiteral("[school]\nsunday = yes\n") << QString() << QString();
        QTest::addRow("service") << QStringLiteral("[store]\nserver = service=belvor\n")
                                 << QStringLiteral("service=belvor") << QString();
        QTest::addRow("uri") << QStringLiteral("[store]\nserver = postgresql://bells@db.school/belvor\n")
                             << QStringLiteral("postgresql://bells@db.school/belvor") << QString();
        QTest::addRow("malformed") << QStringLiteral("# shared\n[store]\nserver = db.school\n") << QString()
                                   << QStringLiteral("belvor.conf:3: the server is not a libpq connection");
        QTest::addRow("empty") << QStringLiteral("[store]\nserver =\n") << QString()
                               << QStringLiteral("belvor.conf:2: the server names no server");
        QTest::addRow("unknown key") << QStringLiteral("[store]\nhost = x\n") << QString()
                                     << QStringLiteral("belvor.conf:2: [store] knows no key \"host\"");
    }

    void theSettingNamesTheServer() {
        QFETCH(QString, text);
        QFETCH(QString, server);
        QFETCH(QString, problem);
        belvor::SettingsFile settings = belvor::SettingsFile::parse(QStringLiteral("belvor.conf"), text);
        QCOMPARE(belvor::store::serverSetting(settings).value_or(QString()), server);
        QCOMPARE(settings.problems().size(), problem.isEmpty() ? 0 : 1);
        if (!problem.isEmpty())
            QVERIFY2(settings.problems().first().startsWith(problem),
                     qPrintable(settings.problems().first()));
    }

    // belvor-store against an empty server, one with the tables, one whose
    // tables have other columns, a role without the right to create, and
    // no server at all; push uploads the store file.
    void theSetUpCommandSaysWhatHappened() {
        belvor::test::PgCluster cluster;
        QVERIFY2(cluster.error().isEmpty(), qPrintable(cluster.error()));
        const QString server = QStringLiteral("--server=") + cluster.server();

        QVERIFY(cluster.sql(QStringLiteral("CREATE ROLE bells LOGIN")));
        Run run = setUp(
            {QStringLiteral("--server=") + cluster.server(QStringLiteral("bells")), QStringLiteral("init")});
        QCOMPARE(run.code, 1);
        QVERIFY2(run.err.contains(QStringLiteral("no right to create tables")), qPrintable(run.err));

        run = setUp({server, QStringLiteral("--store=") + shippedStore(), QStringLiteral("init"),
                     QStringLiteral("--push")});
        QVERIFY2(run.code == 0, qPrintable(run.err));
        QVERIFY(run.out.contains(QStringLiteral("created the tables")));
        QVERIFY(run.out.contains(QStringLiteral("uploaded the 26 bell times")));
        QVERIFY(
            cluster.sql(QStringLiteral("DO $$ BEGIN IF (SELECT \"2\" FROM db_5_minot) <> '07:15' OR "
                                       "(SELECT \"10\" FROM db_no_5) <> '13:00' THEN RAISE 'not uploaded'; "
                                       "END IF; END $$")));

        run = setUp({server, QStringLiteral("init")});
        QCOMPARE(run.code, 0);
        QVERIFY(run.out.contains(QStringLiteral("already there")));

        QVERIFY(cluster.sql(QStringLiteral("ALTER TABLE db_no_5 RENAME COLUMN \"10\" TO ten")));
        run = setUp({server, QStringLiteral("init")});
        QCOMPARE(run.code, 1);
        QVERIFY2(
            run.err.contains(QStringLiteral("\"db_no_5\" has the columns 1, 2, 3, 4, 5, 6, 7, 8, 9, ten")),
            qPrintable(run.err));

        run = setUp({QStringLiteral("--server=host=/nonexistent"),
                     QStringLiteral("--store=") + shippedStore(), QStringLiteral("push")});
        QCOMPARE(run.code, 1);
        QVERIFY2(run.err.contains(QStringLiteral("cannot reach the server (host=/nonexistent")),
                 qPrintable(run.err));

        run = setUp({server, QStringLiteral("pull")});
        QCOMPARE(run.code, 2);
    }

    // A server set up before the school's record was kept gets its tables
    // from init; grant gives the bell computers' role what it needs: the
    // record only read and added to, never changed or emptied.
    void theSetUpCommandMakesTheRecordAndGrants() {
        belvor::test::PgCluster cluster;
        QVERIFY2(cluster.error().isEmpty(), qPrintable(cluster.error()));
        const QString server = QStringLiteral("--server=") + cluster.server();
        QCOMPARE(setUp({server, QStringLiteral("init")}).code, 0);
        QVERIFY(cluster.sql(QStringLiteral("DROP TABLE belvor_soundings, belvor_alive")));
        Run run = setUp({server, QStringLiteral("init")});
        QVERIFY2(run.code == 0, qPrintable(run.err));
        QVERIFY2(run.out.contains(QStringLiteral("already there")), qPrintable(run.out));
        QVERIFY2(
            run.out.contains(QStringLiteral("created the tables \"belvor_soundings\" and \"belvor_alive\"")),
            qPrintable(run.out));

        QVERIFY(cluster.sql(QStringLiteral("CREATE ROLE bells LOGIN")));
        run = setUp({server, QStringLiteral("grant"), QStringLiteral("bells")});
        QVERIFY2(run.code == 0, qPrintable(run.err));
        const QString insert = QStringLiteral(
            "SET ROLE bells; INSERT INTO belvor_alive (computer, day, seen_at, armed) VALUES ('a', "
            "'2026-12-17', '07:00:00', ''); SELECT count(*) FROM belvor_soundings; UPDATE db_no_5 SET \"1\" "
            "= "
            "'07:01'");
        QVERIFY2(cluster.sql(insert), qPrintable(cluster.error()));
        for (const char* refused : {"DELETE FROM belvor_alive", "UPDATE belvor_soundings SET failed = false",
                                    "TRUNCATE belvor_alive", "DELETE FROM db_no_5"})
            QVERIFY2(!cluster.sql(QStringLiteral("SET ROLE bells; ") + QLatin1String(refused)), refused);
        QCOMPARE(setUp({server, QStringLiteral("grant")}).code, 2);
    }

    // A time typed on one computer reaches the other's field and store
    // file, and its journal, which names where it came from; a field being
    // typed into keeps its text until it is left.
    void anEditReachesTheOtherComputer() {
        belvor::test::TestEnv env;
        School school;
        const QString opened = school.open();
        QVERIFY2(opened.isEmpty(), qPrintable(opened));
        Computer& a = *school.a;
        Computer& b = *school.b;

        a.type(3, QStringLiteral("08:01"));
        QTRY_COMPARE(b.field(3)->text(), QStringLiteral("08:01"));
        QCOMPARE(storedTime(b.dir.path(), 3), QStringLiteral("08:01"));
        QCOMPARE(storedTime(a.dir.path(), 3), QStringLiteral("08:01"));
        QTRY_VERIFY(a.store->pending().edits().isEmpty());

        // Left unchanged: the field takes the new time on leaving it.
        QSignalSpy held(b.store, &SharedStore::held);
        b.focus(20, true);
        a.paste(20, QStringLiteral("09:31"));
        QVERIFY(held.wait(5000));
        QCOMPARE(b.field(20)->text(), QStringLiteral("08:45"));
        b.focus(20, false);
        QCOMPARE(b.field(20)->text(), QStringLiteral("09:31"));
        QCOMPARE(storedTime(b.dir.path(), 20), QStringLiteral("09:31"));

        // Typed into meanwhile: the typing is the later edit and wins everywhere.
        b.focus(5, true);
        a.paste(5, QStringLiteral("08:51"));
        QVERIFY(held.wait(5000));
        b.clock = b.clock.addSecs(1);
        b.type(5, QStringLiteral("08:52"));
        b.focus(5, false);
        QCOMPARE(b.field(5)->text(), QStringLiteral("08:52"));
        QTRY_COMPARE(a.field(5)->text(), QStringLiteral("08:52"));
        QCOMPARE(storedTime(a.dir.path(), 5), QStringLiteral("08:52"));

        // Each time that landed from the server is journalled where it
        // landed, with the computer it was typed on; a time held back and
        // then typed over never landed.
        QCOMPARE(b.changes(3), QStringLiteral("08:00 08:01 server a"));
        QCOMPARE(b.changes(20), QStringLiteral("08:45 09:31 server a"));
        QCOMPARE(b.changes(5), QString());
        QCOMPARE(a.changes(5), QStringLiteral("08:51 08:52 server b"));
        QCOMPARE(a.changes(3), QString());
    }

    // With the server gone the bars say since when; edits wait in a file
    // and go up when it is back. Two computers that edited one bell
    // meanwhile end with the later edit, the earlier kept in a journal.
    void offlineEditsGoUpLaterWins() {
        belvor::test::TestEnv env;
        School school;
        const QString opened = school.open();
        QVERIFY2(opened.isEmpty(), qPrintable(opened));
        Computer& a = *school.a;
        Computer& b = *school.b;

        QVERIFY(school.cluster.stop());
        QTRY_VERIFY(!a.store->isOnline() && !b.store->isOnline());
        QCOMPARE(a.bar(),
                 QStringLiteral("Data1 — الخادم غير متاح منذ ") + a.clock.toString(QStringLiteral("HH:mm")));

        a.type(7, QStringLiteral("09:41")); // only here
        a.type(9, QStringLiteral("10:31"));
        b.clock = a.clock.addSecs(60);
        b.type(9, QStringLiteral("10:32")); // the later edit of the same bell
        QCOMPARE(storedTime(a.dir.path(), 9), QStringLiteral("10:31"));
        QVERIFY(QFileInfo::exists(a.dir.filePath(QStringLiteral("db_taim.mdb.pending"))));
        QCOMPARE(a.store->pending().edits().size(), 2);

        QVERIFY2(school.cluster.start(), qPrintable(school.cluster.error()));
        QTRY_VERIFY_WITH_TIMEOUT(a.store->isOnline() && b.store->isOnline(), 10000);
        QTRY_COMPARE(b.field(7)->text(), QStringLiteral("09:41"));
        QTRY_COMPARE(a.field(9)->text(), QStringLiteral("10:32"));
        QTRY_VERIFY(a.store->pending().edits().isEmpty() && b.store->pending().edits().isEmpty());
        QCOMPARE(b.field(9)->text(), QStringLiteral("10:32"));
        QCOMPARE(storedTime(a.dir.path(), 9), QStringLiteral("10:32"));
        QCOMPARE(a.bar(), QStringLiteral("Data1"));
        QVERIFY(!QFileInfo::exists(a.dir.filePath(QStringLiteral("db_taim.mdb.pending"))));
        // Whichever pushed first, the journal of the computer whose push met
        // the other's edit on the server tells of the lost edit, once; bell 7's
        // edit replaced only the time both computers had, which is no loss,
        // also when the server went before this computer read its times.
        const QStringList lost{QStringLiteral("9"), QStringLiteral("10:32"), QStringLiteral("10:31"),
                               QStringLiteral("a")};
        QVERIFY2(a.lost().isEmpty() != b.lost().isEmpty(), qPrintable((a.lost() + b.lost()).join(u' ')));
        QCOMPARE(a.lost() + b.lost(), lost);
    }

    // A computer that never read the server's times (the server was gone
    // from its start) edits offline. Its edit replaces a time it had too:
    // nothing is lost. It replaces a time edited elsewhere that it never
    // had: that edit is the lost one, journalled here.
    void anEditOverATimeItHadLosesNothing() {
        belvor::test::TestEnv env;
        School school;
        const QString opened = school.open();
        QVERIFY2(opened.isEmpty(), qPrintable(opened));
        school.b->paste(8, QStringLiteral("09:50"));
        QTRY_VERIFY(school.b->store->pending().edits().isEmpty());
        school.a.reset();
        school.b.reset();
        QVERIFY(school.cluster.stop());

        Computer a(QStringLiteral("a"), school.cluster.server());
        a.clock = a.clock.addSecs(60);
        const QString had = a.field(7)->text();
        QVERIFY(had != QStringLiteral("09:41"));
        a.paste(7, QStringLiteral("09:41"));
        a.paste(8, QStringLiteral("09:51"));
        QVERIFY2(school.cluster.start(), qPrintable(school.cluster.error()));
        QTRY_VERIFY_WITH_TIMEOUT(a.store->isOnline(), 10000);
        QTRY_VERIFY(a.store->pending().edits().isEmpty());
        QCOMPARE(a.lost(), (QStringList{QStringLiteral("8"), QStringLiteral("09:51"), QStringLiteral("09:50"),
                                        QStringLiteral("b")}));
    }

    // A server whose tables or values are not as expected leaves the store
    // file as it is, and the bar says why.
    void badServerDataLeavesTheStoreFileAlone() {
        belvor::test::TestEnv env;
        belvor::test::PgCluster cluster;
        QVERIFY2(cluster.error().isEmpty(), qPrintable(cluster.error()));
        QCOMPARE(setUp({QStringLiteral("--server=") + cluster.server(), QStringLiteral("init")}).code, 0);
        QVERIFY(
            cluster.sql(QStringLiteral("ALTER TABLE db_5_minot ALTER COLUMN \"3\" TYPE integer USING 0")));
        {
            Computer a(QStringLiteral("a"), cluster.server());
            QTRY_VERIFY(a.bar().contains(QStringLiteral("جداول الخادم غير صالحة")));
            QVERIFY(!a.store->isOnline());
            QCOMPARE(a.field(3)->text(), QStringLiteral("08:00"));
            QCOMPARE(storedTime(a.dir.path(), 1), QStringLiteral("07:00"));
        }
        QVERIFY(cluster.sql(QStringLiteral("ALTER TABLE db_5_minot ALTER COLUMN \"3\" TYPE text")));
        QVERIFY(cluster.sql(
            QStringLiteral("UPDATE db_5_minot SET \"3\" = '08:00', \"4\" = repeat('9', 100000)")));
        Computer a(QStringLiteral("a"), cluster.server());
        QTRY_VERIFY(a.store->isOnline());
        QTRY_VERIFY(a.bar().contains(QStringLiteral("قيمة غير صالحة على الخادم")));
        QCOMPARE(a.field(4)->text(), QStringLiteral("08:05"));
        QCOMPARE(storedTime(a.dir.path(), 4), QStringLiteral("08:05"));
    }

    // Each sounding a computer journals reaches the school's record, with
    // the outcome and cause as the journal words them; one journalled while
    // the server is gone waits in a file beside the store and goes up when
    // it is back.
    void soundingsReachTheSchoolsRecord() {
        belvor::test::TestEnv env;
        School school;
        const QString opened = school.open();
        QVERIFY2(opened.isEmpty(), qPrintable(opened));
        Computer& a = *school.a;
        const QDateTime at(QDate(2026, 12, 17), QTime(7, 0, 2), Qt::UTC);
        a.journal.sounded(belvor::bells::bell(17), at, belvor::SoundOutcome::FileUnreadable,
                          QStringLiteral("Ring.wav: not a sound"));
        QTRY_VERIFY(a.store->pendingSoundings().soundings().isEmpty());

        QVERIFY(school.cluster.stop());
        QTRY_VERIFY(!a.store->isOnline());
        a.journal.late(belvor::bells::bell(18), QStringLiteral("07:02"), 30);
        a.journal.sounded(belvor::bells::bell(18), at.addSecs(150), belvor::SoundOutcome::Played);
        a.clock = QDateTime(at.date(), QTime(8, 10), Qt::UTC);
        a.journal.missed(belvor::bells::bell(19), QStringLiteral("08:00"), 600);
        QCOMPARE(a.store->pendingSoundings().soundings().size(), 2);
        QVERIFY(QFileInfo::exists(a.dir.filePath(QStringLiteral("db_taim.mdb.soundings"))));

        QVERIFY2(school.cluster.start(), qPrintable(school.cluster.error()));
        QTRY_VERIFY_WITH_TIMEOUT(a.store->isOnline(), 10000);
        QTRY_VERIFY(a.store->pendingSoundings().soundings().isEmpty());
        QVERIFY(!QFileInfo::exists(a.dir.filePath(QStringLiteral("db_taim.mdb.soundings"))));
        QStringList rows;
        for (const belvor::SchoolSounding& s : schoolRecord(school.cluster, at.date()).soundings)
            rows.append(QStringList{s.computer, s.timetable, QString::number(s.bell), s.minute, s.at,
                                    s.outcome, s.failed ? "failed" : "ok", s.cause}
                            .join(QLatin1Char('|')));
        rows.sort();
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.at(0), QStringLiteral("a|without-five-minutes|17|07:00|07:00:02|file unreadable|failed|"
                                            "Ring.wav: not a sound"));
        QCOMPARE(rows.at(1), QStringLiteral("a|without-five-minutes|18|07:02|07:02:32|played|ok|"));
        QVERIFY2(rows.at(2).startsWith(QStringLiteral("a|without-five-minutes|19|08:00|")) &&
                     rows.at(2).contains(QStringLiteral("|missed|failed|missed: its minute had ended")),
                 qPrintable(rows.at(2)));
    }

    // Rows of another computer with absurd values come back from the server
    // cut, and the report shows them cut and escaped.
    void absurdRowsOfAnotherComputerAreCut() {
        belvor::test::PgCluster cluster;
        QVERIFY2(cluster.error().isEmpty(), qPrintable(cluster.error()));
        QCOMPARE(setUp({QStringLiteral("--server=") + cluster.server(), QStringLiteral("init")}).code, 0);
        QVERIFY2(
            cluster.sql(QStringLiteral(
                "INSERT INTO belvor_soundings (computer, day, timetable, bell, minute, sounded_at, outcome, "
                "failed, cause) VALUES (E'pc\\x1b[31m\\r\\n<b>', '2026-12-17', repeat('t', 10000), 3, "
                "'99:99', repeat('9', 100000), repeat('o', 100000), true, E'\\x07'); "
                "INSERT INTO belvor_alive (computer, day, seen_at, armed) VALUES (repeat('c', 10000), "
                "'2026-12-17', '25:61:61', repeat('x:1=99:99,', 20000))")),
            qPrintable(cluster.error()));
        const QDate day(2026, 12, 17);
        const belvor::SchoolRecord record = schoolRecord(cluster, day);
        QCOMPARE(record.soundings.size(), 1);
        QCOMPARE(record.spans.size(), 1);
        QVERIFY(record.soundings.first().outcome.size() <= 1000);
        QVERIFY(record.spans.first().armed.size() <= 10000);
        const belvor::SchoolGrid grid = belvor::schoolGrid(record, day, QDateTime(day, QTime(23, 0)));
        const QString text = belvor::schoolReportText({grid}, QLocale::c());
        const QString html = belvor::schoolReportHtml({grid});
        QVERIFY(!text.contains(QChar(0x1b)) && !html.contains(QChar(0x1b)));
        QVERIFY(!html.contains(QStringLiteral("<b>")));
        for (const QString& line : text.split(QLatin1Char('\n')))
            QVERIFY2(line.size() < 400, qPrintable(line.left(100)));
        QVERIFY(html.size() < 20000);
    }

    // The alive mark rides the checks' minute tick: one mark for the pass in
    // which every armed check and the timer ridden beside them tick, and no
    // wake-up of its own.
    void theAliveMarkRidesTheMinuteTick() {
        belvor::test::TestEnv env;
        belvor::test::FakeUiTime uiTime;
        School school;
        const QString opened = school.open();
        QVERIFY2(opened.isEmpty(), qPrintable(opened));
        Computer& b = *school.b;
        const QDate day(2026, 12, 17);
        QSignalSpy seen(b.store, &SharedStore::schoolSeen);
        b.clock = QDateTime(day, QTime(6, 0), Qt::UTC);
        b.window->bells()->arm(Timetable::WithoutFiveMinutes);
        // Every look of b so far answered, its arming's the last.
        QTRY_VERIFY(!seen.isEmpty() && !seen.last().first().value<belvor::SchoolRecord>().spans.isEmpty());
        QCOMPARE(aliveMarks(school.cluster, day), QStringList{QStringLiteral("06:00:00 10")});
        const auto wakeUp = platform::UiTimer::nextWakeUp();

        // A minute timer in step beside the checks, as the unattended look at the day.
        platform::UiTimer look(b.window.get());
        look.setInterval(belvor::bells::kCheckIntervalMs);
        look.setInStep(true);
        look.setEnabled(true);
        SharedStore::rideAlso(&look);
        QSignalSpy looked(&look, &platform::UiTimer::tick);

        seen.clear();
        b.clock = b.clock.addSecs(60);
        uiTime.advance(std::chrono::minutes(1));
        platform::UiTimer::runPass();
        QCOMPARE(looked.size(), 1);
        QTRY_COMPARE(seen.size(), 1);
        QVERIFY(!seen.wait(300));
        QCOMPARE(aliveMarks(school.cluster, day),
                 (QStringList{QStringLiteral("06:00:00 10"), QStringLiteral("06:01:00 10")}));
        QCOMPARE(platform::UiTimer::nextWakeUp() - wakeUp, std::chrono::minutes(1));
    }

    // A computer armed for a bell whose minute passed with nothing recorded,
    // and one whose bell could not sound: the other computer journals each
    // and tells it, once, when it marks itself alive.
    void anotherComputersTroubleIsTold() {
        belvor::test::TestEnv env;
        School school;
        const QString opened = school.open();
        QVERIFY2(opened.isEmpty(), qPrintable(opened));
        Computer& a = *school.a;
        Computer& b = *school.b;
        const QDate day(2026, 12, 17);
        // B arms at 06:00, bell 17 at 07:00 among its bells, then is gone.
        b.clock = QDateTime(day, QTime(6, 0), Qt::UTC);
        QSignalSpy bSeen(b.store, &SharedStore::schoolSeen);
        b.window->bells()->arm(Timetable::WithoutFiveMinutes);
        QVERIFY(bSeen.wait(5000));
        QVERIFY(runSql(school, "INSERT INTO belvor_soundings (computer, day, timetable, bell, minute, "
                               "sounded_at, outcome, failed, cause) VALUES ('c', '2026-12-17', "
                               "'without-five-minutes', 17, '07:00', '07:00:01', 'file missing', true, "
                               "'Ring.wav')"));

        // A looks at 07:05, after 07:00 and its grace.
        a.clock = QDateTime(day, QTime(7, 5), Qt::UTC);
        QSignalSpy told(a.store, &SharedStore::witnessed);
        QSignalSpy aSeen(a.store, &SharedStore::schoolSeen);
        a.window->bells()->arm(Timetable::WithoutFiveMinutes);
        QVERIFY(aSeen.wait(5000));
        QCOMPARE(told.size(), 2);
        QStringList tellings = journalled(a, belvor::Journal::kSchool);
        tellings.sort();
        QCOMPARE(tellings.size(), 2);
        QVERIFY2(tellings.at(0).startsWith(
                     QStringLiteral("b|without-five-minutes|17|07:00|missed|armed at 06:00:00")),
                 qPrintable(tellings.at(0)));
        QCOMPARE(tellings.at(1),
                 QStringLiteral("c|without-five-minutes|17|07:00|failed|file missing (Ring.wav)"));
        QVERIFY(journalled(b, belvor::Journal::kSchool).isEmpty());

        // Told once: the next look finds them again and says nothing.
        a.clock = a.clock.addSecs(60);
        a.window->bells()->silence(Timetable::WithoutFiveMinutes, QStringLiteral("test"));
        QVERIFY(aSeen.wait(5000));
        QCOMPARE(told.size(), 2);
    }
};

QTEST_MAIN(SharedStoreTest)
#include "test_shared_store.moc"
