#pragma once

#include "platform/com/Dispatch.h"
#include "platform/com/Error.h"

#include <QObject>
#include <optional>

class QWidget;

namespace platform::com {
class UserControl;
}

namespace belvor {

// Nimbel1 on the schedule window: the notification-area control, created by
// its registered name "Wickle.Nimbel" with the properties stored in the
// window's design data, and called only by member number. The results of the
// calls are not looked at. If the control cannot be created, every call does
// nothing and failure() says why.
class TrayControl : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kClassName = "Wickle.Nimbel";

    explicit TrayControl(QWidget* window);

    bool exists() const { return control_ != nullptr; }
    const std::optional<platform::com::Error>& failure() const { return failure_; }
    platform::com::UserControl* control() const { return control_; }

    qint32 createMenu();
    void addMenu(qint32 menu, const QString& text);
    void setPopUp(qint32 menu);
    void setIcon(qint16 icon, const QString& tooltip);
    void removeIcon();

    // One sentence for the user: what failed and how to register the control.
    QString failureMessage() const;

signals:
    void click(qint16 button, const QString& value);
    void dblClick(qint16 button, const QString& value);

private:
    // Calls a member; its result, or the empty value when it failed or the
    // control is missing.
    platform::com::Variant call(qint32 member, platform::com::InvokeKind kind,
                                const platform::com::Args& args = {});

    platform::com::UserControl* control_ = nullptr;
    std::optional<platform::com::Error> failure_;
};

} // namespace belvor
