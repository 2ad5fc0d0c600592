#pragma once

#include "platform/menus/PopupMenu.h"
#include "tests/support/ScopedSeam.h"

#include <QAction>
#include <QMenu>
#include <QString>
#include <utility>

namespace belvor::test {

// The user at every popup menu opened while it lives: chooses the item with
// this text (none, or no such item: closes the menu without a choice) and
// counts the menus opened.
struct MenuChoice {
    explicit MenuChoice(QString text = {}) : text_(std::move(text)) {}
    int opened = 0;

private:
    QAction* choose(QMenu* menu) {
        ++opened;
        for (QAction* a : menu->actions())
            if (!text_.isEmpty() && a->text() == text_)
                return a;
        return nullptr;
    }

    QString text_;
    ScopedSeam<platform::menus::Chooser> seam_{platform::menus::setChooser,
                                               [this](QMenu* menu, const QPoint&) { return choose(menu); }};
};

} // namespace belvor::test
