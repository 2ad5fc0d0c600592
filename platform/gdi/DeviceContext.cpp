/*
 * Holds one process-wide table of settings, copied in by handle, so a changed font or colour
 * reaches drawing only through updateDC().
 */
#include "platform/gdi/DeviceContext.h"

#include <QHash>

namespace platform::gdi {
namespace {
struct Table {
    QHash<HDC, DeviceContext> contexts;
    HDC next = 0x20000; // apart from window handles, so a mix-up shows
};
Table& table() {
    static Table t;
    return t;
}
} // namespace

HDC createDC(const DeviceContext& settings) {
    Table& t = table();
    const HDC hdc = t.next;
    // Counting on, not reusing, keeps a deleted handle from naming a newer context.
    t.next += 4;
    t.contexts.insert(hdc, settings);
    return hdc;
}

void updateDC(HDC hdc, const DeviceContext& settings) {
    auto it = table().contexts.find(hdc);
    if (it != table().contexts.end())
        *it = settings;
}

// The pointer leads into the hash: use it before the next createDC() or deleteDC(), which may move
// entries.
const DeviceContext* deviceContext(HDC hdc) {
    auto it = table().contexts.constFind(hdc);
    return it == table().contexts.cend() ? nullptr : &it.value();
}

void deleteDC(HDC hdc) {
    table().contexts.remove(hdc);
}

} // namespace platform::gdi
