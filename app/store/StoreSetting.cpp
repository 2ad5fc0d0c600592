/*
 * Walks the [store] section once for each setting and hands back a value only when it passes its
 * check. A bad line becomes a problem on the settings object and the loop goes on, so one pass
 * reports them all. Both readers walk the same section but only the server's one reports unknown
 * keys, so a key added for another reader has to be let through there too.
 */
#include "app/store/StoreSetting.h"

#include "app/settings/SettingsFile.h"
#include "platform/pgsql/Connection.h"

#include <algorithm>

namespace belvor::store {

std::optional<QString> serverSetting(SettingsFile& settings) {
    const QString section = QStringLiteral("store");
    std::optional<QString> server;
    for (const SettingsFile::Entry& entry : settings.section(section)) {
        if (entry.key == QStringLiteral("computer"))
            continue; // computerSetting's
        if (entry.key != QStringLiteral("server")) {
            settings.addProblem(entry.line, QStringLiteral("[store] knows no key \"%1\"").arg(entry.key));
            continue;
        }
        if (const platform::com::Status readable = platform::pgsql::checkServer(entry.value); !readable) {
            settings.addProblem(entry.line, QStringLiteral("the server %1; the store file is used alone")
                                                .arg(readable.error().description));
            // The last server line decides even when it is the bad one: a readable line followed
            // by an unreadable one leaves no server, not the earlier value.
            server.reset();
            continue;
        }
        server = entry.value; // a key given twice: the later line wins
    }
    return server;
}

std::optional<QString> computerSetting(SettingsFile& settings) {
    std::optional<QString> computer;
    for (const SettingsFile::Entry& entry : settings.section(QStringLiteral("store"))) {
        if (entry.key != QStringLiteral("computer"))
            continue;
        const QString name = entry.value.trimmed();
        // This is true for an empty name as well, so emptiness needs its own test below.
        const bool printable = std::all_of(name.begin(), name.end(), [](QChar c) { return c.isPrint(); });
        if (name.isEmpty() || name.size() > kMaxComputerName || !printable) {
            settings.addProblem(entry.line,
                                QStringLiteral("the computer's name is empty, longer than %1 "
                                               "characters or not printable; the host name is used")
                                    .arg(kMaxComputerName));
            computer.reset();
            continue;
        }
        computer = name;
    }
    return computer;
}

} // namespace belvor::store
