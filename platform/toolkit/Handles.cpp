/*
 * Gives widgets 32-bit numbers on demand and resolves them back through two maps that mirror each
 * other: both entries are made together and dropped together when the widget is destroyed.
 */
#include "platform/toolkit/Handles.h"

#include <QHash>
#include <QObject>
#include <QWidget>

namespace platform::handles {
namespace {
struct Table {
    QHash<quint32, QWidget*> byHandle;
    QHash<const QWidget*, quint32> byWidget;
    quint32 next = 0x10000; // away from small numbers that read as errors
};
Table& table() {
    static Table t;
    return t;
}
} // namespace

quint32 windowHandle(QWidget* widget) {
    if (!widget)
        return 0;
    Table& t = table();
    if (auto it = t.byWidget.constFind(widget); it != t.byWidget.cend())
        return it.value();
    const quint32 handle = t.next;
    // The counter only moves forward, so 0x10000 is followed by 0x10004 even if the first widget
    // is gone.
    t.next += 4;
    t.byHandle.insert(handle, widget);
    t.byWidget.insert(widget, handle);
    QObject::connect(widget, &QObject::destroyed, [handle, widget] {
        table().byHandle.remove(handle);
        table().byWidget.remove(widget);
    });
    return handle;
}

QWidget* window(quint32 handle) {
    return table().byHandle.value(handle, nullptr);
}

} // namespace platform::handles
