/*
 * Checks the wording that the bell store gives its user: the text for each outcome of converting
 * an Access file, the long and short texts for each store status, and the table layout. The texts
 * are tested from tables of rows. Qt Test runs a slot once for each row that the slot of the same
 * name ending in _data adds, and QFETCH picks up the row's values by column name. The expected
 * Arabic is written out in full here, so a change of wording has to be made in these rows too.
 */
#include "app/bells/StoreLayout.h"
#include "app/bells/StoreMessages.h"

#include <QtTest>

using belvor::bells::importMessage;
using Outcome = platform::access::ImportOutcome;
using Problem = Outcome::Problem;
// Test columns carry their values through Qt's meta-type system, so both types are declared to it.
// The macro specialises a Qt template and has to stay outside any namespace.
Q_DECLARE_METATYPE(Outcome)
Q_DECLARE_METATYPE(platform::data::StoreStatus)

namespace {
// The expected texts spell out this path's file name and folder by hand, so changing it means
// changing them as well.
const QString kStore = QStringLiteral("/school/db_taim.mdb");

// The defaults let a row name only the parts its problem uses. Arguments go by position, so a row
// that needs only the detail passes {} for table and column first.
Outcome outcome(Outcome::Kind kind, Problem problem = Problem::None, const QString& table = {},
                const QString& column = {}, const QString& detail = {}, const QString& backup = {}) {
    Outcome o;
    o.kind = kind;
    o.problem = problem;
    o.table = table;
    o.column = column;
    o.detail = detail;
    o.backupPath = backup;
    return o;
}
} // namespace

class TestStoreMessages : public QObject {
    Q_OBJECT
private slots:
    // One table per timetable, a column per bell: what the store, the import
    // and the window all use.
    void layoutFollowsTheBells() {
        const platform::access::StoreLayout layout = belvor::bells::storeLayout();
        // A failed QCOMPARE returns from the slot, so checking the size first keeps the indexing
        // below in range. The order of the two tables is checked too.
        QCOMPARE(layout.size(), size_t(2));
        QCOMPARE(layout[0].name, std::string("db_5_minot"));
        QCOMPARE(layout[0].columns, 16);
        QCOMPARE(layout[1].name, std::string("db_no_5"));
        QCOMPARE(layout[1].columns, 10);
    }

    void importMessages_data() {
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<QString>("text");
        // %1 takes the reason, which brings its own full stop. The closing words say that the file
        // has not changed, so this frame fits only failures that leave the original in place.
        const QString failed =
            QStringLiteral("تعذر تحويل ملف الجداول db_taim.mdb من صيغة Access: %1 لم يتغير الملف.");
        // The outcome carries the full path, but the texts show only its last part,
        // db_taim.mdb.access-backup.
        const QString backup = QStringLiteral("/school/db_taim.mdb.access-backup");
        // A file that is not in Access format gives no message. QString compares null and empty as
        // equal, so either result passes.
        QTest::newRow("not access") << outcome(Outcome::NotAccess) << QString();
        QTest::newRow("imported") << outcome(Outcome::Imported, Problem::None, {}, {}, {}, backup)
                                  << QStringLiteral(
                                         "تم تحويل ملف الجداول db_taim.mdb من صيغة Access إلى الصيغة "
                                         "الجديدة، وحُفظ الملف القديم كما هو باسم db_taim.mdb.access-backup.");
        // The detail arrives without a full stop and the message adds one: "Permission denied"
        // becomes "Permission denied." before the closing words.
        QTest::newRow("cannot create")
            << outcome(Outcome::Failed, Problem::CannotCreate, {}, {}, QStringLiteral("Permission denied"))
            << failed.arg(QStringLiteral("تعذر إنشاء ملف جديد بجانبه: Permission denied."));
        QTest::newRow("no converter")
            << outcome(Outcome::Failed, Problem::NoConverter)
            << failed.arg(QStringLiteral("أداة التحويل belvor-access-convert غير موجودة بجانب البرنامج."));
        QTest::newRow("cannot start")
            << outcome(Outcome::Failed, Problem::CannotStart)
            << failed.arg(QStringLiteral("تعذر تشغيل أداة التحويل belvor-access-convert."));
        QTest::newRow("unreadable") << outcome(Outcome::Failed, Problem::Unreadable)
                                    << failed.arg(QStringLiteral("الملف تالف أو ناقص ولا يمكن قراءته."));
        QTest::newRow("missing table")
            << outcome(Outcome::Failed, Problem::MissingTable, QStringLiteral("db_no_5"))
            << failed.arg(QStringLiteral("لا يوجد فيه الجدول db_no_5."));
        QTest::newRow("missing column")
            << outcome(Outcome::Failed, Problem::MissingColumn, QStringLiteral("db_5_minot"),
                       QStringLiteral("16"))
            << failed.arg(QStringLiteral("لا يوجد في الجدول db_5_minot العمود 16."));
        QTest::newRow("no rows") << outcome(Outcome::Failed, Problem::NoRows, QStringLiteral("db_5_minot"))
                                 << failed.arg(QStringLiteral("الجدول db_5_minot فارغ لا يحتوي على أي صف."));
        QTest::newRow("cannot write")
            << outcome(Outcome::Failed, Problem::CannotWrite, {}, {}, QStringLiteral("disk I/O error"))
            << failed.arg(QStringLiteral("تعذرت كتابة الملف الجديد: disk I/O error."));
        QTest::newRow("cannot rename")
            << outcome(Outcome::Failed, Problem::CannotRename, {}, {},
                       QStringLiteral("Read-only file system"))
            << failed.arg(QStringLiteral("تعذرت إعادة تسمية الملف: Read-only file system."));
        QTest::newRow("cannot place, put back")
            << outcome(Outcome::Failed, Problem::CannotPlace, {}, {}, QStringLiteral("File exists"))
            << failed.arg(QStringLiteral("تعذر وضع الملف الجديد مكانه: File exists."));
        // Problem and detail match the row above; only the backup path differs. When it is set,
        // the old file is still under the backup name, so the ending names that file instead of
        // saying nothing changed.
        QTest::newRow("cannot place, not put back")
            << outcome(Outcome::Failed, Problem::CannotPlace, {}, {}, QStringLiteral("File exists"), backup)
            << QStringLiteral(
                   "تعذر تحويل ملف الجداول db_taim.mdb من صيغة Access: تعذر وضع الملف الجديد مكانه: File "
                   "exists. الملف القديم محفوظ كما هو باسم db_taim.mdb.access-backup.");
    }
    void importMessages() {
        QFETCH(Outcome, outcome);
        QFETCH(QString, text);
        QCOMPARE(importMessage(kStore, outcome), text);
    }

    // Names and paths are isolated so that they read whole inside the Arabic.
    void storeWords_data() {
        using platform::data::Problem;
        QTest::addColumn<platform::data::StoreStatus>("status");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("brief");
        // Problem means the data one inside this function, hiding the file-wide alias for the
        // import's. Every status carries the path and table, even where the expected text leaves
        // them out.
        const auto status = [](Problem problem, const QString& detail = {}) {
            return platform::data::StoreStatus{problem, kStore, QStringLiteral("db_no_5"), detail};
        };
        // Wraps the text in a left-to-right isolate and the mark that closes it, so the 11
        // characters of db_taim.mdb become 13. The marks are part of the comparison.
        const auto at = [](const QString& text) { return QChar(0x2066) + text + QChar(0x2069); };
        const QString file = at(QStringLiteral("db_taim.mdb"));
        const QString folder = at(QStringLiteral("/school"));
        const QString table = at(QStringLiteral("db_no_5"));
        QTest::newRow("fine") << status(Problem::None) << QString() << QString();
        QTest::newRow("file missing")
            << status(Problem::FileMissing)
            << QStringLiteral("لم يُعثر على الملف \"%1\" في المجلد \"%2\".").arg(file, folder)
            << QStringLiteral("الملف غير موجود");
        QTest::newRow("not a database")
            << status(Problem::NotADatabase)
            << QStringLiteral("الملف \"%1\" في المجلد \"%2\" ليس قاعدة بيانات يمكن قراءتها.")
                   .arg(file, folder)
            << QStringLiteral("الملف ليس قاعدة بيانات");
        // Markers are filled by number, not by place: %3 comes first in the sentence but still
        // takes the third argument, the table.
        QTest::newRow("table missing")
            << status(Problem::TableMissing)
            << QStringLiteral("لا يوجد الجدول \"%3\" في الملف \"%1\" في المجلد \"%2\".")
                   .arg(file, folder, table)
            << QStringLiteral("الجدول غير موجود");
        // The detail holds the missing column's name here, and is isolated like the other names.
        QTest::newRow("column missing")
            << status(Problem::ColumnMissing, QStringLiteral("11"))
            << QStringLiteral("لا يوجد العمود \"%4\" في الجدول \"%3\" من الملف \"%1\" في المجلد \"%2\".")
                   .arg(file, folder, table, at(QStringLiteral("11")))
            << QStringLiteral("عمود غير موجود");
        QTest::newRow("no rows") << status(Problem::NoRows)
                                 << QStringLiteral(
                                        "الجدول \"%3\" في الملف \"%1\" في المجلد \"%2\" لا يحتوي على أي صف.")
                                        .arg(file, folder, table)
                                 << QStringLiteral("الجدول فارغ");
        // This text names no table, so %3 is the detail.
        QTest::newRow("cannot open") << status(Problem::CannotOpen, QStringLiteral("disk I/O error"))
                                     << QStringLiteral("تعذّر فتح الملف \"%1\" في المجلد \"%2\": %3")
                                            .arg(file, folder, at(QStringLiteral("disk I/O error")))
                                     << QStringLiteral("تعذّر فتح الملف");
        QTest::newRow("busy") << status(Problem::Busy, QStringLiteral("database is locked"))
                              << QStringLiteral("الملف \"%1\" في المجلد \"%2\" مشغول ببرنامج آخر، وسيُفتح "
                                                "حين يفرغ: %3")
                                     .arg(file, folder, at(QStringLiteral("database is locked")))
                              << QStringLiteral("الملف مشغول ببرنامج آخر");
        // A write that failed waits to be written again: not yet saved.
        QTest::newRow("write failed")
            << status(Problem::WriteFailed, QStringLiteral("database is locked"))
            << QStringLiteral("لم يُحفظ النص بعد في الجدول \"%3\" من الملف \"%1\" في المجلد \"%2\"، وسيُحفظ "
                              "حين يمكن: %4")
                   .arg(file, folder, table, at(QStringLiteral("database is locked")))
            << QStringLiteral("لم يُحفظ بعد");
    }
    void storeWords() {
        QFETCH(platform::data::StoreStatus, status);
        QFETCH(QString, message);
        QFETCH(QString, brief);
        // The qualified name is needed because this slot has the same name and would hide the
        // function.
        const platform::data::StoreWords words = belvor::bells::storeWords(status);
        QCOMPARE(words.message, message);
        QCOMPARE(words.brief, brief);
    }
};

// Only text and values are compared, so the test runs without a GUI application or a display.
QTEST_GUILESS_MAIN(TestStoreMessages)
#include "test_store_messages.moc"
