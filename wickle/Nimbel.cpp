/*
 * Keeps an icon in the notification area and turns what the user does to it into Click and
 * DblClick events. Hosts call the methods through the member table filled in the constructor;
 * SetIcon and ModifyIcon put one of five pictures in picNotifier and pass its handle to
 * NotifyTray. The shell answers with mouse moves on picNotifier, whose x coordinate carries the
 * real message; a right-button release opens the menu PopUp_. The timer blinks by switching
 * between the empty picture and the remembered nIcon. A control gets its values from
 * initProperties or readProperties, and neither reports a change.
 */
#include "wickle/Nimbel.h"

#include "platform/codepage/CodePage.h"
#include "platform/com/Picture.h"
#include "platform/com/PictureBox.h"
#include "platform/com/Screen.h"
#include "platform/shell/NotifyIcon.h"
#include "platform/toolkit/Handles.h"
#include "platform/toolkit/UiTimer.h"
#include "wickle/Identifiers.h"
#include "wickle/Module1.h"

#include <QPointer>
#include <cmath>

namespace wickle {

using namespace platform::com;
namespace menus = platform::menus;
namespace shell = platform::shell;

namespace {
// Design of the control, in twips.
constexpr int kWidth = 450;
constexpr int kHeight = 480;
// Larger than the control, so the picture box covers it whole: at 15 twips per pixel, 35 by 35
// pixels over 30 by 32.
constexpr int kPictureSide = 525;
constexpr int kDesignBlinkRate = 600;

// The persisted properties, in the order in which they are read and written:
// a picture (by its index) or one of the two numbers.
struct Persisted {
    const char* key;
    int icon; // 1 to 5, or 0 for a number
};
// Reading stops at the first error, so the order decides what is already taken over: a refused
// BlinkRate leaves icon4 and icon5 unread.
constexpr std::array<Persisted, 7> kPersisted{
    {{"icon1", 1}, {"icon2", 2}, {"icon3", 3}, {"PopUp", 0}, {"BlinkRate", 0}, {"icon4", 4}, {"icon5", 5}}};
// A 16-bit default for a 32-bit property; readProperties converts either width with toInt32.
constexpr qint16 kDefaultPopUp = 0;

// Position i - 1 holds the id of icon i. The table is looked up by position, so its order must
// follow the icon numbers.
constexpr std::array<DispId, Nimbel::kIcons> kIconIds{dispid::icon1, dispid::icon2, dispid::icon3,
                                                      dispid::icon4, dispid::icon5};
} // namespace

Nimbel::Nimbel(QWidget* parent) : UserControl(parent) {
    setObjectName(QStringLiteral("Nimbel"));
    resize(screen::pixelsX(kWidth), screen::pixelsY(kHeight));

    picNotifier = new PictureBox(this, QStringLiteral("picNotifier"));
    picNotifier->setGeometry(0, 0, screen::pixelsX(kPictureSide), screen::pixelsY(kPictureSide));
    connect(picNotifier, &PictureBox::mouseMove, this, &Nimbel::picNotifierMouseMove);

    tmrBlk = new platform::UiTimer(this, QStringLiteral("tmrBlk"));
    // The interval is the one place where the rate is kept, so BlinkRate is 600 from here on,
    // before any store is read.
    tmrBlk->setInterval(kDesignBlinkRate);
    connect(tmrBlk, &platform::UiTimer::tick, this, &Nimbel::tmrBlkTimer);

    defineMembers();
}

QString Nimbel::iconName(int index) {
    return QStringLiteral("icon%1").arg(index);
}

// Enters each method and property under its name and id, with the parameter types the late binding
// converts to. A property's get and set share one id and differ in the kind. The handlers index
// optional arguments without checking the count, so they rely on an entry for each declared
// parameter.
void Nimbel::defineMembers() {
    using K = InvokeKind;
    const Param i16{VarType::Int16};
    const Param i32{VarType::Int32};
    const Param text{VarType::Text};
    const Param picture{VarType::Object};
    const Param optI16{VarType::Int16, true};
    const Param optText{VarType::Text, true};
    MemberTable& m = members_;

    m.add(QStringLiteral("SetIcon"), dispid::SetIcon, K::Method, {i16, optText},
          [this](const Args& a) -> Result<Variant> {
              SetIcon(a[0].int16(), a[1].text());
              return Variant();
          });
    for (int i = 1; i <= kIcons; ++i) {
        const DispId id = kIconIds[size_t(i - 1)];
        m.add(iconName(i), id, K::PropertyGet, {},
              [this, i](const Args&) -> Result<Variant> { return Variant(icon(i)); });
        m.add(iconName(i), id, K::PropertySet, {picture}, [this, i](const Args& a) -> Result<Variant> {
            setIcon(i, a[0].picture());
            return Variant();
        });
    }
    m.add(QStringLiteral("RemoveIcon"), dispid::RemoveIcon, K::Method, {},
          [this](const Args&) -> Result<Variant> {
              RemoveIcon();
              return Variant();
          });
    m.add(QStringLiteral("AddMenu"), dispid::AddMenu, K::Method, {i32, text, optI16},
          [this](const Args& a) -> Result<Variant> {
              if (Status s = AddMenu(a[0].int32(), a[1].text(), a[2].int16()); !s)
                  return s.error();
              return Variant();
          });
    m.add(QStringLiteral("ModifyIcon"), dispid::ModifyIcon, K::Method, {optI16, optText},
          [this](const Args& a) -> Result<Variant> {
              ModifyIcon(a[0].int16(), a[1].text());
              return Variant();
          });
    m.add(QStringLiteral("CreateMenu"), dispid::CreateMenu, K::Method, {},
          [this](const Args&) -> Result<Variant> { return Variant(CreateMenu()); });
    m.add(QStringLiteral("PopUp"), dispid::PopUp, K::PropertyGet, {},
          [this](const Args&) -> Result<Variant> { return Variant(PopUp()); });
    m.add(QStringLiteral("PopUp"), dispid::PopUp, K::PropertyLet, {i32},
          [this](const Args& a) -> Result<Variant> {
              setPopUp(a[0].int32());
              return Variant();
          });
    m.add(QStringLiteral("AttachMenu"), dispid::AttachMenu, K::Method, {i32, i32, text},
          [this](const Args& a) -> Result<Variant> {
              AttachMenu(a[0].int32(), a[1].int32(), a[2].text());
              return Variant();
          });
    m.add(QStringLiteral("Blink"), dispid::Blink, K::Method, {{VarType::Bool, false, true}},
          [this](const Args& a) -> Result<Variant> {
              // By reference: the caller's own variable when it is a boolean.
              Variant* target = a[0].target();
              // Blink takes a reference, so it works on a local copy, which is written back only
              // if the caller passed a variable.
              bool enable = a[0].boolean();
              Blink(enable);
              if (target)
                  *target = enable;
              return Variant();
          });
    m.add(QStringLiteral("BlinkRate"), dispid::BlinkRate, K::PropertyGet, {},
          [this](const Args&) -> Result<Variant> { return Variant(BlinkRate()); });
    m.add(QStringLiteral("BlinkRate"), dispid::BlinkRate, K::PropertyLet, {i32},
          [this](const Args& a) -> Result<Variant> {
              if (Status s = setBlinkRate(a[0].int32()); !s)
                  return s.error();
              return Variant();
          });
    m.describe(
        QStringLiteral("BlinkRate"),
        QStringLiteral(
            "Returns/sets the number of milliseconds between calls to a Timer control's Timer event."));
}

quint32 Nimbel::iconHandle() const {
    const PictureRef p = picNotifier->picture();
    return p ? p->handle() : 0;
}

// Adds the icon to the notification area and remembers its number and tooltip for the blinking. A
// number outside 1 to 5 leaves the box's picture property unassigned here, whereas ModifyIcon
// assigns the empty picture.
void Nimbel::SetIcon(qint16 Icon, const QString& tooltip) {
    picNotifier->cls();
    if (Icon >= 1 && Icon <= kIcons)
        picNotifier->setPicture(icon(Icon));
    nIcon = Icon;
    sTip = tooltip;
    NotifyTray(shell::NIM_ADD, picNotifier->hWnd(), iconHandle(), tooltip);
}

void Nimbel::ModifyIcon(qint16 Icon, const QString& tooltip) {
    picNotifier->cls();
    picNotifier->setPicture(Icon >= 1 && Icon <= kIcons ? icon(Icon) : Picture::empty());
    // The timer calls this with 0 for the dark half of a blink. Remembering that 0 would lose the
    // icon to return to, so both fields stand still while blinking.
    if (!bBlinking) {
        nIcon = Icon;
        sTip = tooltip;
    }
    NotifyTray(shell::NIM_MODIFY, picNotifier->hWnd(), iconHandle(), tooltip);
}

void Nimbel::RemoveIcon() {
    // The shell finds the icon by window and id, so neither a handle nor a tooltip is needed to
    // delete it.
    NotifyTray(shell::NIM_DELETE, picNotifier->hWnd(), 0, QString());
}

qint32 Nimbel::CreateMenu() {
    return menus::CreatePopupMenu();
}

Status Nimbel::AddMenu(qint32 hMenu, const QString& MenuTxt, qint16) {
    // Item numbers stop at 32767, because showPopup takes the chosen command back as a 16-bit
    // number.
    if (nItemCount == std::numeric_limits<qint16>::max())
        return Error::of(errc::Overflow);
    // Counted before use, so the first item is 1. A separator uses up a number too: "Open", "-",
    // "Quit" gives Open 1 and Quit 3. The count runs on across all menus of the control, which
    // keeps the numbers distinct in attached submenus.
    ++nItemCount;
    if (MenuTxt == u"-")
        menus::AppendMenuA(hMenu, menus::MF_SEPARATOR, 0, "");
    else
        menus::AppendMenuA(hMenu, menus::MF_STRING, quint32(nItemCount),
                           platform::codepage::toAnsi(MenuTxt).constData());
    return {};
}

void Nimbel::AttachMenu(qint32 ToMenu, qint32 Menu, const QString& Header) {
    menus::AppendMenuA(ToMenu, menus::MF_POPUP, quint32(Menu),
                       platform::codepage::toAnsi(Header).constData());
}

// The index runs from 1 to 5 and is not checked here. Only the property changes; the notification
// area shows the new picture after the next SetIcon, ModifyIcon or blink that uses it.
void Nimbel::setIcon(int index, PictureRef New_icon) {
    icons_[size_t(index - 1)] = std::move(New_icon);
    notifyPropertyChanged(iconName(index));
}

void Nimbel::setPopUp(qint32 New_PopUp) {
    PopUp_ = New_PopUp;
    // offerPopUp reads PopUp_, so the field has to be set first.
    offerPopUp();
    notifyPropertyChanged(QStringLiteral("PopUp"));
}

// Notification areas that show an item's menu themselves show PopUp there;
// a choice made in it comes back as a right-button release (showPopup).
void Nimbel::offerPopUp() {
    // The 0 is the icon id that NotifyTray uses; both must name the same icon.
    shell::setIconMenu(picNotifier->hWnd(), 0, PopUp_);
}

qint32 Nimbel::BlinkRate() const {
    return tmrBlk->interval();
}

Status Nimbel::setBlinkRate(qint32 New_BlinkRate) {
    // A refused interval returns before the notification, so the host hears only of rates that
    // took effect.
    if (!tmrBlk->setInterval(New_BlinkRate))
        return Error::of(errc::InvalidPropertyValue);
    notifyPropertyChanged(QStringLiteral("BlinkRate"));
    return {};
}

void Nimbel::Blink(bool& Enable) {
    tmrBlk->setEnabled(Enable);
    // Set before ModifyIcon: when blinking ends, the call below puts back the remembered icon,
    // even if the last tick had shown the empty picture.
    bBlinking = Enable;
    if (!Enable)
        ModifyIcon(nIcon, sTip);
}

void Nimbel::tmrBlkTimer() {
    if (bIconShown) {
        ModifyIcon(0, sTip);
        bIconShown = false;
    } else {
        ModifyIcon(nIcon, sTip);
        bIconShown = true;
    }
}

// Gives a new instance its starting values. Each icon gets its own empty picture, and the timer
// keeps the interval set in the constructor.
void Nimbel::initProperties() {
    for (PictureRef& p : icons_)
        p = Picture::empty();
    nItemCount = 0;
    PopUp_ = 0;
    offerPopUp();
    sMenuText.clear();
}

// Takes the values over one by one and returns at the first that fails; those already read stay in
// force. The fields are written directly, because the setters would report a change to the host.
Status Nimbel::readProperties(const PropertyBag& store) {
    for (const Persisted& p : kPersisted) {
        const QString key = QLatin1String(p.key);
        const Variant fallback =
            p.icon ? Variant::nothing() : Variant(key == u"PopUp" ? kDefaultPopUp : qint16(kDesignBlinkRate));
        Result<Variant> stored = store.readProperty(key, fallback);
        if (!stored)
            return stored.error();
        if (p.icon) {
            Result<PictureRef> picture = stored->toPicture();
            if (!picture)
                return picture.error();
            icons_[size_t(p.icon - 1)] = *picture;
            continue;
        }
        Result<qint32> number = stored->toInt32();
        if (!number)
            return number.error();
        if (key == u"PopUp") {
            PopUp_ = *number;
            offerPopUp();
        } else if (!tmrBlk->setInterval(*number))
            return Error::of(errc::InvalidPropertyValue);
    }
    return {};
}

// Each value goes with the default that readProperties falls back to, so a value left out as equal
// to it comes back the same. An empty picture is not "nothing" and is stored.
void Nimbel::writeProperties(PropertyBag& store) const {
    for (const Persisted& p : kPersisted) {
        const QString key = QLatin1String(p.key);
        if (p.icon)
            store.writeProperty(key, icons_[size_t(p.icon - 1)], Variant::nothing());
        else if (key == u"PopUp")
            store.writeProperty(key, PopUp_, kDefaultPopUp);
        else
            store.writeProperty(key, tmrBlk->interval(), qint16(kDesignBlinkRate));
    }
}

QStringList Nimbel::propertyPages() const {
    return {QStringLiteral("StandardPicture"), ids::kGeneral.toString(QUuid::WithBraces)};
}

// The shell's notification: x carries the mouse message, in twips.
void Nimbel::picNotifierMouseMove(int, int, double x, double) {
    // The coordinate was scaled from pixels to twips on its way here, so dividing restores the
    // message. At 15 twips per pixel, the left-button release 514 arrives as 7710. Rounding keeps
    // a quotient just below the whole number from losing one.
    nMessage = qint32(std::nearbyint(x / screen::twipsPerPixelX()));
    if (bBusy)
        return; // dropped: a notification arrived inside the handling of another
    bBusy = true;
    // A host handler may destroy this control (its window unloaded) before
    // the handling ends.
    const QPointer<Nimbel> alive(this);
    switch (nMessage) {
    case shell::WM_LBUTTONDOWN:
    case shell::WM_LBUTTONUP:
        raiseEvent(eventid::Click, {qint16(1), QString()});
        break;
    case shell::WM_LBUTTONDBLCLK:
        raiseEvent(eventid::DblClick, {qint16(1), QString()});
        break;
    case shell::WM_RBUTTONUP:
        showPopup();
        break;
    case shell::WM_RBUTTONDBLCLK:
        raiseEvent(eventid::DblClick, {qint16(2), QString()});
        break;
    default:
        break;
    }
    // The flag is a member, so it may be cleared only if the control outlived the handler.
    if (alive)
        bBusy = false;
}

void Nimbel::showPopup() {
    const QPointer<Nimbel> alive(this);
    menus::GetCursorPos(&ptMenu);
    // With TPM_RETURNCMD the choice is the return value. The control may be destroyed while the
    // menu is open, so alive is checked before any member is used again.
    const qint32 chosen = menus::TrackPopupMenu(PopUp_, menus::TPM_RETURNCMD, ptMenu.x, ptMenu.y, 0,
                                                platform::handles::windowHandle(this), &rcMenu);
    if (!alive)
        return;
    // Items from AddMenu are at most 32767 and pass through the 16-bit cut unchanged.
    nCommand = qint16(chosen & 0xffff);
    sMenuText = GetMenuText(nCommand);
    raiseEvent(eventid::Click, {qint16(2), sMenuText});
}

QString Nimbel::GetMenuText(qint16 command) {
    QByteArray sBuffer(255, ' ');
    const qint32 n =
        menus::GetMenuStringA(PopUp_, quint32(qint32(command)), sBuffer.data(), 255, menus::MF_BYCOMMAND);
    // Only the n bytes filled in are converted, not the padding: for "first", 5 of 255. The bounds
    // keep an answer below 0 or above the buffer from reaching outside it.
    return platform::codepage::fromAnsi(QByteArrayView(sBuffer).first(qBound(0, n, 255)));
}

} // namespace wickle
