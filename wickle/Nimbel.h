#pragma once

#include "platform/com/UserControl.h"
#include "platform/menus/PopupMenu.h"

#include <array>

namespace platform {
class UiTimer;
namespace com {
class PictureBox;
}
} // namespace platform

namespace wickle {

// Member numbers of the control's interface, by which hosts call it.
namespace dispid {
inline constexpr platform::com::DispId SetIcon = 0x6003000C;
inline constexpr platform::com::DispId icon1 = 0x68030006;
inline constexpr platform::com::DispId icon2 = 0x68030005;
inline constexpr platform::com::DispId icon3 = 0x68030004;
inline constexpr platform::com::DispId RemoveIcon = 0x6003000D;
inline constexpr platform::com::DispId AddMenu = 0x6003000E;
inline constexpr platform::com::DispId ModifyIcon = 0x6003000F;
inline constexpr platform::com::DispId CreateMenu = 0x60030010;
inline constexpr platform::com::DispId PopUp = 0x68030003;
inline constexpr platform::com::DispId AttachMenu = 0x60030011;
inline constexpr platform::com::DispId Blink = 0x60030013;
inline constexpr platform::com::DispId BlinkRate = 0x68030002;
inline constexpr platform::com::DispId icon4 = 0x68030001;
inline constexpr platform::com::DispId icon5 = 0x68030000;
} // namespace dispid

// Event numbers.
namespace eventid {
inline constexpr int Click = 1;
inline constexpr int DblClick = 2;
} // namespace eventid

// Nimbel: one icon with a tooltip in the notification area, popup menus for
// its host, the Click and DblClick events, and blinking.
//
// All that it tells the shell travels in the notify record (Module1); all that
// the shell tells it comes back as mouse moves over picNotifier whose x
// carries the mouse message of the action.
class Nimbel : public platform::com::UserControl {
    Q_OBJECT
public:
    static constexpr int kIcons = 5;

    explicit Nimbel(QWidget* parent = nullptr);

    // The interface, as hosts reach it by member number.
    void SetIcon(qint16 Icon, const QString& tooltip);
    void RemoveIcon();
    platform::com::Status AddMenu(qint32 hMenu, const QString& MenuTxt, qint16 Icon);
    void ModifyIcon(qint16 Icon, const QString& tooltip);
    qint32 CreateMenu();
    void AttachMenu(qint32 ToMenu, qint32 Menu, const QString& Header);
    void Blink(bool& Enable);
    platform::com::PictureRef icon(int index) const { return icons_[size_t(index - 1)]; }
    void setIcon(int index, platform::com::PictureRef New_icon);
    qint32 PopUp() const { return PopUp_; }
    void setPopUp(qint32 New_PopUp);
    qint32 BlinkRate() const;
    platform::com::Status setBlinkRate(qint32 New_BlinkRate);

    void initProperties() override;
    platform::com::Status readProperties(const platform::com::PropertyBag& store) override;
    void writeProperties(platform::com::PropertyBag& store) const override;
    QStringList propertyPages() const override;

    // The names of the picture properties, icon1 to icon5, by index - 1.
    static QString iconName(int index);

private:
    void defineMembers();
    void picNotifierMouseMove(int button, int shift, double x, double y);
    void tmrBlkTimer();
    void showPopup();
    void offerPopUp();
    QString GetMenuText(qint16 command);
    quint32 iconHandle() const;

    platform::com::PictureBox* picNotifier;
    platform::UiTimer* tmrBlk;

    std::array<platform::com::PictureRef, kIcons> icons_; // icon1 ... icon5
    qint32 PopUp_ = 0;
    qint16 nItemCount = 0;
    qint16 nIcon = 0;
    QString sTip;
    bool bBlinking = false;
    bool bIconShown = false;
    qint16 nCommand = 0;
    QString sMenuText;
    platform::menus::POINT ptMenu;
    platform::menus::RECT rcMenu; // handed to the menu call; never filled
    bool bBusy = false;
    qint32 nMessage = 0;
};

} // namespace wickle
