/*
 * Runs one set-up command from start to finish: it sorts the arguments into options and words,
 * finds the server, and then grants rights, creates tables or uploads times. The store file is
 * turned into a list of edits before the connection is opened, and the edits go up one by one only
 * after the tables are known to be there. Each step that fails writes one message to `err` and
 * ends the command, so the order of the steps decides what the server has been asked to do by
 * then.
 */
#include "app/store/SetUpCommand.h"

#include "app/bells/StoreMessages.h"
#include "app/settings/SettingsFile.h"
#include "app/store/ServerStore.h"
#include "app/store/StoreSetting.h"
#include "platform/data/StoreTable.h"
#include "platform/pgsql/Connection.h"

#include <QDir>
#include <QSysInfo>
#include <QTextStream>

namespace belvor::store {

namespace {
const char* const kUsage = "usage: belvor-store [--server=SERVER] [--store=FILE] init [--push]\n"
                           "       belvor-store [--server=SERVER] [--store=FILE] push\n"
                           "       belvor-store [--server=SERVER] grant ROLE\n";

using platform::com::Error;
using platform::com::Result;
using platform::com::Status;

// The times of the store file, every bell, or why they cannot be read.
Result<QList<Edit>> readStore(const QString& path) {
    // Keeps the store's own words but gives them this module's number, so the caller handles one
    // kind of error.
    const auto unusable = [](const platform::data::StoreStatus& status) {
        return Error{errc::BadStore, bells::storeWords(status).message};
    };
    // Taken once, so the whole upload carries one edit time. Since the later edit wins, a bell
    // edited on the server after this moment keeps that edit.
    const QDateTime at = QDateTime::currentDateTimeUtc();
    QList<Edit> edits;
    for (const TimetableInfo& info : bells::kTimetables) {
        QStringList columns;
        for (const Bell& bell : bells::of(info.timetable))
            columns.append(bell.columnName());
        platform::data::StoreTable table;
        const platform::data::StoreStatus opened = table.open(path, bells::text(info.table), columns);
        if (!opened.ok())
            return unusable(opened);
        // Only the first row is read below, and first() on an empty list is not allowed, so an
        // empty table has to end here.
        if (table.rows().isEmpty())
            return Error{
                errc::BadStore,
                QStringLiteral("%1: the table \"%2\" has no row").arg(path, bells::text(info.table))};
        QStringList values;
        const platform::data::StoreStatus read = table.read(table.rows().first(), &values);
        if (!read.ok())
            return unusable(read);
        for (const Bell& bell : bells::of(info.timetable)) {
            // Columns count from 1 and the list from 0: column 3 is values[2]. value() gives an
            // empty string where the list is shorter.
            const QString value = values.value(bell.column - 1);
            // The limit itself passes: 64 characters are taken, 65 refuse the whole file, so no
            // part of it is uploaded.
            if (value.size() > kMaxTimeLength)
                return Error{errc::NotATime,
                             QStringLiteral("%1: the time of bell %2 is %3 characters long, not a bell time")
                                 .arg(path)
                                 .arg(bell.number)
                                 .arg(value.size())};
            // The last field, the base, stays invalid: this upload has seen no value of the
            // server's.
            edits.append({bell.number, value, at, QSysInfo::machineHostName(), {}});
        }
    }
    return edits;
}
} // namespace

int runSetUpCommand(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    QString server;
    // The default is taken from the working folder; a relative --store is resolved against the
    // same folder, and an absolute one stays as given.
    QString storePath = QDir::current().absoluteFilePath(bells::text(bells::kStoreFile));
    QStringList words;
    for (const QString& a : arguments) {
        // mid(9) skips the nine characters of "--server=", as mid(8) does for "--store=". A
        // repeated option replaces the earlier one, and an unknown option lands in `words`, where
        // the check of the command's shape refuses it.
        if (a.startsWith(QStringLiteral("--server=")))
            server = a.mid(9);
        else if (a.startsWith(QStringLiteral("--store=")))
            storePath = QDir::current().absoluteFilePath(a.mid(8));
        else
            words.append(a);
    }
    // value() gives an empty string for a missing word, so an empty command line reaches the usage
    // text instead of failing here.
    const bool init = words.value(0) == QStringLiteral("init");
    const bool push =
        (init && words.value(1) == QStringLiteral("--push")) || words.value(0) == QStringLiteral("push");
    const bool grant =
        words.value(0) == QStringLiteral("grant") && words.size() == 2 && !words.at(1).isEmpty();
    // "init" passes with one word, "init --push" with two; "init --pull" leaves `push` false and
    // is refused. "push" is compared as a whole list, so "push now" is refused although `push` is
    // true for it.
    if (!(init && words.size() <= 2 && (words.size() == 1 || push)) &&
        words != QStringList{QStringLiteral("push")} && !grant) {
        err << kUsage;
        return 2;
    }
    // An empty "--server=" counts as none given. Problems in the settings file are printed but
    // stop the command only when they leave no server.
    if (server.isEmpty()) {
        SettingsFile settings = SettingsFile::read(settingsPath());
        const std::optional<QString> set = serverSetting(settings);
        for (const QString& problem : settings.problems())
            err << "belvor-store: " << problem << "\n";
        if (!set) {
            err << "belvor-store: no server: give --server=... or set [store] server in " << settingsPath()
                << "\n";
            return 1;
        }
        // Only a server from the command line is checked here, so a bad one is a wrong command
        // line (2), while a missing setting is a failure (1).
        server = *set;
    } else if (const Status readable = platform::pgsql::checkServer(server); !readable) {
        err << "belvor-store: the server " << readable.error().description << "\n";
        return 2;
    }

    // Read first: a store that cannot be read leaves the server as it was.
    QList<Edit> edits;
    if (push) {
        Result<QList<Edit>> read = readStore(storePath);
        if (!read) {
            err << "belvor-store: " << read.error().description << "\n";
            return 1;
        }
        edits = std::move(read).value();
    }
    Result<platform::pgsql::Connection> opened = platform::pgsql::Connection::open(server);
    if (!opened) {
        err << "belvor-store: cannot reach the server (" << platform::pgsql::describeServer(server)
            << "): " << opened.error().description << "\n";
        return 1;
    }
    // ServerStore keeps a reference, so the connection must be declared before it and outlive it.
    platform::pgsql::Connection connection = std::move(opened).value();
    ServerStore store(connection);
    // The layout is checked first, so rights are given only on tables of the expected shape. This
    // branch returns before any table is created or time uploaded.
    if (grant) {
        if (const Status layout = store.checkLayout(); !layout) {
            err << "belvor-store: " << layout.error().description << "\n";
            return 1;
        }
        if (const Status given = store.grant(words.at(1)); !given) {
            err << "belvor-store: " << given.error().description << "\n";
            return 1;
        }
        out << "belvor-store: " << words.at(1)
            << " may now read and edit the timetables, and read and add to the school's record\n";
        return 0;
    }
    if (init) {
        // Makes init repeatable: tables already in place are kept and only a missing record is
        // added. Any other answer, an unreadable layout included, goes on to create(), whose error
        // is the one shown.
        if (store.checkLayout().ok()) {
            out << "belvor-store: the tables are already there\n";
            // A server set up before the school's record was kept gets its tables.
            const Result<bool> made = store.createRecord();
            if (!made) {
                err << "belvor-store: " << made.error().description << "\n";
                return 1;
            }
            if (*made)
                out << "belvor-store: created the tables \"" << bells::text(kSoundingsTable) << "\" and \""
                    << bells::text(kAliveTable) << "\"\n";
        } else if (const Status created = store.create(); !created) {
            err << "belvor-store: " << created.error().description << "\n";
            return 1;
        } else {
            out << "belvor-store: created the tables \"" << bells::text(bells::kTimetables[0].table)
                << "\", \"" << bells::text(bells::kTimetables[1].table) << "\", \""
                << bells::text(kEditsTable) << "\", \"" << bells::text(kSoundingsTable) << "\" and \""
                << bells::text(kAliveTable) << "\"\n";
        }
    } else if (const Status layout = store.checkLayout(); !layout) {
        err << "belvor-store: " << layout.error().description << "\n";
        return 1;
    }
    if (!push)
        return 0;
    for (const Edit& edit : std::as_const(edits)) {
        const PushOutcome outcome = store.push(edit);
        // Only Failed ends the upload; bells pushed before it are not taken back. Lost is no
        // failure: the server holds a later edit, which stays.
        if (outcome.kind == PushOutcome::Failed) {
            err << "belvor-store: bell " << edit.bell
                << " could not be uploaded: " << outcome.error.description << "\n";
            return 1;
        }
    }
    out << "belvor-store: uploaded the " << edits.size() << " bell times of " << storePath << "\n";
    return 0;
}

} // namespace belvor::store
