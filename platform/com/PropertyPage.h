#pragma once

#include "platform/com/Result.h"

#include <QList>
#include <QWidget>

namespace platform::com {

class UserControl;

// A property page that design tools show for the controls selected in them.
// The host hands over the selection, then applies the page when the user
// asks; the page says when it holds changes worth applying.
class PropertyPage : public QWidget {
    Q_OBJECT
public:
    explicit PropertyPage(QWidget* parent = nullptr);

    QString caption() const { return windowTitle(); }

    // The host shows the page for these controls (the first is the one that
    // pages usually read); the page fills itself in.
    Status setSelectedControls(const QList<UserControl*>& controls);
    const QList<UserControl*>& selectedControls() const { return selected_; }

    // The host applies the page; on success the page holds no changes.
    Status apply();

    bool changed() const { return changed_; }
    void setChanged(bool changed);

signals:
    void changedChanged(bool changed);

protected:
    virtual Status selectionChanged() { return {}; }
    virtual Status applyChanges() { return {}; }

private:
    QList<UserControl*> selected_;
    bool changed_ = false;
};

// The page that a control names: "StandardPicture", the platform's own, or a
// registered page class by its identifier in braces.
Result<PropertyPage*> createPropertyPage(const QString& name, QWidget* parent);

} // namespace platform::com
