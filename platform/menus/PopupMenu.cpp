#include "platform/menus/PopupMenu.h"

#include "platform/codepage/CodePage.h"

#include <QAction>
#include <QCursor>
#include <QHash>
#include <QMenu>
#include <cstring>

namespace platform::menus {
namespace {

// An item's command number and its text exactly as it was given.
constexpr const char* kCommand = "belvorCommand";
constexpr const char* kRawText = "belvorRawText";

struct Table {
    QHash<qint32, QMenu*> menus; // never destroyed
    qint32 next = 0x30000;
    bool tracking = false;
    Chooser chooser;
};

Table& table() {
    static auto* t = new Table;
    return *t;
}

QAction* findByCommand(QMenu* menu, quint32 command, int depth = 0) {
    if (depth > 32) // a menu may be made its own submenu; stop going round
        return nullptr;
    for (QAction* a : menu->actions()) {
        if (QMenu* sub = a->menu()) {
            if (QAction* found = findByCommand(sub, command, depth + 1))
                return found;
        } else if (!a->isSeparator() && a->property(kCommand).toUInt() == command) {
            return a;
        }
    }
    return nullptr;
}

} // namespace

QMenu* menuOf(qint32 hMenu) {
    return table().menus.value(hMenu, nullptr);
}

qint32 CreatePopupMenu() {
    Table& t = table();
    auto* menu = new QMenu;
    menu->setLayoutDirection(Qt::RightToLeft);
    const qint32 handle = t.next;
    t.next += 4;
    t.menus.insert(handle, menu);
    return handle;
}

qint32 AppendMenuA(qint32 hMenu, quint32 flags, quint32 idNewItem, const char* newItem) {
    QMenu* menu = menuOf(hMenu);
    if (!menu)
        return 0;
    const QByteArray raw = newItem ? QByteArray(newItem) : QByteArray();
    QAction* action = nullptr;
    if (flags & MF_SEPARATOR) {
        action = menu->addSeparator();
    } else if (flags & MF_POPUP) {
        QMenu* sub = menuOf(qint32(idNewItem));
        if (!sub)
            return 0;
        sub->setTitle(codepage::fromAnsi(raw));
        action = menu->addMenu(sub);
    } else {
        action = menu->addAction(codepage::fromAnsi(raw));
    }
    action->setProperty(kCommand, idNewItem);
    action->setProperty(kRawText, (flags & MF_SEPARATOR) ? QByteArray() : raw);
    return 1;
}

qint32 TrackPopupMenu(qint32 hMenu, quint32 flags, qint32 x, qint32 y, qint32, quint32, const RECT*) {
    Table& t = table();
    QMenu* menu = menuOf(hMenu);
    if (!menu || t.tracking)
        return 0;
    t.tracking = true;
    QAction* chosen = t.chooser ? t.chooser(menu, QPoint(x, y)) : menu->exec(QPoint(x, y));
    qint32 command = 0;
    if (chosen && !chosen->menu() && !chosen->isSeparator())
        command = qint32(chosen->property(kCommand).toUInt());
    t.tracking = false;
    if (flags & TPM_RETURNCMD)
        return command;
    return command != 0 ? 1 : 0;
}

qint32 GetMenuStringA(qint32 hMenu, quint32 item, char* buffer, qint32 maxCount, quint32 flags) {
    QMenu* menu = menuOf(hMenu);
    if (!menu)
        return 0;
    QAction* action = nullptr;
    if (flags & MF_BYPOSITION) {
        const QList<QAction*> actions = menu->actions();
        if (item < quint32(actions.size()))
            action = actions[qsizetype(item)];
    } else {
        action = findByCommand(menu, item);
    }
    if (!action)
        return 0;
    const QByteArray raw = action->property(kRawText).toByteArray();
    if (!buffer)
        return qint32(raw.size());
    if (maxCount <= 0)
        return 0;
    const qint32 n = qint32(qMin<qsizetype>(raw.size(), maxCount - 1));
    std::memcpy(buffer, raw.constData(), size_t(n));
    buffer[n] = '\0';
    return n;
}

qint32 GetCursorPos(POINT* point) {
    if (!point)
        return 0;
    const QPoint p = QCursor::pos();
    point->x = p.x();
    point->y = p.y();
    return 1;
}

void setChooser(Chooser chooser) {
    table().chooser = std::move(chooser);
}

} // namespace platform::menus
