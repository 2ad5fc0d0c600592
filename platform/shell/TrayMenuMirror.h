#pragma once

#include <QHash>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QTimer>

namespace platform::shell {

// A copy of an icon's popup menu for notification areas that draw an item's
// menu themselves (StatusNotifierItem hosts read it over DBusMenu, which Qt
// speaks for a tray icon's context menu). The copy follows the menu and its
// submenus as items are added, changed or removed, and reports the host's
// answer as the item of the menu itself, or nullptr when the host closed its
// menu without a choice.
//
// Hosts do not agree on the order of "closed" and "clicked": a close is taken
// as no choice only when no click follows within `dismissDelayMs`.
class TrayMenuMirror : public QObject {
    Q_OBJECT
public:
    static constexpr int kDismissDelayMs = 400;

    explicit TrayMenuMirror(int dismissDelayMs = kDismissDelayMs);
    ~TrayMenuMirror() override;

    // The menu to copy; nullptr for none.
    void follow(QMenu* menu);
    QMenu* source() const { return source_; }
    // The copy, to hand to the tray icon; nullptr while there is no menu.
    QMenu* copy() { return source_ ? &copy_ : nullptr; }

signals:
    void answered(QAction* chosen);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild();
    void copyItems(QMenu* from, QMenu* into, int depth);
    void watch(QMenu* menu);
    void chosen(QAction* copied);

    QPointer<QMenu> source_;
    QMenu copy_;
    QList<QPointer<QMenu>> watched_;
    QHash<QAction*, QPointer<QAction>> originals_; // copied item -> the menu's own
    QList<QMenu*> subCopies_;                      // owned
    QTimer dismiss_;
    bool answered_ = true; // nothing open
};

} // namespace platform::shell
