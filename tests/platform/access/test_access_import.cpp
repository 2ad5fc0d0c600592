/*
 * Writes a store into a temporary folder, runs importIfAccess on it and compares the outcome
 * value, the bytes now in the store and the names of the files beside it. Inputs are a real
 * fixture, whole, patched or cut, or bytes built from a signature and seeded random data, so each
 * run sees the same input. A successful import must leave a SQLite store plus a backup holding the
 * old bytes; a failed one, or a file that is not Access, must leave the folder as it was. The
 * folder is shared by all tests, and init() empties it before each data row so that exact file
 * lists can be compared.
 */
#include "platform/access/AccessImport.h"
#include "tests/support/ScopedSeam.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

using platform::access::importIfAccess;
using platform::access::ImportOutcome;
using Problem = platform::access::ImportOutcome::Problem;
// Lets Problem be a test data column. The macro specialises a Qt template, so it has to stand
// outside any namespace and ahead of the first addColumn<Problem>.
Q_DECLARE_METATYPE(Problem)

namespace {

const QString kStore = QStringLiteral("db_taim.mdb");
const QString kBackup = QStringLiteral("db_taim.mdb.access-backup");
// The tables of the fixture stores.
const platform::access::StoreLayout kLayout{{"db_5_minot", 16}, {"db_no_5", 10}};

// Every time the full fixture holds, each table's columns "1" upwards.
QStringList fixtureTimes(int first, int step, int count) {
    // Counts in minutes since midnight and pads both parts to two digits: first 435 and step 45
    // give 07:15, 08:00, 08:45 and so on.
    QStringList times;
    for (int i = 0; i < count; ++i) {
        const int minutes = first + i * step;
        times << QStringLiteral("%1:%2")
                     .arg(minutes / 60, 2, 10, QLatin1Char('0'))
                     .arg(minutes % 60, 2, 10, QLatin1Char('0'));
    }
    return times;
}
// Sixteen times from 07:15 to 18:30, one for each column of db_5_minot.
const QStringList kWithFive = fixtureTimes(7 * 60 + 15, 45, 16);
// Ten times from 07:00 to 14:30, one for each column of db_no_5.
const QStringList kWithoutFive = fixtureTimes(7 * 60, 50, 10);

// The fixtures lie outside the test sources, so the path depends on an environment variable;
// initTestCase skips the whole run when it leads to no store.
QString fixturePath(const QString& name) {
    return qEnvironmentVariable("BELVOR_TEST_SOURCE_DIR") + QStringLiteral("/../shared/fixtures/access/") +
           name;
}

// A file that is missing or can't be opened reads as empty, just like an empty one, so tests that
// care about the difference also check that the file exists.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed check here marks the test as failed but returns only from this helper, so the calling
// test goes on.
void writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Gives the text's UTF-16 bytes in the machine's own byte order, without a terminator. The size is
// passed in bytes, two per unit, so "16" becomes 4 bytes.
QByteArray utf16(const char* latin1) {
    const QString text = QString::fromLatin1(latin1);
    return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

// The bytes with the one place that holds `from` changed to `to`, as a
// damaged or hand-edited store would have it.
QByteArray patched(QByteArray bytes, const QByteArray& from, const QByteArray& to) {
    // Gives back nothing when `from` is absent, occurs twice or differs in length from `to`. An
    // equal length keeps every later byte at its offset; the tests catch the empty result with
    // their isEmpty check.
    const qsizetype at = bytes.indexOf(from);
    if (at < 0 || bytes.indexOf(from, at + 1) >= 0 || from.size() != to.size())
        return {};
    return bytes.replace(at, to.size(), to);
}

// The same seed gives the same bytes on every run, so a failing row can be repeated.
QByteArray randomBytes(qsizetype size, quint32 seed) {
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator random(seed);
    for (char& byte : bytes)
        byte = static_cast<char>(random.bounded(256));
    return bytes;
}

// The length is given because the text holds zero bytes, at which a plain C string would end: 4
// bytes and 15 letters make 19.
QByteArray jetSignature() {
    return QByteArray("\x00\x01\x00\x00Standard Jet DB", 19);
}

// The rows of one table of the SQLite store at `path`, every value as text.
QList<QStringList> sqliteRows(const QString& path, const QString& table, int columns) {
    // The first row holds the column names, taken from the whole record, so a surplus column shows
    // up there even though values are read only up to `columns`. A store that won't open or a
    // table that isn't there gives an empty list.
    QList<QStringList> rows;
    {
        // The inner block ends the lives of `db` and `query` before removeDatabase, which needs
        // the connection to be out of use. Opening read-only also keeps the check from creating a
        // missing store.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table))) {
                QStringList names;
                for (int c = 0; c < query.record().count(); ++c)
                    names << query.record().fieldName(c);
                rows << names;
                while (query.next()) {
                    QStringList row;
                    for (int c = 0; c < columns; ++c)
                        row << query.value(c).toString();
                    rows << row;
                }
            }
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
    return rows;
}

QStringList columnNames(int count) {
    QStringList names;
    for (int c = 1; c <= count; ++c)
        names << QString::number(c);
    return names;
}

} // namespace

class TestAccessImport : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    QString store() const { return dir_.filePath(kStore); }
    // Hidden and system files are listed too, so a leftover temporary file can't go unnoticed.
    // Names come sorted, which puts the store ahead of its backup.
    QStringList files() const {
        return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }

private slots:
    // A skip here skips every test of the class, so a checkout without the fixtures doesn't count
    // as a failure.
    void initTestCase() {
        if (!QFile::exists(fixturePath(kStore)))
            QSKIP("the Access fixtures are not beside the project");
    }

    // Qt Test calls this before every data row, not just before every function, so no row sees the
    // files of the one before.
    void init() {
        for (const QString& name : files())
            QVERIFY(QFile::remove(dir_.filePath(name)));
    }

    void importsAccessStore_data() {
        QTest::addColumn<QByteArray>("access");
        QTest::addColumn<QStringList>("withFive");
        QTest::addColumn<QStringList>("withoutFive");
        const QByteArray full = readAll(fixturePath(kStore));
        // "7:15 " has five characters like "07:15", which patched() requires; the trailing blank
        // must survive the import as well.
        QStringList shifted = kWithFive;
        shifted[0] = QStringLiteral("7:15 ");
        QTest::newRow("full fixture") << full << kWithFive << kWithoutFive;
        // Access matches table names without regard to case, and so does the import.
        QTest::newRow("table name in capitals")
            << patched(full, utf16("db_no_5"), utf16("DB_NO_5")) << kWithFive << kWithoutFive;
        // Times are texts: carried as stored, never reshaped.
        QTest::newRow("time not in hh:mm") << patched(full,
                                                      QByteArray("\xff\xfe"
                                                                 "07:15"),
                                                      QByteArray("\xff\xfe"
                                                                 "7:15 "))
                                           << shifted << kWithoutFive;
    }
    void importsAccessStore() {
        QFETCH(QByteArray, access);
        QFETCH(QStringList, withFive);
        QFETCH(QStringList, withoutFive);
        // Catches a fixture that couldn't be read and a patch that didn't match exactly once.
        QVERIFY(!access.isEmpty());
        writeAll(store(), access);
        // Sets a chosen mode before the import, so that the later comparison shows whether the
        // newly written store and the backup agree on it.
        QFile::setPermissions(store(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);

        const ImportOutcome outcome = importIfAccess(store(), kLayout);

        QCOMPARE(outcome.kind, ImportOutcome::Imported);
        QCOMPARE(outcome.problem, Problem::None);
        QCOMPARE(outcome.backupPath, dir_.filePath(kBackup));
        QCOMPARE(readAll(outcome.backupPath), access);
        QVERIFY(readAll(store()).startsWith("SQLite format 3"));
        // The exact list also proves that no working file of the import is left behind.
        QCOMPARE(files(), QStringList({kStore, kBackup}));
        QCOMPARE(QFile::permissions(store()), QFile::permissions(outcome.backupPath));
        // One row of names and one of values: a doubled or lost row fails here too.
        QCOMPARE(sqliteRows(store(), QStringLiteral("db_5_minot"), 16),
                 QList<QStringList>({columnNames(16), withFive}));
        QCOMPARE(sqliteRows(store(), QStringLiteral("db_no_5"), 10),
                 QList<QStringList>({columnNames(10), withoutFive}));
    }

    void damagedStoreIsLeftAlone_data() {
        QTest::addColumn<QByteArray>("access");
        QTest::addColumn<Problem>("problem");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        const QByteArray full = readAll(fixturePath(kStore));
        QTest::newRow("tables without rows") << readAll(fixturePath(QStringLiteral("db_taim_empty.mdb")))
                                             << Problem::NoRows << QStringLiteral("db_5_minot") << QString();
        // The outcome has to name the table that was asked for, db_no_5, not the db_no_6 found in
        // the file.
        QTest::newRow("missing table") << patched(full, utf16("db_no_5"), utf16("db_no_6"))
                                       << Problem::MissingTable << QStringLiteral("db_no_5") << QString();
        // The two bytes ahead of the name are the same on both sides and only narrow the search,
        // so just the name changes, from 16 to 19. The column reported is the one looked for, 16.
        QTest::newRow("missing column")
            << patched(full, QByteArray("\x04\x00", 2) + utf16("16"), QByteArray("\x04\x00", 2) + utf16("19"))
            << Problem::MissingColumn << QStringLiteral("db_5_minot") << QStringLiteral("16");
        QTest::newRow("signature only") << jetSignature() << Problem::Unreadable << QString() << QString();
        QTest::newRow("first page only") << full.left(4096) << Problem::Unreadable << QString() << QString();
        // 10000 bytes are two whole pages of 4096 and 1808 bytes of a third.
        QTest::newRow("cut inside a page")
            << full.left(10000) << Problem::Unreadable << QString() << QString();
        QTest::newRow("cut before the tables")
            << full.left(24 * 4096) << Problem::Unreadable << QString() << QString();
        QTest::newRow("random bytes after the signature")
            << jetSignature() + randomBytes(128 * 1024, 9) << Problem::Unreadable << QString() << QString();
        // One byte, found by fuzzing, that leaves the table list without a
        // readable page map; libmdb dereferences a null pointer on it.
        QByteArray crashing = full;
        // Writing detaches `crashing` from the data it shares with `full`, so the next row still
        // starts from undamaged bytes. The offset is byte 55 of the third page.
        crashing[2 * 4096 + 55] = '\x7f';
        QTest::newRow("byte that crashes the reader")
            << crashing << Problem::Unreadable << QString() << QString();
        QTest::newRow("random pages after the first")
            << full.left(4096) + randomBytes(31 * 4096, 11) << Problem::Unreadable << QString() << QString();
    }
    void damagedStoreIsLeftAlone() {
        QFETCH(QByteArray, access);
        QFETCH(Problem, problem);
        QFETCH(QString, table);
        QFETCH(QString, column);
        QVERIFY(!access.isEmpty());
        writeAll(store(), access);

        const ImportOutcome outcome = importIfAccess(store(), kLayout);

        QCOMPARE(outcome.kind, ImportOutcome::Failed);
        QCOMPARE(outcome.problem, problem);
        QCOMPARE(outcome.table, table);
        QCOMPARE(outcome.column, column);
        // No backup may be reported or made: the store keeps its name and its bytes, and nothing
        // lies beside it.
        QVERIFY(outcome.backupPath.isEmpty());
        QCOMPARE(readAll(store()), access);
        QCOMPARE(files(), QStringList({kStore}));
    }

    // However the reading process fails, the Access file stays as it was and
    // nothing it wrote is left behind.
    void misbehavingReaderLeavesStoreAlone_data() {
        QTest::addColumn<QByteArray>("mode");
        QTest::newRow("crashes") << QByteArray("crash");
        QTest::newRow("hangs") << QByteArray("hang");
        QTest::newRow("says nonsense") << QByteArray("nonsense");
        QTest::newRow("claims success without writing") << QByteArray("idle");
    }
    void misbehavingReaderLeavesStoreAlone() {
        QFETCH(QByteArray, mode);
        const QByteArray access = readAll(fixturePath(kStore));
        writeAll(store(), access);
        // The fake converter reads its mode from the environment it inherits, so this has to be
        // set before the import starts it.
        qputenv("BELVOR_FAKE_CONVERTER", mode);
        // Declared ahead of `useFake`, which is handed its address, and so destroyed after it.
        const platform::access::Converter fake{
            QCoreApplication::applicationDirPath() + QStringLiteral("/fake_access_converter"), 300};
        const belvor::test::ScopedSeam useFake(platform::access::setConverter, &fake);

        const ImportOutcome outcome = importIfAccess(store(), kLayout);

        // Cleared before the checks, since a failing QCOMPARE returns at once and would leave the
        // mode set for later tests.
        qunsetenv("BELVOR_FAKE_CONVERTER");
        QCOMPARE(outcome.kind, ImportOutcome::Failed);
        QCOMPARE(outcome.problem, Problem::Unreadable);
        QCOMPARE(readAll(store()), access);
        QCOMPARE(files(), QStringList({kStore}));
    }

    void otherFilesAreNotAccess_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("exists");
        QByteArray sqlite = QByteArray("SQLite format 3\0", 16) + randomBytes(4080, 3);
        QTest::newRow("missing") << QByteArray() << false;
        // Has the same bytes as the missing file; only `exists` tells the two rows apart.
        QTest::newRow("empty") << QByteArray() << true;
        QTest::newRow("sqlite") << sqlite << true;
        QTest::newRow("random bytes") << randomBytes(64 * 1024, 5) << true;
        // 18 of the 19 signature bytes: a file that ends within the signature is not taken for
        // Access.
        QTest::newRow("signature cut short") << jetSignature().left(18) << true;
        QTest::newRow("newer Access format")
            << QByteArray("\x00\x01\x00\x00Standard ACE DB", 19) + randomBytes(4077, 7) << true;
    }
    void otherFilesAreNotAccess() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, exists);
        if (exists)
            writeAll(store(), bytes);

        const ImportOutcome outcome = importIfAccess(store(), kLayout);

        QCOMPARE(outcome.kind, ImportOutcome::NotAccess);
        QCOMPARE(outcome.problem, Problem::None);
        QCOMPARE(QFile::exists(store()), exists);
        QCOMPARE(readAll(store()), bytes);
        // A missing store must not be created, and one that is there must not gain a backup.
        QCOMPARE(files().size(), exists ? 1 : 0);
    }

    void earlierBackupsAreKept() {
        const QByteArray access = readAll(fixturePath(kStore));
        writeAll(store(), access);
        // With the plain name and "-2" both taken, the import has to go on to "-3" and leave the
        // two older files untouched.
        const QString second = kBackup + QStringLiteral("-2");
        writeAll(dir_.filePath(kBackup), "first backup");
        writeAll(dir_.filePath(second), "second backup");

        const ImportOutcome outcome = importIfAccess(store(), kLayout);

        QCOMPARE(outcome.kind, ImportOutcome::Imported);
        QCOMPARE(outcome.backupPath, dir_.filePath(kBackup + QStringLiteral("-3")));
        QCOMPARE(readAll(outcome.backupPath), access);
        QCOMPARE(readAll(dir_.filePath(kBackup)), QByteArray("first backup"));
        QCOMPARE(readAll(dir_.filePath(second)), QByteArray("second backup"));
    }

    // Only the tables and columns the caller names are read and written.
    void readsTheLayoutGiven() {
        writeAll(store(), readAll(fixturePath(kStore)));

        // Asks for three of the ten columns, so the values expected are 07:00, 07:50 and 08:40.
        const ImportOutcome outcome = importIfAccess(store(), {{"db_no_5", 3}});

        QCOMPARE(outcome.kind, ImportOutcome::Imported);
        QCOMPARE(sqliteRows(store(), QStringLiteral("db_no_5"), 3),
                 QList<QStringList>({columnNames(3), kWithoutFive.mid(0, 3)}));
        // Empty means that the table doesn't exist: a table without rows would still give its row
        // of names.
        QVERIFY(sqliteRows(store(), QStringLiteral("db_5_minot"), 16).isEmpty());
    }

    void secondImportDoesNothing() {
        writeAll(store(), readAll(fixturePath(kStore)));
        QCOMPARE(importIfAccess(store(), kLayout).kind, ImportOutcome::Imported);
        // The store is SQLite by now, so a second run must neither rewrite it nor add another
        // backup.
        const QByteArray converted = readAll(store());

        const ImportOutcome again = importIfAccess(store(), kLayout);

        QCOMPARE(again.kind, ImportOutcome::NotAccess);
        QCOMPARE(readAll(store()), converted);
        QCOMPARE(files(), QStringList({kStore, kBackup}));
    }

    void relativeStoreNameIsFoundInTheWorkingFolder() {
        writeAll(store(), readAll(fixturePath(kStore)));
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir_.path()));

        const ImportOutcome outcome = importIfAccess(kStore, kLayout);

        // The working folder belongs to the whole process, so it is put back before any check can
        // return early.
        QDir::setCurrent(before);
        QCOMPARE(outcome.kind, ImportOutcome::Imported);
        QCOMPARE(files(), QStringList({kStore, kBackup}));
    }
};

QTEST_GUILESS_MAIN(TestAccessImport)
#include "test_access_import.moc"
