#pragma once

#include "platform/com/Result.h"

#include <QString>
#include <QUuid>
#include <optional>

// The class registry: which library provides a class, by the class's
// registered name ("Wickle.Nimbel") or its identifier.
//
// It is one file per user, components.ini under the XDG data home's belvor
// folder; registrations for every user of the machine are read from the same
// name under the XDG data folders (e.g. /usr/share/belvor/components.ini),
// after the user's own. BELVOR_COMPONENT_REGISTRY names another file to use
// instead of all of these, for tests and for packaging.
namespace platform::com::registry {

inline constexpr const char* kPathVariable = "BELVOR_COMPONENT_REGISTRY";

struct ClassEntry {
    QString name; // the registered name
    QUuid classId;
    QString library; // absolute path of the library file
    QString description;
};

// The file that registration writes to.
QString writablePath();

// Adds or replaces the entry of that name.
Status add(const ClassEntry& entry);
// Removes the entry of that name; removing an absent one succeeds.
Status remove(const QString& name);

std::optional<ClassEntry> findByName(const QString& name);
std::optional<ClassEntry> findById(const QUuid& classId);

} // namespace platform::com::registry
