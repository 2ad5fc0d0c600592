#pragma once

#include "platform/com/PropertyBag.h"

// The stored design data of the schedule window Form1, shipped inside the
// program: the property store of each of its controls that keeps one.
namespace belvor::design {

// The store of Form1's control `controlName` ("Nimbel1"); File not found for
// a control that keeps none.
platform::com::Result<platform::com::PropertyBag> form1Control(const QString& controlName);

} // namespace belvor::design
