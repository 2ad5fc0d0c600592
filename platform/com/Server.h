#pragma once

#include <QList>
#include <QString>
#include <QUuid>
#include <functional>

class QWidget;

// The library side of the component services. A component library describes
// its classes once and its four exported entry points hand over to these
// functions:
//
//   extern "C" Q_DECL_EXPORT qint32 DllRegisterServer() { return server::registerServer(info()); }
//   extern "C" Q_DECL_EXPORT qint32 DllUnregisterServer() { return server::unregisterServer(info()); }
//   extern "C" Q_DECL_EXPORT qint32 DllGetClassObject(const QUuid* cls, const QUuid* iid, void** out)
//       { return server::getClassObject(info(), cls, iid, out); }
//   extern "C" Q_DECL_EXPORT qint32 DllCanUnloadNow() { return server::canUnloadNow(info()); }
namespace platform::com {

// Result codes of the entry points.
namespace hr {
inline constexpr qint32 Ok = 0;
inline constexpr qint32 False = 1;
inline constexpr qint32 NoInterface = qint32(0x80004002u);
inline constexpr qint32 Pointer = qint32(0x80004003u);
inline constexpr qint32 ClassNotAvailable = qint32(0x80040111u);
inline constexpr qint32 RegistrationFailed = qint32(0x80040201u);
} // namespace hr

// Makes instances of one class. The interface identifier names this
// interface and its version; a library that does not know it is not one of
// ours.
class ClassFactory {
public:
    static constexpr QUuid kInterfaceId{0x18b969d5, 0xfccf, 0x4001, 0x91, 0xfd, 0x31,
                                        0xe5,       0x7f,   0xf2,   0xd2, 0x6b};

    virtual ~ClassFactory() = default;
    // A new instance as a child of `parent`; the parent owns it.
    virtual QWidget* createInstance(QWidget* parent) = 0;
};

struct ClassInfo {
    QString name; // registered name
    QUuid classId;
    QString description;
    QUuid interfaceId;      // its default interface, if it has one
    QUuid eventInterfaceId; // its default event interface, if it has one
    std::function<QWidget*(QWidget* parent)> create;
};

struct ServerInfo {
    QUuid libraryId;
    QString description;
    QList<ClassInfo> classes;
};

namespace server {

// Record every class under its name, pointing at the library that the
// component services are loading at that moment. Outside such a load it
// fails with hr::RegistrationFailed.
qint32 registerServer(const ServerInfo& info);
qint32 unregisterServer(const ServerInfo& info);

// The factory of one class, as a ClassFactory* in `*object`.
qint32 getClassObject(const ServerInfo& info, const QUuid* classId, const QUuid* interfaceId, void** object);

// hr::Ok when no instance made by this library is alive, else hr::False.
qint32 canUnloadNow(const ServerInfo& info);

} // namespace server

namespace detail {
// Set by the component services while they call a library's registration.
void setLibraryBeingRegistered(const QString& path);
} // namespace detail

} // namespace platform::com
