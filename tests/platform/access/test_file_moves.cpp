// The renames of the Access import: a rename never replaces a file, the store
// goes to the first free backup name, and what stops either is a value with a
// number a host knows and the system's words.
#include "platform/access/FileMoves.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace errc = platform::com::errc;

namespace {
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Reports failure as a value instead of checking it here, so the QVERIFY around each call ends the
// test itself.
bool writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}
} // namespace

class TestFileMoves : public QObject {
    Q_OBJECT
private slots:
    // `number` is 0 for success, and `atTo` is what the target holds afterwards. In the last row
    // it is empty because readAll gives nothing for a file that isn't there.
    void movesWithoutReplacing_data() {
        QTest::addColumn<bool>("fromThere");
        QTest::addColumn<bool>("toTaken");
        QTest::addColumn<int>("number");
        QTest::addColumn<QByteArray>("atTo");
        QTest::newRow("moved") << true << false << 0 << QByteArray("moving");
        QTest::newRow("taken") << true << true << errc::FileAlreadyExists << QByteArray("staying");
        QTest::newRow("nothing to move") << false << false << errc::PathFileAccess << QByteArray();
    }
    void movesWithoutReplacing() {
        QFETCH(bool, fromThere);
        QFETCH(bool, toTaken);
        QFETCH(int, number);
        QFETCH(QByteArray, atTo);
        QTemporaryDir dir;
        const QString from = dir.filePath(QStringLiteral("from"));
        const QString to = dir.filePath(QStringLiteral("to"));
        // Each file is written only if the row asks for it; otherwise the left side is already
        // true and nothing is created.
        QVERIFY(!fromThere || writeAll(from, "moving"));
        QVERIFY(!toTaken || writeAll(to, "staying"));

        const platform::com::Status moved = platform::access::moveWithoutReplacing(from, to);

        QCOMPARE(moved.number(), number);
        QVERIFY(moved.ok() || !moved.error().description.isEmpty());
        QCOMPARE(readAll(to), atTo);
        // The source may remain only where the move was refused: it stays in "taken", is gone in
        // "moved" and never existed in "nothing to move".
        QCOMPARE(QFile::exists(from), fromThere && !moved.ok());
    }

    void theBackupTakesTheFirstFreeName() {
        QTemporaryDir dir;
        const QString store = dir.filePath(QStringLiteral("db_taim.mdb"));
        QVERIFY(writeAll(store, "store"));
        // Takes the first name, so the move has to settle for the second and leave "older" in
        // place.
        QVERIFY(writeAll(platform::access::backupName(store, 1), "older"));

        const platform::com::Result<QString> moved = platform::access::moveToBackup(store);

        QVERIFY(moved.ok());
        QCOMPARE(*moved, store + QStringLiteral(".access-backup-2"));
        QCOMPARE(readAll(*moved), QByteArray("store"));
        QCOMPARE(readAll(platform::access::backupName(store, 1)), QByteArray("older"));
        // The first move took the store away, so this one fails for want of a source, although
        // further backup names are free.
        const platform::com::Result<QString> again = platform::access::moveToBackup(store);
        QVERIFY(!again.ok());
        QCOMPARE(again.error().number, errc::PathFileAccess);
    }
};

QTEST_GUILESS_MAIN(TestFileMoves)
#include "test_file_moves.moc"
