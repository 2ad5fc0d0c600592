#include "app/store/ServerStore.h"

#include <QStringList>

namespace belvor::store {

using platform::pgsql::Outcome;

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

QString problemOf(const Cell& cell) {
    if (cell.value.size() > kMaxTimeLength)
        return QStringLiteral("the server's time of bell %1 is %2 characters long, not a bell time")
            .arg(cell.bell)
            .arg(cell.value.size());
    return {};
}
} // namespace

QString tableOf(const Bell& bell) {
    return name(bells::info(bell.timetable).table);
}

QString ServerStore::quotedTable(Timetable timetable) const {
    return c_.identifier(name(bells::info(timetable).table));
}

QString ServerStore::checkLayout() {
    const QStringList edits{QStringLiteral("table_name"), QStringLiteral("column_name"),
                            QStringLiteral("edited_at"), QStringLiteral("edited_by")};
    const Outcome columns =
        c_.exec(QStringLiteral("SELECT table_name, column_name, data_type FROM information_schema.columns "
                               "WHERE table_schema = current_schema() AND table_name IN ($1, $2, $3) "
                               "ORDER BY table_name, ordinal_position"),
                {name(bells::kTimetables[0].table), name(bells::kTimetables[1].table), name(kEditsTable)});
    if (!columns.ok())
        return QStringLiteral("the server's tables cannot be read: %1").arg(columns.error);
    const auto found = [&](const QString& table, QStringList* types) {
        QStringList names;
        for (const QStringList& row : columns.rows) {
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
            return QStringLiteral("the server has no table \"%1\" (set it up with belvor-store init)")
                .arg(table);
        if (names != expected)
            return QStringLiteral("the server's table \"%1\" has the columns %2, not \"1\" to \"%3\"")
                .arg(table, names.join(QStringLiteral(", ")))
                .arg(expected.size());
        for (qsizetype i = 0; i < types.size(); ++i)
            if (types.at(i) != QStringLiteral("text") && types.at(i) != QStringLiteral("character varying"))
                return QStringLiteral("column \"%1\" of the server's table \"%2\" holds %3, not text")
                    .arg(names.at(i), table, types.at(i));
        const Outcome rows = c_.exec(QStringLiteral("SELECT count(*) FROM %1").arg(quotedTable(t)));
        if (!rows.ok())
            return QStringLiteral("the server's table \"%1\" cannot be read: %2").arg(table, rows.error);
        if (rows.rows.value(0).value(0) != QStringLiteral("1"))
            return QStringLiteral("the server's table \"%1\" holds %2 rows, not one")
                .arg(table, rows.rows.value(0).value(0));
    }
    if (found(name(kEditsTable), nullptr) != edits)
        return QStringLiteral("the server has no table \"%1\" as this program keeps it (set it up with "
                              "belvor-store init)")
            .arg(name(kEditsTable));
    return {};
}

QString ServerStore::create() {
    const auto failed = [this](const Outcome& o) {
        c_.exec(QStringLiteral("ROLLBACK"));
        if (o.sqlState == QStringLiteral("42501"))
            return QStringLiteral("this role has no right to create tables here (%1)").arg(o.error);
        return QStringLiteral("the tables could not be created: %1").arg(o.error);
    };
    Outcome o = c_.exec(QStringLiteral("BEGIN"));
    if (!o.ok())
        return failed(o);
    for (Timetable t : kBoth) {
        o = c_.exec(QStringLiteral("SELECT to_regclass($1) IS NOT NULL"), {quotedTable(t)});
        if (!o.ok())
            return failed(o);
        if (o.rows.value(0).value(0) == QStringLiteral("t"))
            continue; // its shape is checked below
        QStringList columns;
        for (const QString& column : columnsOf(t))
            columns.append(c_.identifier(column) + QStringLiteral(" text"));
        o = c_.exec(
            QStringLiteral("CREATE TABLE %1 (%2)").arg(quotedTable(t), columns.join(QStringLiteral(", "))));
        if (!o.ok())
            return failed(o);
        o = c_.exec(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quotedTable(t)));
        if (!o.ok())
            return failed(o);
    }
    o = c_.exec(
        QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (table_name text NOT NULL, column_name text NOT "
                       "NULL, edited_at timestamptz NOT NULL, edited_by text NOT NULL, "
                       "PRIMARY KEY (table_name, column_name))")
            .arg(c_.identifier(name(kEditsTable))));
    if (!o.ok())
        return failed(o);
    o = c_.exec(QStringLiteral("COMMIT"));
    if (!o.ok())
        return failed(o);
    return checkLayout();
}

std::optional<Cell> ServerStore::read(int number, QString* error) {
    const Bell& bell = bells::bell(number);
    const Outcome o = c_.exec(
        QStringLiteral("SELECT t.%1, %2, e.edited_by FROM %3 t LEFT JOIN %4 e ON e.table_name = $1 AND "
                       "e.column_name = $2 LIMIT 1")
            .arg(c_.identifier(bell.columnName()), kEditedAtMs, quotedTable(bell.timetable),
                 c_.identifier(name(kEditsTable))),
        {tableOf(bell), bell.columnName()});
    if (!o.ok() || o.rows.isEmpty()) {
        if (error)
            *error =
                o.ok() ? QStringLiteral("the server's table \"%1\" has no row").arg(tableOf(bell)) : o.error;
        return std::nullopt;
    }
    const QStringList& row = o.rows.first();
    Cell cell{number, row.value(0), fromMs(row.value(1)), row.value(2), {}};
    cell.problem = problemOf(cell);
    return cell;
}

std::optional<QList<Cell>> ServerStore::readAll(QString* error) {
    QList<Cell> cells;
    for (const Bell& bell : bells::kTable) {
        const std::optional<Cell> cell = read(bell.number, error);
        if (!cell)
            return std::nullopt;
        cells.append(*cell);
    }
    return cells;
}

PushOutcome ServerStore::push(const Edit& edit) {
    PushOutcome outcome;
    const auto failed = [&](const QString& why) {
        c_.exec(QStringLiteral("ROLLBACK"));
        outcome.kind = PushOutcome::Failed;
        outcome.error = why;
        return outcome;
    };
    const Bell& bell = bells::bell(edit.bell);
    Outcome o = c_.exec(QStringLiteral("BEGIN"));
    if (!o.ok())
        return failed(o.error);
    // The row's lock first, then the read in a statement of its own: it then
    // sees every edit committed before the lock was had, its time included.
    o = c_.exec(QStringLiteral("SELECT 1 FROM %1 FOR UPDATE").arg(quotedTable(bell.timetable)));
    if (!o.ok())
        return failed(o.error);
    QString error;
    const std::optional<Cell> held = read(edit.bell, &error);
    if (!held)
        return failed(error);
    if (held->at.isValid() && held->at != edit.base && held->value != edit.value)
        outcome.overwritten = *held;
    if (!isLater(edit.at, edit.by, held->at, held->by)) {
        c_.exec(QStringLiteral("COMMIT"));
        outcome.kind = PushOutcome::Lost;
        outcome.server = *held;
        return outcome;
    }
    o = c_.exec(QStringLiteral("UPDATE %1 SET %2 = $1")
                    .arg(quotedTable(bell.timetable), c_.identifier(bell.columnName())),
                {edit.value});
    if (!o.ok())
        return failed(o.error);
    o = c_.exec(
        QStringLiteral("INSERT INTO %1 VALUES ($1, $2, to_timestamp($3::double precision / 1000), $4) "
                       "ON CONFLICT (table_name, column_name) DO UPDATE "
                       "SET edited_at = excluded.edited_at, edited_by = excluded.edited_by")
            .arg(c_.identifier(name(kEditsTable))),
        {tableOf(bell), bell.columnName(), QString::number(edit.at.toMSecsSinceEpoch()), edit.by});
    if (!o.ok())
        return failed(o.error);
    o = c_.exec(QStringLiteral("SELECT pg_notify($1, $2)"), {name(kChannel), payloadOf(edit.bell)});
    if (!o.ok())
        return failed(o.error);
    o = c_.exec(QStringLiteral("COMMIT"));
    if (!o.ok())
        return failed(o.error);
    outcome.kind = PushOutcome::Won;
    outcome.server = {edit.bell, edit.value, edit.at, edit.by, {}};
    if (outcome.overwritten.at == edit.at && outcome.overwritten.by == edit.by)
        outcome.overwritten = {}; // the same edit pushed again
    return outcome;
}

QString ServerStore::listen() {
    const Outcome o = c_.exec(QStringLiteral("LISTEN %1").arg(c_.identifier(name(kChannel))));
    return o.ok() ? QString() : o.error;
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
