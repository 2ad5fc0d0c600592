/*
 * Carries out a library's entry points from its ServerInfo. Registration writes one registry entry
 * per class, using the library path that must be set beforehand. Class objects are factories that
 * count the widgets they make until these are destroyed, and the unload question is answered from
 * that count. Counts are keyed by the address of the ServerInfo, so a library must pass the same
 * object each time.
 */
#include "platform/com/Server.h"

#include "platform/com/Registry.h"

#include <QHash>
#include <QWidget>
#include <memory>

namespace platform::com {
namespace {

QString& libraryBeingRegistered() {
    static QString path;
    return path;
}

QHash<const ServerInfo*, int>& liveCounts() {
    static QHash<const ServerInfo*, int> counts;
    return counts;
}

class Factory : public ClassFactory {
public:
    Factory(const ServerInfo* server, const ClassInfo* cls) : server_(server), class_(cls) {}

    QWidget* createInstance(QWidget* parent) override {
        QWidget* w = class_->create(parent);
        if (w) {
            const ServerInfo* server = server_;
            ++liveCounts()[server];
            // The lambda captures the server pointer and not the factory; the signal comes when
            // the widget is destroyed, whether by its parent or directly.
            QObject::connect(w, &QObject::destroyed, [server] { --liveCounts()[server]; });
        }
        return w;
    }

private:
    const ServerInfo* server_;
    const ClassInfo* class_;
};

} // namespace

void detail::setLibraryBeingRegistered(const QString& path) {
    libraryBeingRegistered() = path;
}

namespace server {

qint32 registerServer(const ServerInfo& info) {
    const QString library = libraryBeingRegistered();
    if (library.isEmpty())
        return hr::RegistrationFailed;
    // The first failure ends the loop; classes added before it stay registered.
    for (const ClassInfo& c : info.classes)
        if (!registry::add({c.name, c.classId, library, c.description}))
            return hr::RegistrationFailed;
    return hr::Ok;
}

qint32 unregisterServer(const ServerInfo& info) {
    for (const ClassInfo& c : info.classes)
        if (!registry::remove(c.name))
            return hr::RegistrationFailed;
    return hr::Ok;
}

qint32 getClassObject(const ServerInfo& info, const QUuid* classId, const QUuid* interfaceId, void** object) {
    if (!object)
        return hr::Pointer;
    *object = nullptr;
    // The output is already null here, so each failure from this point leaves the caller with a
    // null object.
    if (!classId || !interfaceId)
        return hr::Pointer;
    if (*interfaceId != ClassFactory::kInterfaceId)
        return hr::NoInterface;
    // One factory per class for the life of the process.
    static QHash<QUuid, std::shared_ptr<Factory>> factories;
    for (const ClassInfo& c : info.classes) {
        if (c.classId != *classId)
            continue;
        std::shared_ptr<Factory>& f = factories[c.classId];
        // The factory keeps both addresses, so the ServerInfo and its class list must stay in
        // place as long as it does.
        if (!f)
            f = std::make_shared<Factory>(&info, &c);
        *object = static_cast<ClassFactory*>(f.get());
        return hr::Ok;
    }
    return hr::ClassNotAvailable;
}

qint32 canUnloadNow(const ServerInfo& info) {
    // A library that has made nothing has no entry, and value() then gives 0.
    return liveCounts().value(&info) > 0 ? hr::False : hr::Ok;
}

} // namespace server
} // namespace platform::com
