#include "app/store/SchoolJournal.h"

#include "app/settings/SettingsFile.h"
#include "app/store/ServerStore.h"
#include "app/store/StoreSetting.h"
#include "platform/pgsql/Connection.h"

#include <QTextStream>

namespace belvor::store {

int printSchoolJournal(const QDate& from, int days, bool html, const QDateTime& now, const QLocale& locale,
                       QTextStream& out, QTextStream& err) {
    SettingsFile settings = SettingsFile::read(settingsPath());
    const std::optional<QString> server = serverSetting(settings);
    for (const QString& problem : settings.problems())
        err << "belvor: " << problem << "\n";
    if (!server) {
        err << "belvor: the school's journal is on the shared timetable's server; set [store] server in "
            << settingsPath() << "\n";
        return 1;
    }
    platform::com::Result<platform::pgsql::Connection> opened = platform::pgsql::Connection::open(*server);
    if (!opened) {
        err << "belvor: cannot reach the server (" << platform::pgsql::describeServer(*server)
            << "): " << opened.error().description << "\n";
        return 1;
    }
    platform::pgsql::Connection connection = std::move(opened).value();
    ServerStore store(connection);
    const platform::com::Result<SchoolRecord> record = store.readSchool(from, days);
    if (!record) {
        err << "belvor: " << record.error().description << "\n";
        return 1;
    }
    QList<SchoolGrid> grids;
    for (int i = 0; i < days; ++i)
        grids.append(schoolGrid(*record, from.addDays(i), now));
    out << (html ? schoolReportHtml(grids) : schoolReportText(grids, locale));
    return 0;
}

} // namespace belvor::store
