#include "platform/toolkit/DesktopStyle.h"

#include <QApplication>

namespace platform {

int DesktopStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                            QStyleHintReturn* returnData) const {
    switch (hint) {
    case SH_UnderlineShortcut:
    // Message boxes answer with words alone ("نعم", "لا"). With an icon
    // beside it, a right-to-left button's word is pushed against its edge.
    case SH_DialogButtonBox_ButtonsHaveIcons:
        return 0;
    default:
        break;
    }
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

void useDesktopStyle() {
    // The application takes ownership of the style.
    QApplication::setStyle(new DesktopStyle);
}

} // namespace platform
