// libFuzzer target: the property store's reader, as a control reads its
// keys, with the pictures and number conversions that follow. Built only
// with -DBELVOR_FUZZ=ON and clang; run it from the build folder with
//   bin/fuzz_property_bag -max_total_time=300 <corpus folder>
#include "platform/com/Picture.h"
#include "platform/com/PropertyBag.h"

#include <cstdint>
#include <cstdlib>

using namespace platform::com;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const PropertyBag bag =
        PropertyBag::parse(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    for (const char* key :
         {"_ExtentX", "_ExtentY", "icon1", "icon2", "icon3", "PopUp", "BlinkRate", "icon4", "icon5"}) {
        const Result<Variant> value = bag.readProperty(QLatin1String(key), Variant::nothing());
        if (!value)
            continue;
        (void)value->toInt32();
        (void)value->toText();
        if (const Result<PictureRef> p = value->toPicture(); p && *p)
            (void)(*p)->standardForm();
    }
    // What was read writes back to a store that reads the same.
    if (!bag.isDamaged()) {
        const QByteArray saved = bag.save();
        const PropertyBag again = PropertyBag::parse(saved);
        if (again.isDamaged() || again.names() != bag.names() || again.save() != saved)
            std::abort();
    }
    return 0;
}
