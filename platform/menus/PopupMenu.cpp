#include "platform/menus/PopupMenu.h"

#include "platform/codepage/CodePage.h"

#include <QAction>
#include <QCursor>
#include <QEventLoop>
#include <QHash>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <cstring>
#include <optional>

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
    std::optional<QPointer<QAction>> answer; // given elsewhere for the next track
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

bool holds(QMenu* menu, QAction* action, int depth = 0) {
    if (depth > 32)
        return false;
    for (QAction* a : menu->actions())
        if (a == action || (a->menu() && holds(a->menu(), action, depth + 1)))
            return true;
    return false;
}

// Keeps the menu's top-left corner at `corner`: a right-to-left QMenu opened
// at the pointer hangs to the left of it. Where the screen has no room to the
// right, the menu opens to the left of the point, as it would anyway.
void placeCorner(QMenu* menu, const QPoint& corner) {
    if (!menu->isRightToLeft() || !menu->screen())
        return;
    const QRect screen = menu->screen()->availableGeometry();
    int x = corner.x();
    if (x + menu->width() - 1 > screen.right())
        x = corner.x() - menu->width();
    x = qMax(x, screen.left());
    if (menu->x() != x)
        menu->move(x, menu->y());
}

// QMenu::exec, with the menu placed by its corner: opens the menu and runs
// the event loop until it closes; the chosen item, submenus included.
QAction* runMenu(QMenu* menu, const QPoint& corner) {
    QPointer<QAction> chosen;
    QEventLoop loop;
    const auto picked = QObject::connect(menu, &QMenu::triggered, [&chosen](QAction* a) { chosen = a; });
    const auto closed = QObject::connect(menu, &QMenu::aboutToHide, &loop, &QEventLoop::quit);
    menu->popup(corner);
    placeCorner(menu, corner);
    if (menu->isVisible())
        loop.exec();
    QObject::disconnect(picked);
    QObject::disconnect(closed);
    return chosen;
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
        // An item of its own each time: the submenu's one menuAction() would
        // move and rename the first item when the submenu is attached again.
        action = new QAction(codepage::fromAnsi(raw), menu);
        action->setMenu(sub);
        menu->addAction(action);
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
    QAction* chosen = nullptr;
    if (t.answer) {
        chosen = t.answer->data();
        t.answer.reset();
        if (chosen && !holds(menu, chosen))
            chosen = nullptr;
    } else if (t.chooser) {
        chosen = t.chooser(menu, QPoint(x, y));
    } else {
        chosen = runMenu(menu, QPoint(x, y));
    }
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

void answerNextTrack(QAction* chosen) {
    table().answer = QPointer<QAction>(chosen);
}

void clearAnswer() {
    table().answer.reset();
}

void setChooser(Chooser replacement) {
    table().chooser = std::move(replacement);
}

} // namespace platform::menus
