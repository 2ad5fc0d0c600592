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
    case Outcome::Problem::None:
    case Outcome::Problem::Unreadable:
        break;
    }
    return QStringLiteral("الملف تالف أو ناقص ولا يمكن قراءته.");
}

} // namespace

QString importMessage(const QString& storePath, const Outcome& outcome) {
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
    if (!outcome.backupPath.isEmpty())
        return QStringLiteral(
                   "تعذر تحويل ملف الجداول %1 من صيغة Access: %2 الملف القديم محفوظ كما هو باسم %3.")
            .arg(store, why(outcome), backup);
    return QStringLiteral("تعذر تحويل ملف الجداول %1 من صيغة Access: %2 لم يتغير الملف.")
        .arg(store, why(outcome));
}

} // namespace belvor::bells
