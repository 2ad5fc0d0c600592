#include "app/store/StoreSetting.h"

#include "app/settings/SettingsFile.h"
#include "platform/pgsql/Connection.h"

namespace belvor::store {

std::optional<QString> serverSetting(SettingsFile& settings) {
    const QString section = QStringLiteral("store");
    std::optional<QString> server;
    for (const SettingsFile::Entry& entry : settings.section(section)) {
        if (entry.key != QStringLiteral("server")) {
            settings.addProblem(entry.line, QStringLiteral("[store] knows no key \"%1\"").arg(entry.key));
            continue;
        }
        if (const platform::com::Status readable = platform::pgsql::checkServer(entry.value); !readable) {
            settings.addProblem(entry.line, QStringLiteral("the server %1; the store file is used alone")
                                                .arg(readable.error().description));
            server.reset();
            continue;
        }
        server = entry.value; // a key given twice: the later line wins
    }
    return server;
}

} // namespace belvor::store
