#include "platform/toolkit/DesktopStyle.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QStyleOption>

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

QIcon DesktopStyle::standardIcon(StandardPixmap icon, const QStyleOption* option,
                                 const QWidget* widget) const {
    // Every menu bar asks for the arrow of its extension button as it is made.
    // Qt's own style names the arrow's PNG files without their format, and its
    // image reader then opens every image plugin (GIF, ICO, JPEG with libjpeg)
    // to ask whether the file is theirs: at start, for an arrow that shows only
    // when the menus do not fit. Read as PNG and nothing else, the built-in
    // reader alone serves.
    if (icon != SP_ToolBarHorizontalExtensionButton)
        return QProxyStyle::standardIcon(icon, option, widget);
    const bool rtl = (option ? option->direction : QApplication::layoutDirection()) == Qt::RightToLeft;
    QIcon arrow;
    for (const int size : {16, 32}) {
        const QString file =
            QStringLiteral(":/qt-project.org/styles/commonstyle/images/toolbar-ext-h-%1%2.png")
                .arg(rtl ? QStringLiteral("rtl-") : QString())
                .arg(size);
        QImageReader reader(file, "PNG");
        reader.setAutoDetectImageFormat(false);
        const QImage image = reader.read();
        if (!image.isNull())
            arrow.addPixmap(QPixmap::fromImage(image));
    }
    return arrow.isNull() ? QProxyStyle::standardIcon(icon, option, widget) : arrow;
}

void useDesktopStyle() {
    // The application takes ownership of the style.
    QApplication::setStyle(new DesktopStyle);
}

} // namespace platform
