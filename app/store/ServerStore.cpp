#include "app/store/ServerStore.h"

#include <QStringList>

namespace belvor::store {

using platform::com::Error;
using platform::com::Result;
using platform::com::Status;
using platform::pgsql::Rows;

namespace {
const Timetable kBoth[] = {Timetable::WithFiveMinutes, Timetable::WithoutFiveMinutes};

QString name(std::u16string_view text) {
    return bells::text(text);
}

QStringList columnsOf(Timetable timetable) {
    QStringList columns;
    for (const Bell& bell : bells::of(timetable))
        columns.append(bell.columnName());
    return columns;
}

// Edit times travel as milliseconds since the epoch, so that no time zone
// setting of either side can shift them.
const QString kEditedAtMs = QStringLiteral("floor(extract(epoch from e.edited_at) * 1000)::bigint");

QDateTime fromMs(const QString& ms) {
    bool ok = false;
    const qint64 value = ms.toLongLong(&ok);
    return ok ? QDateTime::fromMSecsSinceEpoch(value, Qt::UTC) : QDateTime();
}

// Later wins; the same moment goes to the computer whose name sorts later,
// so that every copy decides alike.
bool isLater(const QDateTime& at, const QString& by, const QDateTime& thanAt, const QString& thanBy) {
    if (!thanAt.isValid())
        return true;
    if (at != thanAt)
        return at > thanAt;
    return by >= thanBy;
}

Status checkValue(const Cell& cell) {
    if (cell.value.size() > kMaxTimeLength)
        return Error{errc::NotATime,
                     QStringLiteral("the server's time of bell %1 is %2 characters long, not a bell time")
                         .arg(cell.bell)
                         .arg(cell.value.size())};
    return {};
}

// The record's tables, made where missing. No key: a row of another computer
// may hold anything (a name of any length), and a sounding sent twice is
// shown once by the report.
QStringList recordTables(platform::pgsql::Connection& c) {
    const QString soundings = c.identifier(name(kSoundingsTable));
    const QString alive = c.identifier(name(kAliveTable));
    return {
        QStringLiteral(
            "CREATE TABLE IF NOT EXISTS %1 (computer text NOT NULL, day date NOT NULL, timetable "
            "text NOT NULL, bell integer NOT NULL, minute text NOT NULL, sounded_at text NOT NULL, "
            "outcome text NOT NULL, failed boolean NOT NULL, cause text NOT NULL DEFAULT '', "
            "recorded timestamptz NOT NULL DEFAULT now())")
            .arg(soundings),
        QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (day)")
            .arg(c.identifier(name(kSoundingsTable) + QStringLiteral("_day")), soundings),
        QStringLiteral(
            "CREATE TABLE IF NOT EXISTS %1 (computer text NOT NULL, day date NOT NULL, seen_at text "
            "NOT NULL, armed text NOT NULL, recorded timestamptz NOT NULL DEFAULT now())")
            .arg(alive),
        QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (day)")
            .arg(c.identifier(name(kAliveTable) + QStringLiteral("_day")), alive),
    };
}

Error badLayout(const QString& words) {
    return {errc::BadLayout, words};
}

// The server's error with what the store was doing in front; its number stays.
Error saying(const QString& doing, const Error& error) {
    return {error.number, QStringLiteral("%1: %2").arg(doing, error.description)};
}
} // namespace

QString tableOf(const Bell& bell) {
    return name(bells::info(bell.timetable).table);
}

QString ServerStore::quotedTable(Timetable timetable) const {
    return c_.identifier(name(bells::info(timetable).table));
}

Status ServerStore::checkLayout() {
    const QStringList edits{QStringLiteral("table_name"), QStringLiteral("column_name"),
                            QStringLiteral("edited_at"), QStringLiteral("edited_by")};
    const Result<Rows> columns =
        c_.exec(QStringLiteral("SELECT table_name, column_name, data_type FROM information_schema.columns "
                               "WHERE table_schema = current_schema() AND table_name IN ($1, $2, $3) "
                               "ORDER BY table_name, ordinal_position"),
                {name(bells::kTimetables[0].table), name(bells::kTimetables[1].table), name(kEditsTable)});
    if (!columns)
        return saying(QStringLiteral("the server's tables cannot be read"), columns.error());
    const auto found = [&](const QString& table, QStringList* types) {
        QStringList names;
        for (const QStringList& row : *columns) {
            if (row.value(0) != table)
                continue;
            names.append(row.value(1));
            if (types)
                types->append(row.value(2));
        }
        return names;
    };
    for (Timetable t : kBoth) {
        const QString table = name(bells::info(t).table);
        QStringList types;
        const QStringList names = found(table, &types);
        const QStringList expected = columnsOf(t);
        if (names.isEmpty())
            return badLayout(
                QStringLiteral("the server has no table \"%1\" (set it up with belvor-store init)")
                    .arg(table));
        if (names != expected)
            return badLayout(
                QStringLiteral("the server's table \"%1\" has the columns %2, not \"1\" to \"%3\"")
                    .arg(table, names.join(QStringLiteral(", ")))
                    .arg(expected.size()));
        for (qsizetype i = 0; i < types.size(); ++i)
            if (types.at(i) != QStringLiteral("text") && types.at(i) != QStringLiteral("character varying"))
                return badLayout(
                    QStringLiteral("column \"%1\" of the server's table \"%2\" holds %3, not text")
                        .arg(names.at(i), table, types.at(i)));
        const Result<Rows> rows = c_.exec(QStringLiteral("SELECT count(*) FROM %1").arg(quotedTable(t)));
        if (!rows)
            return saying(QStringLiteral("the server's table \"%1\" cannot be read").arg(table),
                          rows.error());
        if (rows->value(0).value(0) != QStringLiteral("1"))
            return badLayout(QStringLiteral("the server's table \"%1\" holds %2 rows, not one")
                                 .arg(table, rows->value(0).value(0)));
    }
    if (found(name(kEditsTable), nullptr) != edits)
        return badLayout(QStringLiteral("the server has no table \"%1\" as this program keeps it (set it up "
                                        "with belvor-store init)")
                             .arg(name(kEditsTable)));
    return {};
}

Status ServerStore::create() {
    const auto failed = [this](const Result<Rows>& o) -> Status {
        rollBack();
        const Error& e = o.error();
        if (e.number == platform::pgsql::errc::NoRight)
            return Error{
                e.number,
                QStringLiteral("this role has no right to create tables here (%1)").arg(e.description)};
        return saying(QStringLiteral("the tables could not be created"), e);
    };
    Result<Rows> o = c_.exec(QStringLiteral("BEGIN"));
    if (!o)
        return failed(o);
    for (Timetable t : kBoth) {
        o = c_.exec(QStringLiteral("SELECT to_regclass($1) IS NOT NULL"), {quotedTable(t)});
        if (!o)
            return failed(o);
        if (o->value(0).value(0) == QStringLiteral("t"))
            continue; // its shape is checked below
        QStringList columns;
        for (const QString& column : columnsOf(t))
            columns.append(c_.identifier(column) + QStringLiteral(" text"));
        o = c_.exec(
            QStringLiteral("CREATE TABLE %1 (%2)").arg(quotedTable(t), columns.join(QStringLiteral(", "))));
        if (!o)
            return failed(o);
        o = c_.exec(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quotedTable(t)));
        if (!o)
            return failed(o);
    }
    o = c_.exec(
        QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (table_name text NOT NULL, column_name text NOT "
                       "NULL, edited_at timestamptz NOT NULL, edited_by text NOT NULL, "
                       "PRIMARY KEY (table_name, column_name))")
            .arg(c_.identifier(name(kEditsTable))));
    if (!o)
        return failed(o);
    for (const QString& statement : recordTables(c_)) {
        o = c_.exec(statement);
        if (!o)
            return failed(o);
    }
    o = c_.exec(QStringLiteral("COMMIT"));
    if (!o)
        return failed(o);
    return checkLayout();
}

Result<bool> ServerStore::createRecord() {
    const auto failed = [this](const Error& e) -> Error {
        rollBack();
        if (e.number == platform::pgsql::errc::NoRight)
            return {e.number,
                    QStringLiteral("this role has no right to create tables here (%1)").arg(e.description)};
        return saying(QStringLiteral("the record's tables could not be created"), e);
    };
    Result<Rows> o = c_.exec(QStringLiteral("BEGIN"));
    if (!o)
        return failed(o.error());
    o = c_.exec(QStringLiteral("SELECT to_regclass($1) IS NOT NULL AND to_regclass($2) IS NOT NULL"),
                {c_.identifier(name(kSoundingsTable)), c_.identifier(name(kAliveTable))});
    if (!o)
        return failed(o.error());
    const bool there = o->value(0).value(0) == QStringLiteral("t");
    for (const QString& statement : recordTables(c_)) {
        o = c_.exec(statement);
        if (!o)
            return failed(o.error());
    }
    o = c_.exec(QStringLiteral("COMMIT"));
    if (!o)
        return failed(o.error());
    return !there;
}

Status ServerStore::record(const SchoolSounding& s) {
    const Result<Rows> o = c_.exec(
        QStringLiteral("INSERT INTO %1 (computer, day, timetable, bell, minute, sounded_at, outcome, failed, "
                       "cause) VALUES ($1, $2::date, $3, $4::integer, $5, $6, $7, $8::boolean, $9)")
            .arg(c_.identifier(name(kSoundingsTable))),
        {s.computer, s.day.toString(Qt::ISODate), s.timetable, QString::number(s.bell), s.minute, s.at,
         s.outcome, s.failed ? QStringLiteral("true") : QStringLiteral("false"), s.cause});
    if (!o)
        return saying(QStringLiteral("the sounding could not be recorded"), o.error());
    return {};
}

Status ServerStore::markAlive(const QString& computer, const QDateTime& at, const QString& armed) {
    const Result<Rows> o = c_.exec(
        QStringLiteral("INSERT INTO %1 (computer, day, seen_at, armed) VALUES ($1, $2::date, $3, $4)")
            .arg(c_.identifier(name(kAliveTable))),
        {computer, at.date().toString(Qt::ISODate), at.time().toString(QStringLiteral("HH:mm:ss")), armed});
    if (!o)
        return saying(QStringLiteral("the alive mark could not be recorded"), o.error());
    return {};
}

Result<SchoolRecord> ServerStore::readSchool(const QDate& from, int days) {
    // Texts are cut on the server already: a row of another computer may
    // hold megabytes, which no report shows.
    const QStringList range{from.toString(Qt::ISODate), from.addDays(days).toString(Qt::ISODate)};
    const Result<Rows> soundings = c_.exec(
        QStringLiteral(
            "SELECT left(computer, 1000), to_char(day, 'YYYY-MM-DD'), left(timetable, 1000), bell, "
            "left(minute, 100), left(sounded_at, 100), left(outcome, 1000), failed, left(cause, 1000) "
            "FROM %1 WHERE day >= $1::date AND day < $2::date ORDER BY day, sounded_at")
            .arg(c_.identifier(name(kSoundingsTable))),
        range);
    if (!soundings)
        return saying(QStringLiteral("the school's soundings cannot be read"), soundings.error());
    const Result<Rows> spans = c_.exec(
        QStringLiteral("SELECT left(computer, 1000), to_char(day, 'YYYY-MM-DD'), left(armed, 10000), "
                       "left(min(seen_at), 100), left(max(seen_at), 100) FROM %1 WHERE day >= $1::date AND "
                       "day < $2::date GROUP BY computer, day, armed")
            .arg(c_.identifier(name(kAliveTable))),
        range);
    if (!spans)
        return saying(QStringLiteral("the school's alive marks cannot be read"), spans.error());
    SchoolRecord record;
    record.soundings.reserve(soundings->size());
    for (const QStringList& r : *soundings)
        record.soundings.append({r.value(0), QDate::fromString(r.value(1), Qt::ISODate), r.value(2),
                                 r.value(3).toInt(), r.value(4), r.value(5), r.value(6),
                                 r.value(7) == QStringLiteral("t"), r.value(8)});
    record.spans.reserve(spans->size());
    for (const QStringList& r : *spans)
        record.spans.append(
            {r.value(0), QDate::fromString(r.value(1), Qt::ISODate), r.value(2), r.value(3), r.value(4)});
    return record;
}

Status ServerStore::grant(const QString& role) {
    const QString who = c_.identifier(role);
    const QString timetables =
        QStringList{quotedTable(Timetable::WithFiveMinutes), quotedTable(Timetable::WithoutFiveMinutes),
                    c_.identifier(name(kEditsTable))}
            .join(QStringLiteral(", "));
    const QString record =
        c_.identifier(name(kSoundingsTable)) + QStringLiteral(", ") + c_.identifier(name(kAliveTable));
    for (const QString& statement :
         {QStringLiteral("GRANT SELECT, INSERT, UPDATE ON %1 TO %2").arg(timetables, who),
          QStringLiteral("GRANT SELECT, INSERT ON %1 TO %2").arg(record, who)}) {
        const Result<Rows> o = c_.exec(statement);
        if (!o)
            return saying(QStringLiteral("the rights could not be given"), o.error());
    }
    return {};
}

Result<Cell> ServerStore::read(int number) {
    const Bell& bell = bells::bell(number);
    const Result<Rows> o = c_.exec(
        QStringLiteral("SELECT t.%1, %2, e.edited_by FROM %3 t LEFT JOIN %4 e ON e.table_name = $1 AND "
                       "e.column_name = $2 LIMIT 1")
            .arg(c_.identifier(bell.columnName()), kEditedAtMs, quotedTable(bell.timetable),
                 c_.identifier(name(kEditsTable))),
        {tableOf(bell), bell.columnName()});
    if (!o)
        return o.error();
    if (o->isEmpty())
        return badLayout(QStringLiteral("the server's table \"%1\" has no row").arg(tableOf(bell)));
    const QStringList& row = o->first();
    Cell cell{number, row.value(0), fromMs(row.value(1)), row.value(2), {}};
    cell.status = checkValue(cell);
    return cell;
}

Result<QList<Cell>> ServerStore::readAll() {
    QList<Cell> cells;
    for (const Bell& bell : bells::kTable) {
        const Result<Cell> cell = read(bell.number);
        if (!cell)
            return cell.error();
        cells.append(*cell);
    }
    return cells;
}

PushOutcome ServerStore::push(const Edit& edit) {
    PushOutcome outcome;
    const auto failed = [&](const Error& why) {
        rollBack();
        outcome.kind = PushOutcome::Failed;
        outcome.error = why;
        return outcome;
    };
    const Bell& bell = bells::bell(edit.bell);
    Result<Rows> o = c_.exec(QStringLiteral("BEGIN"));
    if (!o)
        return failed(o.error());
    // The row's lock first, then the read in a statement of its own: it then
    // sees every edit committed before the lock was had, its time included.
    o = c_.exec(QStringLiteral("SELECT 1 FROM %1 FOR UPDATE").arg(quotedTable(bell.timetable)));
    if (!o)
        return failed(o.error());
    const Result<Cell> held = read(edit.bell);
    if (!held)
        return failed(held.error());
    if (held->at.isValid() && held->at != edit.base && held->value != edit.value)
        outcome.overwritten = *held;
    if (!isLater(edit.at, edit.by, held->at, held->by)) {
        // Only a read was made: a commit that fails loses nothing.
        static_cast<void>(c_.exec(QStringLiteral("COMMIT")));
        outcome.kind = PushOutcome::Lost;
        outcome.server = *held;
        return outcome;
    }
    o = c_.exec(QStringLiteral("UPDATE %1 SET %2 = $1")
                    .arg(quotedTable(bell.timetable), c_.identifier(bell.columnName())),
                {edit.value});
    if (!o)
        return failed(o.error());
    o = c_.exec(
        QStringLiteral("INSERT INTO %1 VALUES ($1, $2, to_timestamp($3::double precision / 1000), $4) "
                       "ON CONFLICT (table_name, column_name) DO UPDATE "
                       "SET edited_at = excluded.edited_at, edited_by = excluded.edited_by")
            .arg(c_.identifier(name(kEditsTable))),
        {tableOf(bell), bell.columnName(), QString::number(edit.at.toMSecsSinceEpoch()), edit.by});
    if (!o)
        return failed(o.error());
    o = c_.exec(QStringLiteral("SELECT pg_notify($1, $2)"), {name(kChannel), payloadOf(edit.bell)});
    if (!o)
        return failed(o.error());
    o = c_.exec(QStringLiteral("COMMIT"));
    if (!o)
        return failed(o.error());
    outcome.kind = PushOutcome::Won;
    outcome.server = {edit.bell, edit.value, edit.at, edit.by, {}};
    if (outcome.overwritten.at == edit.at && outcome.overwritten.by == edit.by)
        outcome.overwritten = {}; // the same edit pushed again
    return outcome;
}

Status ServerStore::listen() {
    const Result<Rows> o = c_.exec(QStringLiteral("LISTEN %1").arg(c_.identifier(name(kChannel))));
    if (!o)
        return o.error();
    return {};
}

void ServerStore::rollBack() {
    // After a failure: a rollback that fails too has nothing left to undo
    // (the server ends the transaction with the connection).
    static_cast<void>(c_.exec(QStringLiteral("ROLLBACK")));
}

QString ServerStore::payloadOf(int number) {
    const Bell& bell = bells::bell(number);
    return tableOf(bell) + QLatin1Char(' ') + bell.columnName();
}

int ServerStore::bellOfPayload(const QString& payload) {
    const QStringList parts = payload.split(QLatin1Char(' '));
    if (parts.size() != 2)
        return 0;
    for (const Bell& bell : bells::kTable)
        if (tableOf(bell) == parts.at(0) && bell.columnName() == parts.at(1))
            return bell.number;
    return 0;
}

} // namespace belvor::store
