/*
 * Puts the states of the store and of the bells' times into Arabic sentences. An import is worded
 * by its kind, then by whether a backup exists, with the cause supplied by why(). A store's status
 * becomes a pair, the full sentence and a short form of it, and bells that cannot ring become a
 * similar pair. Names and paths in the status and late-opening texts pass through isolated()
 * first, since Latin text would otherwise be reordered within the Arabic.
 */
#include "app/bells/StoreMessages.h"

#include <QFileInfo>

namespace belvor::bells {
namespace {

using Outcome = platform::access::ImportOutcome;

// Why the import failed, as one sentence.
QString why(const Outcome& outcome) {
    const QString converter = QString::fromLatin1(platform::access::kConverterName);
    switch (outcome.problem) {
    case Outcome::Problem::CannotCreate:
        return QStringLiteral("تعذر إنشاء ملف جديد بجانبه: %1.").arg(outcome.detail);
    case Outcome::Problem::NoConverter:
        return QStringLiteral("أداة التحويل %1 غير موجودة بجانب البرنامج.").arg(converter);
    case Outcome::Problem::CannotStart:
        return QStringLiteral("تعذر تشغيل أداة التحويل %1.").arg(converter);
    case Outcome::Problem::MissingTable:
        return QStringLiteral("لا يوجد فيه الجدول %1.").arg(outcome.table);
    case Outcome::Problem::MissingColumn:
        return QStringLiteral("لا يوجد في الجدول %1 العمود %2.").arg(outcome.table, outcome.column);
    case Outcome::Problem::NoRows:
        return QStringLiteral("الجدول %1 فارغ لا يحتوي على أي صف.").arg(outcome.table);
    case Outcome::Problem::CannotWrite:
        return QStringLiteral("تعذرت كتابة الملف الجديد: %1.").arg(outcome.detail);
    case Outcome::Problem::CannotRename:
        return QStringLiteral("تعذرت إعادة تسمية الملف: %1.").arg(outcome.detail);
    case Outcome::Problem::CannotPlace:
        return QStringLiteral("تعذر وضع الملف الجديد مكانه: %1.").arg(outcome.detail);
    // Both leave the switch for the sentence about a damaged file, so a failed import that carries
    // no problem still gets a cause.
    case Outcome::Problem::None:
    case Outcome::Problem::Unreadable:
        break;
    }
    return QStringLiteral("الملف تالف أو ناقص ولا يمكن قراءته.");
}

// A name or path kept whole and left to right inside an Arabic sentence.
QString isolated(const QString& text) {
    // U+2066 opens a left-to-right isolate and U+2069 closes it. The two must stay paired, or the
    // isolate would run on into the rest of the sentence. Empty text still yields the two
    // invisible marks, so the result is never an empty string.
    return QChar(0x2066) + text + QChar(0x2069);
}

} // namespace

QString importMessage(const QString& storePath, const Outcome& outcome) {
    // Only the file name is shown: "/data/x.mdb" becomes "x.mdb".
    const QString store = QFileInfo(storePath).fileName();
    const QString backup = QFileInfo(outcome.backupPath).fileName();
    switch (outcome.kind) {
    case Outcome::NotAccess:
        return {};
    case Outcome::Imported:
        return QStringLiteral(
                   "تم تحويل ملف الجداول %1 من صيغة Access إلى الصيغة الجديدة، وحُفظ الملف القديم كما هو "
                   "باسم %2.")
            .arg(store, backup);
    case Outcome::Failed:
        break;
    }
    // The backup path decides what the user is told of the old file: with one, the name it is kept
    // under; without one, that the file has not changed. Both sentences fill their places in a
    // single arg() call, so a percent sign inside the text from why() is not taken for a place of
    // its own.
    if (!outcome.backupPath.isEmpty())
        return QStringLiteral(
                   "تعذر تحويل ملف الجداول %1 من صيغة Access: %2 الملف القديم محفوظ كما هو باسم %3.")
            .arg(store, why(outcome), backup);
    return QStringLiteral("تعذر تحويل ملف الجداول %1 من صيغة Access: %2 لم يتغير الملف.")
        .arg(store, why(outcome));
}

platform::data::StoreWords storeWords(const platform::data::StoreStatus& status) {
    using platform::data::Problem;
    // absolutePath() completes a relative path from the current directory, so the folder named is
    // a full one.
    const QFileInfo info(status.path);
    const QString file = isolated(info.fileName());
    const QString folder = isolated(info.absolutePath());
    const QString table = isolated(status.table);
    const QString detail = isolated(status.detail);
    switch (status.problem) {
    case Problem::None:
        break;
    case Problem::FileMissing:
        return {QStringLiteral("لم يُعثر على الملف \"%1\" في المجلد \"%2\".").arg(file, folder),
                QStringLiteral("الملف غير موجود")};
    case Problem::NotADatabase:
        return {
            QStringLiteral("الملف \"%1\" في المجلد \"%2\" ليس قاعدة بيانات يمكن قراءتها.").arg(file, folder),
            QStringLiteral("الملف ليس قاعدة بيانات")};
    case Problem::TableMissing:
        // The place numbers follow the order of the arguments, not of the sentence: %3 is the
        // table although it is read first. A reworded sentence may move the places freely, but the
        // arguments must keep their order.
        return {QStringLiteral("لا يوجد الجدول \"%3\" في الملف \"%1\" في المجلد \"%2\".")
                    .arg(file, folder, table),
                QStringLiteral("الجدول غير موجود")};
    case Problem::ColumnMissing:
        return {QStringLiteral("لا يوجد العمود \"%4\" في الجدول \"%3\" من الملف \"%1\" في المجلد \"%2\".")
                    .arg(file, folder, table, detail),
                QStringLiteral("عمود غير موجود")};
    case Problem::NoRows:
        return {QStringLiteral("الجدول \"%3\" في الملف \"%1\" في المجلد \"%2\" لا يحتوي على أي صف.")
                    .arg(file, folder, table),
                QStringLiteral("الجدول فارغ")};
    // Here and for Busy, %3 is the detail, as no table is named; for ColumnMissing and WriteFailed
    // the detail is %4.
    case Problem::CannotOpen:
        return {QStringLiteral("تعذّر فتح الملف \"%1\" في المجلد \"%2\": %3").arg(file, folder, detail),
                QStringLiteral("تعذّر فتح الملف")};
    case Problem::Busy:
        return {QStringLiteral("الملف \"%1\" في المجلد \"%2\" مشغول ببرنامج آخر، وسيُفتح حين يفرغ: %3")
                    .arg(file, folder, detail),
                QStringLiteral("الملف مشغول ببرنامج آخر")};
    case Problem::WriteFailed:
        return {QStringLiteral("لم يُحفظ النص بعد في الجدول \"%3\" من الملف \"%1\" في المجلد \"%2\"، "
                               "وسيُحفظ حين يمكن: %4")
                    .arg(file, folder, table, detail),
                QStringLiteral("لم يُحفظ بعد")};
    }
    return {};
}

QString openedLateMessage(const QString& storeFile, const QString& table) {
    return QStringLiteral("فُتح الجدول \"%2\" من الملف \"%1\" بعد أن تركه البرنامج الآخر، وأُخذت أوقاته.")
        .arg(isolated(QFileInfo(storeFile).fileName()), isolated(table));
}

std::pair<QString, QString> unringableWords(const QList<int>& bells,
                                            const std::function<QString(int)>& time) {
    // Without this, an empty list would still give the heading, with no numbers after it. `time`
    // is not called in that case; otherwise it must be callable, and it is asked once for each
    // bell.
    if (bells.isEmpty())
        return {};
    QStringList numbers, lines;
    for (int bell : bells) {
        numbers << QString::number(bell);
        // The bell's number is filled in first and its text last, so a text that itself contains
        // "%1" is shown as it stands. For bells 3 and 7 the brief form lists both numbers on one
        // line, and the detail has two lines.
        lines << QStringLiteral("الجرس %1 «%2» لن يرن: الوقت يكتب hh:mm من 00:00 إلى 23:59")
                     .arg(bell)
                     .arg(time(bell));
    }
    return {QStringLiteral("أجراس لن ترن: %1").arg(numbers.join(QStringLiteral("، "))),
            lines.join(QLatin1Char('\n'))};
}

} // namespace belvor::bells
