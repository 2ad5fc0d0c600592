#pragma once

#include "platform/com/PropertyBag.h"

namespace platform::com {

class UserControl;

// What a host does with a control's stored state: besides the control's own
// properties, the store keeps the control's size as "_ExtentX" and
// "_ExtentY", in 1/100 mm.
//
// A control loaded with its window: its size, then its readProperties.
Status loadControl(UserControl* control, const PropertyBag& store);
// A control saved with its window: its size, then its writeProperties.
void saveControl(const UserControl* control, PropertyBag& store);

} // namespace platform::com
