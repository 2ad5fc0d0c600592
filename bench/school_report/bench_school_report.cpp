// bench_school_report SERVER [RUNS] [COMPUTERS]
//
// Against the PostgreSQL server SERVER (a libpq connection string; the tables
// are created if missing and the day's rows replaced), a school of COMPUTERS
// (default 50) over one day: each marked alive every minute of the day with
// the bells of both timetables still to ring, each bell sounded once, every
// seventh computer's bell 5 failed and every eleventh computer gone before
// bell 21. Then, medians of RUNS (default 15):
//   report   one connection, the day read, judged and printed as text, in
//            this process, as `belvor --journal --school` does;
//   page     the same printed as the HTML page;
//   command  `belvor --journal --school DAY` itself, as a process (the
//            settings file in $XDG_CONFIG_HOME names the server);
//   raw      the baseline: one connection and every row of the day read,
//            nothing judged or printed.
// Prints key=value lines.
#include "app/CommandLine.h"
#include "app/bells/BellTable.h"
#include "app/journal/SchoolReport.h"
#include "app/store/SchoolJournal.h"
#include "app/store/ServerStore.h"
#include "platform/pgsql/Connection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTextStream>
#include <QTime>

#include <algorithm>
#include <cstdio>

using platform::pgsql::Connection;

namespace {
// The inserts, the deletes, the reports and the raw read all take this one day, so a new run
// replaces its own rows and leaves those of other days alone.
const QDate kDay(2026, 12, 17);

// The list comes by value, so sorting leaves the caller's run order alone. An even count gives the
// upper of the two middle values: of 4 sorted figures, the one at index 2. The list must hold at
// least one figure.
double median(QList<double> ms) {
    std::sort(ms.begin(), ms.end());
    return ms.at(ms.size() / 2);
}

// Bell n's minute: the first of each timetable at 07:00, then every 15
// (with five minutes) or 20 minutes.
QString minuteOf(const belvor::Bell& bell) {
    const belvor::TimetableInfo& info = belvor::bells::info(bell.timetable);
    const int step = bell.timetable == belvor::Timetable::WithFiveMinutes ? 15 : 20;
    // The count starts at the timetable's own first bell: the fourth bell is 3 steps on, 07:45 at
    // 15 minutes and 08:00 at 20. The zero-padded HH:mm form matters, since fill() and its SQL
    // compare these times as text.
    return QTime(7, 0).addSecs(60 * step * (bell.number - info.firstBell)).toString(QStringLiteral("HH:mm"));
}

// Builds a PostgreSQL array literal, such as {"07:00","07:15"}, to pass a whole list as one
// parameter. The quotes keep commas inside an item from splitting it and turn an empty item into
// an empty string. Items must hold no quote or backslash, as none is escaped. An empty list gives
// {}, an empty array.
QString arrayOf(const QStringList& items) {
    QStringList quoted;
    for (const QString& i : items)
        quoted.append(QLatin1Char('"') + i + QLatin1Char('"'));
    return QLatin1Char('{') + quoted.join(QLatin1Char(',')) + QLatin1Char('}');
}

// Returns false at the first statement that fails. No transaction is opened here, so a failed run
// can leave part of the day behind; the deletes clear it on the next run.
bool fill(Connection& c, int computers) {
    belvor::store::ServerStore store(c);
    if (!store.createRecord())
        return false;
    // Every minute's mark: the bells whose minute is still to come.
    QStringList seen;
    // Runs parallel to seen: the same index is the same minute, and unnest pairs the two lists by
    // position.
    QStringList armed;
    for (int m = 0; m < 24 * 60; ++m) {
        const QTime at = QTime(0, 0).addSecs(60 * m);
        QList<belvor::ArmedBell> bells;
        // The comparison is strict, so a bell no longer counts as armed in its own minute: the
        // mark at 07:00 leaves out the 07:00 bells but still lists those of 07:15 and 07:20.
        for (const belvor::Bell& bell : belvor::bells::kTable)
            if (minuteOf(bell) > at.toString(QStringLiteral("HH:mm")))
                bells.append({belvor::timetableOption(bell.timetable), bell.number, minuteOf(bell)});
        seen.append(at.toString(QStringLiteral("HH:mm:ss")));
        armed.append(belvor::armedText(bells));
    }
    // These three lists also go by position, one entry for each bell of the table. The numbers
    // travel as text and are cast to int[] in the SQL.
    QStringList timetables;
    QStringList numbers;
    QStringList minutes;
    for (const belvor::Bell& bell : belvor::bells::kTable) {
        timetables.append(belvor::timetableOption(bell.timetable));
        numbers.append(QString::number(bell.number));
        minutes.append(minuteOf(bell));
    }
    const QString day = kDay.toString(Qt::ISODate);
    // This is SQL text pasted into both inserts, not a value: c = 7 gives computer-07. The names
    // stay distinct for c from 1 to 99.
    const QString computer = QStringLiteral("'computer-' || lpad(c::text, 2, '0')");
    // The order matters: old rows go first, and ANALYZE comes last so that the planner knows the
    // new rows before anything is timed. As text '08:30:00' sorts after '08:30', so a computer
    // divisible by 11 keeps its marks up to 08:29:00, 510 of 1440, but still has a sounding at
    // 08:30. With 50 computers that makes 46 * 1440 + 4 * 510 = 68280 marks.
    for (const QString& sql :
         {QStringLiteral("DELETE FROM belvor_alive WHERE day = $1::date"),
          QStringLiteral("DELETE FROM belvor_soundings WHERE day = $1::date"),
          QStringLiteral("INSERT INTO belvor_alive (computer, day, seen_at, armed) SELECT %1, $1::date, "
                         "x.seen, x.armed FROM generate_series(1, %2) c, unnest($2::text[], $3::text[]) AS "
                         "x(seen, armed) WHERE NOT (c %% 11 = 0 AND x.seen > '08:30')")
              .arg(computer)
              .arg(computers)
              .replace(QStringLiteral("%%"), QStringLiteral("%")),
          QStringLiteral(
              "INSERT INTO belvor_soundings (computer, day, timetable, bell, minute, sounded_at, "
              "outcome, failed, cause) SELECT %1, $1::date, x.t, x.b, x.m, x.m || ':02', CASE WHEN "
              "c %% 7 = 0 AND x.b = 5 THEN 'file missing' ELSE 'played' END, c %% 7 = 0 AND x.b = 5, "
              "'' FROM generate_series(1, %2) c, unnest($2::text[], $3::int[], $4::text[]) AS x(t, "
              "b, m) WHERE NOT (c %% 11 = 0 AND x.m > '08:30')")
              .arg(computer)
              .arg(computers)
              .replace(QStringLiteral("%%"), QStringLiteral("%")),
          QStringLiteral("ANALYZE belvor_alive"), QStringLiteral("ANALYZE belvor_soundings")}) {
        // The values must match the placeholders of each statement. The table name with " (" after
        // it occurs only in the inserts, which are tested first because they contain $1 too.
        // ANALYZE takes no values.
        const QStringList params =
            sql.contains(QStringLiteral("belvor_alive (")) ? QStringList{day, arrayOf(seen), arrayOf(armed)}
            : sql.contains(QStringLiteral("belvor_soundings ("))
                ? QStringList{day, arrayOf(timetables), arrayOf(numbers), arrayOf(minutes)}
            : sql.contains(QStringLiteral("$1")) ? QStringList{day}
                                                 : QStringList{};
        const platform::com::Result<platform::pgsql::Rows> o = c.exec(sql, params);
        if (!o) {
            std::fprintf(stderr, "bench_school_report: %s\n", qPrintable(o.error().description));
            return false;
        }
    }
    return true;
}
} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: bench_school_report SERVER [RUNS] [COMPUTERS]\n");
        return 2;
    }
    const QString& server = args.at(1);
    // Text that is no number becomes 0 here, while the medians at the end need at least one run.
    const int runs = args.size() > 2 ? args.at(2).toInt() : 15;
    const int computers = args.size() > 3 ? args.at(3).toInt() : 50;
    {
        // The block ends this connection's life before the timed rounds begin.
        platform::com::Result<Connection> opened = Connection::open(server);
        if (!opened) {
            std::fprintf(stderr, "bench_school_report: %s\n", qPrintable(opened.error().description));
            return 1;
        }
        Connection c = std::move(opened).value();
        if (!fill(c, computers))
            return 1;
        // Counts the whole tables, so rows of other days are included. If the query fails, these
        // two lines are left out and the bench goes on.
        const platform::com::Result<platform::pgsql::Rows> rows =
            c.exec(QStringLiteral("SELECT (SELECT count(*) FROM belvor_alive), (SELECT count(*) FROM "
                                  "belvor_soundings)"));
        if (rows)
            std::printf("school_report_alive_rows=%s\nschool_report_sounding_rows=%s\n",
                        qPrintable(rows->value(0).value(0)), qPrintable(rows->value(0).value(1)));
    }
    const QDateTime evening(kDay, QTime(18, 0));
    QList<double> report;
    QList<double> page;
    QList<double> command;
    QList<double> raw;
    qsizetype textSize = 0;
    QString text;
    // Each round measures all four ways in turn, so a slow spell of the machine or server does not
    // fall on one of them alone.
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer t;
        for (const bool html : {false, true}) {
            QString out;
            QString err;
            QTextStream o(&out);
            QTextStream e(&err);
            t.start();
            // No server is passed in, so the report must find the database filled above by itself,
            // or its figures describe other data.
            const int code = belvor::store::printSchoolJournal(kDay, 1, html, evening, QLocale::c(), o, e);
            o.flush();
            (html ? page : report).append(double(t.nsecsElapsed()) / 1e6);
            if (code != 0) {
                e.flush();
                std::fprintf(stderr, "bench_school_report: %s", qPrintable(err));
                return 1;
            }
            if (!html) {
                // Counts UTF-16 units, not bytes. The last round's text is the one kept for the
                // counts below.
                textSize = out.size();
                text = out;
            }
        }

        // Started before the process, so the figure includes its launch and its exit.
        t.start();
        QProcess belvor;
        belvor.start(QCoreApplication::applicationDirPath() + QStringLiteral("/belvor"),
                     {QStringLiteral("--journal"), QStringLiteral("--school"), kDay.toString(Qt::ISODate)});
        if (!belvor.waitForFinished(30000) || belvor.exitCode() != 0) {
            std::fprintf(stderr, "bench_school_report: belvor --journal --school failed: %s\n",
                         belvor.readAllStandardError().constData());
            return 1;
        }
        command.append(double(t.nsecsElapsed()) / 1e6);

        // Opening the connection is timed here as well, to keep the baseline comparable with the
        // report; closing it at the end of the round is not.
        t.start();
        platform::com::Result<Connection> opened = Connection::open(server);
        if (!opened)
            return 1;
        Connection c = std::move(opened).value();
        // A table name cannot be a bound parameter, so it is pasted in from this fixed pair.
        for (const char* table : {"belvor_alive", "belvor_soundings"})
            if (!c.exec(QStringLiteral("SELECT * FROM %1 WHERE day = $1::date").arg(QLatin1String(table)),
                        {kDay.toString(Qt::ISODate)}))
                return 1;
        raw.append(double(t.nsecsElapsed()) / 1e6);
    }
    // The leading newline ties each mark to the start of a line, so the same characters further
    // along a line do not count.
    const int missed = int(text.count(QStringLiteral("\n  ? ")));
    const int failed = int(text.count(QStringLiteral("\n  ! ")));
    std::printf("school_report_computers=%d\n", computers);
    std::printf("school_report_text_chars=%lld\nschool_report_missed=%d\nschool_report_failed=%d\n",
                static_cast<long long>(textSize), missed, failed);
    std::printf("school_report_median_ms=%.1f\nschool_page_median_ms=%.1f\nschool_command_median_ms=%.1f\n",
                median(report), median(page), median(command));
    // The ratio is the report's cost over the bare read: medians of 30 ms and 20 ms print 1.50.
    std::printf("school_raw_read_median_ms=%.1f\nschool_report_vs_raw=%.2f\n", median(raw),
                median(report) / median(raw));
    return 0;
}
