/*
 * Loads component libraries and calls their exported entry points by name, either to register
 * their classes or to make an object. Creation goes from a class name through the registry to a
 * library path, then to the library's class factory and finally to the widget. Both uses share one
 * cache of loaded libraries. A failure at any step returns at once with an error that names the
 * library or class concerned.
 */
#include "platform/com/Components.h"

#include "platform/com/Registry.h"
#include "platform/com/Server.h"
#include "platform/com/UserControl.h"

#include <QFileInfo>
#include <QHash>
#include <QLibrary>

namespace platform::com {
namespace {

using EntryPoint = qint32 (*)();
using GetClassObject = qint32 (*)(const QUuid*, const QUuid*, void**);

Error cantCreate(const QString& detail) {
    return Error::of(errc::CantCreateObject, detail);
}

// Libraries stay loaded: their objects and factories may be anywhere.
Result<QLibrary*> loadLibrary(const QString& path) {
    // Keyed by absolute path, so a relative and an absolute spelling of one path share an entry.
    // Only successful loads are kept, so a library that failed can be tried again later.
    static QHash<QString, QLibrary*> loaded;
    const QString key = QFileInfo(path).absoluteFilePath();
    if (QLibrary* lib = loaded.value(key))
        return lib;
    if (!QFileInfo(key).isFile())
        return cantCreate(QStringLiteral("the library %1 does not exist").arg(key));
    auto* lib = new QLibrary(key);
    if (!lib->load()) {
        // Copied out before the QLibrary that holds it is deleted.
        const QString why = lib->errorString();
        delete lib;
        return cantCreate(QStringLiteral("the library %1 cannot be loaded (%2)").arg(key, why));
    }
    loaded.insert(key, lib);
    return lib;
}

Status callRegistration(const QString& path, const char* entryPoint) {
    Result<QLibrary*> lib = loadLibrary(path);
    if (!lib)
        return lib.error();
    auto fn = reinterpret_cast<EntryPoint>((*lib)->resolve(entryPoint));
    if (!fn)
        return cantCreate(QStringLiteral("%1 is not a component library (it has no %2)")
                              .arg(path, QLatin1String(entryPoint)));
    // Set around the call because the entry point takes no arguments, and cleared straight after
    // it, before the result is looked at, so a failed registration does not leave it set.
    detail::setLibraryBeingRegistered((*lib)->fileName());
    const qint32 result = fn();
    detail::setLibraryBeingRegistered({});
    // The code is shown as eight unsigned hex digits: -2147467259 reads 0x80004005.
    if (result != hr::Ok)
        return Error::of(errc::PathFileAccess, QStringLiteral("%1 of %2 failed with 0x%3 (registry: %4)")
                                                   .arg(QLatin1String(entryPoint), path)
                                                   .arg(quint32(result), 8, 16, QLatin1Char('0'))
                                                   .arg(registry::writablePath()));
    return {};
}

} // namespace

Status registerLibrary(const QString& path) {
    return callRegistration(path, "DllRegisterServer");
}

Status unregisterLibrary(const QString& path) {
    return callRegistration(path, "DllUnregisterServer");
}

Result<QWidget*> createObject(const QString& name, QWidget* parent) {
    // A leading brace alone decides that the name is a class identifier; anything else is looked
    // up as a registered name.
    const bool byId = name.startsWith(u'{');
    const std::optional<registry::ClassEntry> entry =
        byId ? registry::findById(QUuid::fromString(name)) : registry::findByName(name);
    if (!entry)
        return cantCreate(QStringLiteral("the class %1 is not registered (registry: %2)")
                              .arg(name, registry::writablePath()));
    Result<QLibrary*> lib = loadLibrary(entry->library);
    if (!lib)
        return cantCreate(QStringLiteral("%1: %2").arg(name, lib.error().description));
    auto get = reinterpret_cast<GetClassObject>((*lib)->resolve("DllGetClassObject"));
    if (!get)
        return cantCreate(QStringLiteral("%1 is not a component library").arg(entry->library));
    // Starts as null, so a library that reports success without filling it in is still caught
    // below.
    void* object = nullptr;
    const qint32 result = get(&entry->classId, &ClassFactory::kInterfaceId, &object);
    if (result != hr::Ok || !object)
        return cantCreate(QStringLiteral("%1 does not provide the class %2 %3")
                              .arg(entry->library, name, entry->classId.toString(QUuid::WithBraces)));
    // A cast from void* checks nothing: the library must have stored a ClassFactory pointer, which
    // is what the interface identifier passed above asks for.
    QWidget* instance = static_cast<ClassFactory*>(object)->createInstance(parent);
    if (!instance)
        return cantCreate(QStringLiteral("%1 made no instance of %2").arg(entry->library, name));
    return instance;
}

Result<UserControl*> createControl(const QString& name, QWidget* parent) {
    Result<QWidget*> object = createObject(name, parent);
    if (!object)
        return object.error();
    // The type can be tested only once the object exists, so a class that is no control is created
    // first and then deleted here. Otherwise it would stay behind as a child of the parent.
    auto* control = qobject_cast<UserControl*>(*object);
    if (!control) {
        delete *object;
        return cantCreate(QStringLiteral("%1 is not a control").arg(name));
    }
    return control;
}

} // namespace platform::com
