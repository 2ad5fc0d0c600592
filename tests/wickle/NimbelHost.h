#pragma once

#include "platform/com/UserControl.h"
#include "platform/shell/NotifyIcon.h"

#include <QWidget>
#include <memory>

namespace wickle::test {

// The member numbers by which belvor calls the control.
namespace id {
inline constexpr qint32 SetIcon = 0x6003000C;
inline constexpr qint32 icon1 = 0x68030006;
inline constexpr qint32 icon2 = 0x68030005;
inline constexpr qint32 icon3 = 0x68030004;
inline constexpr qint32 RemoveIcon = 0x6003000D;
inline constexpr qint32 AddMenu = 0x6003000E;
inline constexpr qint32 ModifyIcon = 0x6003000F;
inline constexpr qint32 CreateMenu = 0x60030010;
inline constexpr qint32 PopUp = 0x68030003;
inline constexpr qint32 AttachMenu = 0x60030011;
inline constexpr qint32 Blink = 0x60030013;
inline constexpr qint32 BlinkRate = 0x68030002;
inline constexpr qint32 icon4 = 0x68030001;
inline constexpr qint32 icon5 = 0x68030000;
} // namespace id

// Registers the built Wickle in a registry of its own (a temporary file) for
// the whole test program.
void registerWickleForTests();

// A host window with one Nimbel created by its registered name, as belvor
// places it; it records the events and property changes it receives.
class NimbelHost {
public:
    struct Event {
        int number;
        qint16 button;
        QString value;
        bool operator==(const Event& o) const {
            return number == o.number && button == o.button && value == o.value;
        }
    };

    // A new instance (its properties initialised) or one about to be loaded
    // from a store.
    enum class Start { New, Loaded };
    explicit NimbelHost(Start start = Start::New);

    platform::com::UserControl* control() const { return control_; }
    QWidget* window() const { return window_.get(); }

    platform::com::Result<platform::com::Variant> call(qint32 id, platform::com::InvokeKind kind,
                                                       const platform::com::Args& args = {});
    platform::com::Variant method(qint32 id, const platform::com::Args& args = {});
    platform::com::Variant get(qint32 id);

    // The shell's part: a mouse action on the icon, posted to the window the
    // record named, and the event loop run once to deliver it.
    void notify(quint32 mouseMessage);
    quint32 pictureWindow() const;

    QList<Event> events;
    QStringList changed;
    // Runs inside the event handler, before the event is recorded.
    std::function<void(const Event&)> onEvent;

    void destroy() { window_.reset(); }

private:
    std::unique_ptr<QWidget> window_;
    platform::com::UserControl* control_ = nullptr;
};

char* toString(const NimbelHost::Event& e);

} // namespace wickle::test
