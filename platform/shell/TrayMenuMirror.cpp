/*
 * Builds a second menu tree from the followed one, and discards and rebuilds it whole when the
 * event filter sees an action of a watched menu added, changed or removed. Each copied item is
 * mapped back to its original, so a click on the copy is answered with the program's own action.
 * Closing the copy starts a timer that a click stops; its expiry answers nullptr.
 */
#include "platform/shell/TrayMenuMirror.h"

#include <QAction>
#include <QActionEvent>

namespace platform::shell {
namespace {
constexpr int kMaxDepth = 32; // a menu may be made its own submenu
} // namespace

TrayMenuMirror::TrayMenuMirror(int dismissDelayMs) {
    copy_.setObjectName(QStringLiteral("trayMenuCopy"));
    copy_.setLayoutDirection(Qt::RightToLeft);
    dismiss_.setSingleShot(true);
    dismiss_.setInterval(dismissDelayMs);
    connect(&dismiss_, &QTimer::timeout, this, [this] {
        if (answered_)
            return;
        answered_ = true;
        emit answered(nullptr);
    });
    // The host opens the top menu ("opened" or AboutToShow) and closes it.
    connect(&copy_, &QMenu::aboutToShow, this, [this] { answered_ = false; });
    connect(&copy_, &QMenu::aboutToHide, this, [this] {
        // A click that came before the close has already set answered_, so no timer starts; one
        // that comes 100 ms after it stops the default 400 ms timer in chosen().
        if (!answered_)
            dismiss_.start();
    });
}

TrayMenuMirror::~TrayMenuMirror() {
    // Submenu copies have no parent and addMenu() takes no ownership, so they are deleted here.
    qDeleteAll(subCopies_);
}

void TrayMenuMirror::follow(QMenu* menu) {
    if (menu == source_)
        return;
    source_ = menu;
    rebuild();
}

void TrayMenuMirror::watch(QMenu* menu) {
    if (watched_.contains(menu))
        return;
    watched_.append(menu);
    menu->installEventFilter(this);
}

bool TrayMenuMirror::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::ActionAdded:
    case QEvent::ActionChanged:
    case QEvent::ActionRemoved:
        // After the menu has taken the change in.
        QMetaObject::invokeMethod(this, &TrayMenuMirror::rebuild, Qt::QueuedConnection);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void TrayMenuMirror::rebuild() {
    for (const QPointer<QMenu>& m : std::as_const(watched_))
        if (m)
            m->removeEventFilter(this);
    watched_.clear();
    originals_.clear();
    copy_.clear(); // deletes the copied items, which it owns
    qDeleteAll(subCopies_);
    subCopies_.clear();
    if (source_)
        copyItems(source_, &copy_, 0);
}

void TrayMenuMirror::copyItems(QMenu* from, QMenu* into, int depth) {
    watch(from);
    for (QAction* original : from->actions()) {
        if (original->isSeparator()) {
            into->addSeparator();
            continue;
        }
        QAction* copied = nullptr;
        // At depth 32 a submenu is copied as a plain item, which ends the recursion when a menu
        // contains itself.
        if (QMenu* sub = original->menu(); sub && depth < kMaxDepth) {
            auto* subCopy = new QMenu(original->text());
            subCopies_.append(subCopy);
            subCopy->setLayoutDirection(Qt::RightToLeft);
            copyItems(sub, subCopy, depth + 1);
            copied = into->addMenu(subCopy);
        } else {
            copied = into->addAction(original->text());
            connect(copied, &QAction::triggered, this, [this, copied] { chosen(copied); });
        }
        copied->setEnabled(original->isEnabled());
        copied->setVisible(original->isVisible());
        originals_.insert(copied, original);
    }
}

void TrayMenuMirror::chosen(QAction* copied) {
    dismiss_.stop();
    answered_ = true;
    // An original deleted in the meantime yields nullptr through its QPointer, the same answer as
    // no choice.
    emit answered(originals_.value(copied).data());
}

} // namespace platform::shell
