#pragma once

#include <QProxyStyle>

namespace platform {

// The look every window of the program shares. Access keys ("&موافق") work
// but are not underlined, as on the desktop the windows were designed for,
// where underlines show only once Alt is pressed. Drawing the underline also
// splits an Arabic word where it stands: the underlined letter is shaped on
// its own and no longer joins its neighbours ("&نعم" would read "ن عم").
// Message-box buttons carry no icons, as there. The menu bar's extension
// arrow is read as PNG by name (see standardIcon).
class DesktopStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};

// Makes DesktopStyle the application's style, over the platform's default.
void useDesktopStyle();

} // namespace platform
