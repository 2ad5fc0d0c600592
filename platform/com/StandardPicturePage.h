#pragma once

#include "platform/com/PropertyPage.h"
#include "platform/com/Variant.h"

class QComboBox;
class QLabel;

namespace platform::com {

// "StandardPicture": the platform's page for the picture properties of the
// first selected control. It lists them, shows the chosen one and lets the
// user load another from a file or clear it; applying sets the property.
class StandardPicturePage : public PropertyPage {
    Q_OBJECT
public:
    explicit StandardPicturePage(QWidget* parent = nullptr);

    // The picture that applying will give the property shown.
    void choose(const QString& property, PictureRef picture);

protected:
    Status selectionChanged() override;
    Status applyChanges() override;

private:
    void show(const QString& property);
    void browse();

    QComboBox* properties_;
    QLabel* preview_;
    QString pendingProperty_;
    PictureRef pending_;
    bool hasPending_ = false;
};

} // namespace platform::com
