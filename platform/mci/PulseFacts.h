#pragma once

#include "platform/mci/SoundOutput.h"

#include <pulse/introspect.h>

namespace platform::mci {

// The sink's part of the facts, from the server's description of it.
// `deviceClass` is its "device.class" property (null when it has none): a
// module-null-sink says "abstract".
void readSink(const pa_sink_info& info, const char* deviceClass, SinkFacts& facts);
// The stream's own mute and volume, from the server's description of it.
void readSinkInput(const pa_sink_input_info& info, SinkFacts& facts);
// The loudest channel of `volume`, in percent of the nominal volume.
double loudestPercent(const pa_cvolume& volume);

} // namespace platform::mci
