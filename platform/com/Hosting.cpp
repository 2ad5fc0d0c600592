/*
 * Moves a control's size and properties between the control and a PropertyBag. Sizes go from
 * pixels through twips to 1/100 mm on saving and back on loading, each axis with its own twips per
 * pixel. Loading sets the size before the control reads its own properties.
 */
#include "platform/com/Hosting.h"

#include "platform/com/Screen.h"
#include "platform/com/UserControl.h"

namespace platform::com {
namespace {
constexpr double kHimetricPerTwip = 2540.0 / 1440.0;

// 100 pixels at 15 twips each are 1500 twips, stored as 2646; pixelsOf(2646, 15) rounds back to
// 100.
qint32 extentOf(int pixels, int twipsPerPixel) {
    return qRound(pixels * twipsPerPixel * kHimetricPerTwip);
}

int pixelsOf(qint32 extent, int twipsPerPixel) {
    return qRound(qBound(0.0, extent / kHimetricPerTwip / twipsPerPixel, 65535.0));
}
} // namespace

Status loadControl(UserControl* control, const PropertyBag& store) {
    const QSize now = control->size();
    // The present size is the default, so a store without an extent keeps that side.
    Result<Variant> x =
        store.readProperty(QStringLiteral("_ExtentX"), extentOf(now.width(), screen::twipsPerPixelX()));
    Result<Variant> y =
        store.readProperty(QStringLiteral("_ExtentY"), extentOf(now.height(), screen::twipsPerPixelY()));
    Result<qint32> w = x ? x->toInt32() : Result<qint32>(x.error());
    Result<qint32> h = y ? y->toInt32() : Result<qint32>(y.error());
    // Both extents are checked before the resize, so a bad one leaves the control as it was.
    if (!w)
        return w.error();
    if (!h)
        return h.error();
    control->resize(pixelsOf(*w, screen::twipsPerPixelX()), pixelsOf(*h, screen::twipsPerPixelY()));
    return control->readProperties(store);
}

void saveControl(const UserControl* control, PropertyBag& store) {
    store.writeProperty(QStringLiteral("_ExtentX"), extentOf(control->width(), screen::twipsPerPixelX()),
                        Variant());
    store.writeProperty(QStringLiteral("_ExtentY"), extentOf(control->height(), screen::twipsPerPixelY()),
                        Variant());
    control->writeProperties(store);
}

} // namespace platform::com
