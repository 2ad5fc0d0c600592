// The library's entry points: they hand over to the platform's component
// services with the description of what the library provides.
#include "platform/com/Server.h"
#include "wickle/General.h"
#include "wickle/Identifiers.h"
#include "wickle/Nimbel.h"

namespace {

using namespace platform::com;

// Built once, at the first call, and then shared by the entry points below, so they describe the
// same two classes. The reference stays valid as long as the library is loaded.
const ServerInfo& info() {
    static const ServerInfo server{
        wickle::ids::kLibrary,
        QStringLiteral("Adds Icon to System Tray"),
        {
            {QStringLiteral("Wickle.Nimbel"), wickle::ids::kNimbel,
             QStringLiteral("Adds Icon to System Tray"), wickle::ids::kNimbelInterface,
             wickle::ids::kNimbelEvents,
             [](QWidget* parent) -> QWidget* { return new wickle::Nimbel(parent); }},
            {QStringLiteral("Wickle.General"),
             wickle::ids::kGeneral,
             QStringLiteral("General"),
             {},
             {},
             [](QWidget* parent) -> QWidget* { return new wickle::General(parent); }},
        }};
    return server;
}

} // namespace

// Writes the registration of both classes; the platform's result code goes back unchanged.
extern "C" Q_DECL_EXPORT qint32 DllRegisterServer() {
    return server::registerServer(info());
}

// Uses the same description as the registration, so what is removed matches what was entered.
extern "C" Q_DECL_EXPORT qint32 DllUnregisterServer() {
    return server::unregisterServer(info());
}

// The class id selects one of the entries in info(), and the result is delivered through object.
extern "C" Q_DECL_EXPORT qint32 DllGetClassObject(const QUuid* classId, const QUuid* interfaceId,
                                                  void** object) {
    return server::getClassObject(info(), classId, interfaceId, object);
}

extern "C" Q_DECL_EXPORT qint32 DllCanUnloadNow() {
    return server::canUnloadNow(info());
}
