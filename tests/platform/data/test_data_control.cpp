#include "platform/data/DataControl.h"
#include "tests/support/StoreHolder.h"

#include <QAccessible>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <cstdio>
#include <memory>

using platform::DataControl;
using platform::data::Problem;

namespace {

// Makes a store file from SQL through a connection of the test's own.
void makeStore(const QString& path, const QString& sql) {
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("maker"));
        db.setDatabaseName(path);
        QVERIFY(db.open());
        for (const QString& statement : sql.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            if (statement.trimmed().isEmpty())
                continue;
            QSqlQuery q(db);
            QVERIFY2(q.exec(statement), qPrintable(q.lastError().text() + QStringLiteral(": ") + statement));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("maker"));
}

// What the file holds in one column of one row, read by the test itself.
QVariant stored(const QString& path, const QString& sql) {
    QVariant value;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("reader"));
        db.setDatabaseName(path);
        db.open();
        QSqlQuery q(db);
        if (q.exec(sql) && q.next())
            value = q.value(0);
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("reader"));
    return value;
}

QByteArray fingerprint(const QString& folder) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        hash.addData(name.toUtf8());
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::ReadOnly))
            hash.addData(f.readAll());
    }
    return hash.result();
}

// Types each character as a key press, Arabic letters included.
void type(QWidget* field, const QString& text) {
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

const QString kThreeColumns = QStringLiteral("CREATE TABLE \"times\" (\"1\" TEXT, \"2\" TEXT, \"3\" TEXT)");

// A data control bound to three fields, on a window of its own.
// Words that show which status the bar was given.
platform::data::StoreWords testWords(const platform::data::StoreStatus& status) {
    return {QStringLiteral("problem %1 in %2").arg(int(status.problem)).arg(status.path),
            QStringLiteral("problem %1").arg(int(status.problem))};
}

struct Bar {
    QWidget window;
    DataControl* control = new DataControl(&window, QStringLiteral("Data1"));
    QLineEdit* fields[3] = {new QLineEdit(&window), new QLineEdit(&window), new QLineEdit(&window)};

    explicit Bar(const QString& table = QStringLiteral("times"),
                 const QStringList& columns = {"1", "2", "3"}) {
        control->setCaption(QStringLiteral("Data1"));
        control->setDatabaseName(QStringLiteral("db_taim.mdb"));
        control->setRecordSource(table);
        control->setWording(testWords);
        for (int i = 0; i < 3; ++i)
            control->bind(fields[i], columns.at(i));
    }
    QStringList texts() const { return {fields[0]->text(), fields[1]->text(), fields[2]->text()}; }
    QToolButton* button(const char* name) const {
        return control->findChild<QToolButton*>(QLatin1String(name));
    }
};

} // namespace

class DataControlTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        QDir::setCurrent(dir_->path());
        store_ = dir_->filePath(QStringLiteral("db_taim.mdb"));
    }

    void cleanup() {
        QDir::setCurrent(QDir::tempPath());
        dir_.reset();
    }

    void opensAndShowsTheFirstRow() {
        makeStore(store_,
                  kThreeColumns + QStringLiteral("; INSERT INTO \"times\" VALUES ('07:15', '7:15', NULL)"));
        Bar bar;
        const auto status = bar.control->open();
        QVERIFY2(status.ok(), qPrintable(status.detail));
        QCOMPARE(bar.texts(), QStringList({"07:15", "7:15", ""}));
        QCOMPARE(bar.control->currentIndex(), 0);
        QCOMPARE(bar.control->barText(), QStringLiteral("Data1"));
        QVERIFY(bar.button("next")->isEnabled());
    }

    // Every change of a field reaches the row at once, exactly as typed and
    // only as a bound value.
    void everyChangeIsWrittenAtOnce_data() {
        QTest::addColumn<QString>("typed");
        QTest::newRow("a time") << QStringLiteral("08:05");
        QTest::newRow("no leading zero") << QStringLiteral("8:05");
        QTest::newRow("spaces kept") << QStringLiteral(" 08:05 ");
        QTest::newRow("quotes and SQL") << QStringLiteral("x'); DROP TABLE \"times\"; --\"");
        QTest::newRow("arabic") << QStringLiteral("الظهر");
    }

    void everyChangeIsWrittenAtOnce() {
        QFETCH(QString, typed);
        makeStore(store_, kThreeColumns + QStringLiteral("; INSERT INTO \"times\" VALUES ('07:15', '', '')"));
        Bar bar;
        QVERIFY(bar.control->open().ok());
        bar.fields[1]->clear();
        for (const QChar c : typed) {
            type(bar.fields[1], QString(c));
            QCOMPARE(stored(store_, QStringLiteral("SELECT \"2\" FROM \"times\"")).toString(),
                     bar.fields[1]->text());
        }
        QCOMPARE(stored(store_, QStringLiteral("SELECT \"2\" FROM \"times\"")).toString(), typed);
        // An emptied field is stored as empty text, not as NULL.
        bar.fields[0]->clear();
        const QVariant emptied = stored(store_, QStringLiteral("SELECT \"1\" FROM \"times\""));
        QVERIFY(!emptied.isNull());
        QCOMPARE(emptied.toString(), QString());
        QCOMPARE(stored(store_, QStringLiteral("SELECT count(*) FROM \"times\"")).toInt(), 1);
    }

    // Two copies share the file: what one wrote shows in the other after
    // Refresh, which stays on its row.
    void refreshShowsWhatAnotherCopyWrote() {
        makeStore(store_, kThreeColumns +
                              QStringLiteral("; INSERT INTO \"times\" VALUES ('07:15', '08:00', '08:45'); "
                                             "INSERT INTO \"times\" VALUES ('09:00', '09:45', '10:30')"));
        Bar first, second;
        QVERIFY(first.control->open().ok());
        QVERIFY(second.control->open().ok());
        second.control->moveNext();
        first.control->moveNext();
        first.fields[2]->setText(QStringLiteral("10:35"));
        QCOMPARE(second.fields[2]->text(), QStringLiteral("10:30"));
        QVERIFY(second.control->refresh().ok());
        QCOMPARE(second.control->currentIndex(), 1);
        QCOMPARE(second.texts(), QStringList({"09:00", "09:45", "10:35"}));
    }

    // The bar moves between rows; the fields show the row it is on and
    // typing goes to that row only.
    void theBarMovesBetweenRows() {
        makeStore(store_, kThreeColumns + QStringLiteral("; INSERT INTO \"times\" VALUES ('a1', 'a2', 'a3'); "
                                                         "INSERT INTO \"times\" VALUES ('b1', 'b2', 'b3')"));
        Bar bar;
        QVERIFY(bar.control->open().ok());
        QCOMPARE(bar.control->recordCount(), 2);
        QTest::mouseClick(bar.button("next"), Qt::LeftButton);
        QCOMPARE(bar.texts(), QStringList({"b1", "b2", "b3"}));
        QTest::mouseClick(bar.button("next"), Qt::LeftButton); // stays on the last row
        QCOMPARE(bar.control->currentIndex(), 1);
        bar.fields[0]->setText(QStringLiteral("B1"));
        QTest::mouseClick(bar.button("first"), Qt::LeftButton);
        QCOMPARE(bar.texts(), QStringList({"a1", "a2", "a3"}));
        QTest::mouseClick(bar.button("last"), Qt::LeftButton);
        QCOMPARE(bar.texts(), QStringList({"B1", "b2", "b3"}));
        QTest::mouseClick(bar.button("previous"), Qt::LeftButton);
        QCOMPARE(bar.control->currentIndex(), 0);
        QCOMPARE(
            stored(store_, QStringLiteral("SELECT \"1\" FROM \"times\" ORDER BY rowid LIMIT 1")).toString(),
            QStringLiteral("a1"));
    }

    // A screen reader says what each of the bar's buttons does.
    void theBarsButtonsSayWhatTheyDo_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("name");
        QTest::newRow("first") << "first" << QStringLiteral("السجل الأول");
        QTest::newRow("previous") << "previous" << QStringLiteral("السجل السابق");
        QTest::newRow("next") << "next" << QStringLiteral("السجل التالي");
        QTest::newRow("last") << "last" << QStringLiteral("السجل الأخير");
    }

    void theBarsButtonsSayWhatTheyDo() {
        QFETCH(QString, button);
        QFETCH(QString, name);
        Bar bar;
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(bar.button(qPrintable(button)));
        QCOMPARE(iface->text(QAccessible::Name), name);
        QCOMPARE(iface->role(), QAccessible::Button);
    }

    // A store that cannot be used is reported with the file, the table and
    // what is wrong; the bar says it in the host's words, the fields stay
    // empty, and nothing in the folder changes, not even by typing afterwards.
    void aStoreThatCannotBeUsedIsReportedAndLeftAlone_data() {
        QTest::addColumn<QString>("recipe");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<int>("problem");
        QTest::addColumn<QString>("detail");
        const QStringList three{"1", "2", "3"};
        QTest::newRow("no file") << ""
                                 << "times" << three << int(Problem::FileMissing) << "";
        QTest::newRow("a text file") << "text"
                                     << "times" << three << int(Problem::NotADatabase) << "";
        QTest::newRow("random bytes") << "random"
                                      << "times" << three << int(Problem::NotADatabase) << "";
        QTest::newRow("empty file") << "empty"
                                    << "times" << three << int(Problem::TableMissing) << "";
        QTest::newRow("no such table")
            << kThreeColumns << "db_no_5" << three << int(Problem::TableMissing) << "";
        // "11" on a table of ten columns would read as the text '11' if
        // SQLite were left to guess.
        QTest::newRow("no such column")
            << kThreeColumns + QStringLiteral("; INSERT INTO \"times\" VALUES ('1','2','3')") << "times"
            << QStringList{"1", "2", "11"} << int(Problem::ColumnMissing) << "11";
        QTest::newRow("no rows") << kThreeColumns << "times" << three << int(Problem::NoRows) << "";
    }

    void aStoreThatCannotBeUsedIsReportedAndLeftAlone() {
        QFETCH(QString, recipe);
        QFETCH(QString, table);
        QFETCH(QStringList, columns);
        QFETCH(int, problem);
        QFETCH(QString, detail);
        if (recipe == QLatin1String("text") || recipe == QLatin1String("random") ||
            recipe == QLatin1String("empty")) {
            QFile f(store_);
            QVERIFY(f.open(QIODevice::WriteOnly));
            if (recipe == QLatin1String("text"))
                f.write("07:15 08:00 08:45\n");
            else if (recipe == QLatin1String("random"))
                for (int i = 0; i < 4096; ++i)
                    f.putChar(char((i * 7919 + 13) % 251));
        } else if (!recipe.isEmpty()) {
            makeStore(store_, recipe);
        }
        const QByteArray before = fingerprint(dir_->path());

        Bar bar(table, columns);
        for (QLineEdit* field : bar.fields)
            field->setText(QStringLiteral("left over"));
        const auto status = bar.control->open();
        QVERIFY2(int(status.problem) == problem, qPrintable(status.detail));
        QCOMPARE(status.path, QFileInfo(store_).absoluteFilePath());
        QCOMPARE(status.table, table);
        QCOMPARE(status.detail, detail);
        QCOMPARE(bar.control->barText(), QStringLiteral("Data1: ") + testWords(status).brief);
        QCOMPARE(bar.control->findChild<QLabel*>()->toolTip(), testWords(status).message);
        bar.control->setWording({}); // no words: the caption alone
        QCOMPARE(bar.control->barText(), QStringLiteral("Data1"));
        QVERIFY(!bar.button("next")->isEnabled());
        // The fields keep what they showed: emptied, they would silence the
        // bells that compare them.
        QCOMPARE(bar.texts(), QStringList({"left over", "left over", "left over"}));

        type(bar.fields[0], QStringLiteral("07:15"));
        QVERIFY(!bar.control->refresh().ok());
        bar.control->close();
        QCOMPARE(fingerprint(dir_->path()), before);
        QCOMPARE(QFileInfo::exists(store_), !recipe.isEmpty());
    }

    // A store put in place after a failed open is found by Refresh.
    void refreshOpensAStoreThatCameLater() {
        Bar bar;
        QCOMPARE(bar.control->open().problem, Problem::FileMissing);
        makeStore(store_, kThreeColumns + QStringLiteral("; INSERT INTO \"times\" VALUES ('07:15', '', '')"));
        QVERIFY(bar.control->refresh().ok());
        QCOMPARE(bar.fields[0]->text(), QStringLiteral("07:15"));
        QCOMPARE(bar.control->barText(), QStringLiteral("Data1"));
    }

    // The connection reads a double-quoted name only as a name: one that
    // matches no column is an error, never the text itself.
    void doubleQuotedNamesAreNeverText() {
        makeStore(store_, kThreeColumns + QStringLiteral("; INSERT INTO \"times\" VALUES ('07:15', '', '')"));
        platform::data::StoreTable table;
        QVERIFY(table.open(store_, QStringLiteral("times"), {"1"}).ok());
        QSqlQuery q(QSqlDatabase::database(table.connectionName()));
        QVERIFY(q.exec(QStringLiteral("SELECT \"1\" FROM \"times\"")) && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("07:15"));
        QVERIFY(!q.exec(QStringLiteral("SELECT \"11\" FROM \"times\"")));
        QCOMPARE(platform::data::quoteIdentifier(QStringLiteral("a\"b")), QStringLiteral("\"a\"\"b\""));
    }

    // A change the store refuses (another program holds it locked) waits:
    // the field keeps its text, the bar says it is not saved, and it is
    // written once the store is free: on the timer, at the next change, when
    // asked (the field left, Run, the end) or as the control closes. Nothing
    // reads it as saved before then.
    void aRefusedChangeWaitsAndIsWrittenLater_data() {
        QTest::addColumn<QString>("then");
        QTest::newRow("by the timer") << "timer";
        QTest::newRow("at the next change") << "change";
        QTest::newRow("when asked") << "asked";
        QTest::newRow("as the control closes") << "close";
    }

    void aRefusedChangeWaitsAndIsWrittenLater() {
        QFETCH(QString, then);
        makeStore(store_, kThreeColumns + QStringLiteral("; INSERT INTO \"times\" VALUES ('07:00', '', '')"));
        Bar bar;
        QVERIFY(bar.control->open().ok());
        qRegisterMetaType<QLineEdit*>();
        QSignalSpy saved(bar.control, &DataControl::saved);
        auto holder = std::make_unique<belvor::test::StoreHolder>(store_);
        QVERIFY(holder->held());
        bar.fields[0]->selectAll();
        type(bar.fields[0], QStringLiteral("09:45"));
        QCOMPARE(bar.fields[0]->text(), QStringLiteral("09:45"));
        QCOMPARE(bar.control->status().problem, Problem::WriteFailed);
        QCOMPARE(bar.control->barText(), QStringLiteral("Data1: problem %1").arg(int(Problem::WriteFailed)));
        QVERIFY(!bar.control->isSaved(bar.fields[0]));
        QVERIFY(bar.control->isSaved(bar.fields[1]));
        QVERIFY(!bar.control->writeWaiting());
        // Refresh while it waits keeps the text, and the bar still says why.
        QVERIFY(!bar.control->refresh().ok());
        QCOMPARE(bar.texts(), QStringList({"09:45", "", ""}));
        QVERIFY(saved.isEmpty());

        holder->release();
        QCOMPARE(stored(store_, QStringLiteral("SELECT \"1\" FROM \"times\"")).toString(),
                 QStringLiteral("07:00"));
        QString expected = QStringLiteral("09:45");
        if (then == QLatin1String("timer")) {
            QTRY_VERIFY_WITH_TIMEOUT(bar.control->isSaved(bar.fields[0]), 5000);
        } else if (then == QLatin1String("change")) {
            type(bar.fields[0], QStringLiteral("0"));
            expected = QStringLiteral("09:450");
        } else if (then == QLatin1String("asked")) {
            QVERIFY(bar.control->writeWaiting());
        } else {
            bar.control->close();
        }
        QVERIFY(bar.control->isSaved(bar.fields[0]));
        QCOMPARE(stored(store_, QStringLiteral("SELECT \"1\" FROM \"times\"")).toString(), expected);
        QCOMPARE(saved.size(), 1);
        QCOMPARE(saved.first().first().value<QLineEdit*>(), bar.fields[0]);
        if (then != QLatin1String("close")) {
            QVERIFY(bar.control->status().ok());
            QCOMPARE(bar.control->barText(), QStringLiteral("Data1"));
            QVERIFY(bar.button("next")->isEnabled());
        }
    }

    // A store that another program holds when the control opens it is
    // opened again once it is free; what was typed meanwhile is kept and
    // written, the rest shows the stored row.
    void aBusyStoreIsOpenedOnceFree() {
        makeStore(store_,
                  kThreeColumns + QStringLiteral("; INSERT INTO \"times\" VALUES ('07:00', '07:15', '')"));
        Bar bar;
        QSignalSpy late(bar.control, &DataControl::openedLate);
        auto holder = std::make_unique<belvor::test::StoreHolder>(store_);
        QCOMPARE(bar.control->open().problem, Problem::Busy);
        QCOMPARE(bar.control->barText(), QStringLiteral("Data1: problem %1").arg(int(Problem::Busy)));
        type(bar.fields[2], QStringLiteral("08:00"));
        QVERIFY(!bar.control->isSaved(bar.fields[2]));
        holder->release();
        QTRY_VERIFY_WITH_TIMEOUT(bar.control->isOpen(), 5000);
        QCOMPARE(late.size(), 1);
        QCOMPARE(bar.texts(), QStringList({"07:00", "07:15", "08:00"}));
        QVERIFY(bar.control->isSaved(bar.fields[2]));
        QCOMPARE(stored(store_, QStringLiteral("SELECT \"3\" FROM \"times\"")).toString(),
                 QStringLiteral("08:00"));
        QCOMPARE(bar.control->barText(), QStringLiteral("Data1"));
    }

    // Refresh that cannot read the store leaves every field as it was and the
    // bar says why: the file locked by another program, or a file put in its
    // place that is not a database.
    void aFailedRefreshKeepsTheFields_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("problem");
        QTest::newRow("locked") << "locked" << int(Problem::Busy);
        QTest::newRow("replaced by a text file") << "text" << int(Problem::NotADatabase);
    }

    void aFailedRefreshKeepsTheFields() {
        QFETCH(QString, how);
        QFETCH(int, problem);
        makeStore(store_, kThreeColumns +
                              QStringLiteral("; INSERT INTO \"times\" VALUES ('07:00', '07:15', '08:00')"));
        Bar bar;
        QVERIFY(bar.control->open().ok());
        std::unique_ptr<belvor::test::StoreHolder> holder;
        if (how == QLatin1String("locked")) {
            holder = std::make_unique<belvor::test::StoreHolder>(store_);
        } else {
            const QString text = dir_->filePath(QStringLiteral("text"));
            QFile f(text);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("07:15 08:00 08:45\n");
            f.close();
            QVERIFY(std::rename(QFile::encodeName(text).constData(), QFile::encodeName(store_).constData()) ==
                    0);
        }
        QCOMPARE(int(bar.control->refresh().problem), problem);
        QCOMPARE(bar.texts(), QStringList({"07:00", "07:15", "08:00"}));
        QCOMPARE(bar.control->barText(), QStringLiteral("Data1: problem %1").arg(problem));
        if (holder) {
            // Once free, Refresh reads again and typing goes to the row shown.
            holder->release();
            QVERIFY(bar.control->refresh().ok());
            type(bar.fields[1], QStringLiteral("0"));
            QCOMPARE(stored(store_, QStringLiteral("SELECT \"2\" FROM \"times\"")).toString(),
                     QStringLiteral("07:150"));
        }
    }

    // Another copy changed the rows under the control: the read that follows
    // fails, no row is current and typing writes nothing.
    void aFailedReadLeavesNoRowCurrent_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("then");
        QTest::newRow("row deleted, then next") << "DELETE FROM \"times\" WHERE rowid = 2"
                                                << "next";
        QTest::newRow("rows and a column gone, then refresh")
            << "DELETE FROM \"times\" WHERE rowid = 1; ALTER TABLE \"times\" DROP COLUMN \"3\""
            << "refresh";
    }

    void aFailedReadLeavesNoRowCurrent() {
        QFETCH(QString, change);
        QFETCH(QString, then);
        makeStore(store_, kThreeColumns + QStringLiteral("; INSERT INTO \"times\" VALUES ('a1', 'a2', 'a3'); "
                                                         "INSERT INTO \"times\" VALUES ('b1', 'b2', 'b3')"));
        Bar bar;
        QVERIFY(bar.control->open().ok());
        if (then == QLatin1String("refresh"))
            bar.control->moveNext();
        makeStore(store_, change);
        const QByteArray before = fingerprint(dir_->path());
        if (then == QLatin1String("next"))
            bar.control->moveNext();
        else
            QVERIFY(!bar.control->refresh().ok());
        QCOMPARE(bar.control->currentIndex(), -1);
        QVERIFY(!bar.control->status().ok());
        type(bar.fields[0], QStringLiteral("07:15"));
        QCOMPARE(fingerprint(dir_->path()), before);
    }

    // The control follows the name: a copy put in the file's place (a
    // restored backup) is what Refresh shows and what typing writes to,
    // whichever comes first.
    void aReplacedStoreIsFollowed_data() {
        QTest::addColumn<bool>("refreshFirst");
        QTest::newRow("refresh, then typing") << true;
        QTest::newRow("typing at once") << false;
    }

    void aReplacedStoreIsFollowed() {
        QFETCH(bool, refreshFirst);
        makeStore(store_, kThreeColumns + QStringLiteral("; INSERT INTO \"times\" VALUES ('07:15', '', '')"));
        const QString backup = dir_->filePath(QStringLiteral("backup.mdb"));
        makeStore(backup,
                  kThreeColumns + QStringLiteral("; INSERT INTO \"times\" VALUES ('06:00', '06:45', '')"));
        Bar bar;
        QVERIFY(bar.control->open().ok());
        QVERIFY(std::rename(QFile::encodeName(backup).constData(), QFile::encodeName(store_).constData()) ==
                0);
        if (refreshFirst) {
            QVERIFY(bar.control->refresh().ok());
            QCOMPARE(bar.texts(), QStringList({"06:00", "06:45", ""}));
        }
        type(bar.fields[2], QStringLiteral("9"));
        QVERIFY2(bar.control->status().ok(), qPrintable(bar.control->status().detail));
        QCOMPARE(stored(store_, QStringLiteral("SELECT \"3\" FROM \"times\"")).toString(),
                 QStringLiteral("9"));
        QCOMPARE(stored(store_, QStringLiteral("SELECT \"1\" FROM \"times\"")).toString(),
                 QStringLiteral("06:00"));
        QVERIFY(bar.control->refresh().ok());
        QCOMPARE(bar.texts(), QStringList({"06:00", "06:45", "9"}));
    }

    // With no file under the name, typing and Refresh say so on the bar and
    // keep the texts; nothing is written or made, until a file is back.
    void aRemovedStoreIsSaidAndTheTextKept() {
        makeStore(store_, kThreeColumns + QStringLiteral("; INSERT INTO \"times\" VALUES ('07:15', '', '')"));
        Bar bar;
        QVERIFY(bar.control->open().ok());
        QVERIFY(QFile::remove(store_));
        type(bar.fields[1], QStringLiteral("08:05"));
        QCOMPARE(bar.control->status().problem, Problem::FileMissing);
        QCOMPARE(bar.control->barText(), QStringLiteral("Data1: ") + testWords(bar.control->status()).brief);
        QCOMPARE(bar.control->refresh().problem, Problem::FileMissing);
        QCOMPARE(bar.texts(), QStringList({"07:15", "08:05", ""}));
        QCOMPARE(QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden), QStringList());

        makeStore(store_, kThreeColumns + QStringLiteral("; INSERT INTO \"times\" VALUES ('07:00', '', '')"));
        type(bar.fields[1], QStringLiteral("0"));
        QVERIFY(bar.control->status().ok());
        QCOMPARE(stored(store_, QStringLiteral("SELECT \"2\" FROM \"times\"")).toString(),
                 QStringLiteral("08:050"));
    }

private:
    std::unique_ptr<QTemporaryDir> dir_;
    QString store_;
};

QTEST_MAIN(DataControlTest)
#include "test_data_control.moc"
