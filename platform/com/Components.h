#pragma once

#include "platform/com/Result.h"

#include <QString>
#include <QUuid>

class QWidget;

// The host side of the component services: registering a component library
// and creating its controls by their registered names. Libraries are loaded
// on first use and stay loaded for the life of the process.
namespace platform::com {

class UserControl;

// Loads the library and calls its DllRegisterServer (or DllUnregisterServer),
// which records its classes in the class registry under this path.
Status registerLibrary(const QString& path);
Status unregisterLibrary(const QString& path);

// A new instance of the class registered under `name` (or, for a name in
// braces, under that class identifier), as a child of `parent`. Every way it
// can fail (not registered, library missing or not loadable, not a component
// library, class not in it) is the error Can't create object with a text that
// says which and where.
Result<QWidget*> createObject(const QString& name, QWidget* parent);

// The same, for a control.
Result<UserControl*> createControl(const QString& name, QWidget* parent);

} // namespace platform::com
