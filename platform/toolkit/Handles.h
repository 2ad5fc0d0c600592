#pragma once

#include <QtGlobal>

class QWidget;

// Window handles: 32-bit numbers that name a window across the program, Wickle
// and the platform, as the records passed to the shell carry them.
namespace platform::handles {

// The handle of a widget, made on first use; it is forgotten when the widget
// is destroyed. Never 0.
quint32 windowHandle(QWidget* widget);

// The widget a handle names, or nullptr when it is gone or never existed.
QWidget* window(quint32 handle);

} // namespace platform::handles
