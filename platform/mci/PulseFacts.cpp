#include "platform/mci/PulseFacts.h"

#include <algorithm>
#include <cstring>

namespace platform::mci {

double loudestPercent(const pa_cvolume& volume) {
    pa_volume_t loudest = PA_VOLUME_MUTED;
    const int channels = std::min<int>(volume.channels, PA_CHANNELS_MAX);
    for (int i = 0; i < channels; ++i)
        loudest = std::max(loudest, volume.values[i]); // NOLINT(*-constant-array-index)
    return 100.0 * double(loudest) / double(PA_VOLUME_NORM);
}

void readSink(const pa_sink_info& info, const char* deviceClass, SinkFacts& facts) {
    facts.sinkKnown = true;
    facts.sink = QString::fromUtf8(info.name ? info.name : "");
    facts.description = QString::fromUtf8(info.description ? info.description : "");
    facts.muted = info.mute != 0;
    facts.volume = loudestPercent(info.volume);
    facts.port.clear();
    facts.portState = SinkFacts::Port::None;
    if (const pa_sink_port_info* port = info.active_port) {
        facts.port = QString::fromUtf8(port->name ? port->name : "");
        switch (port->available) {
        case PA_PORT_AVAILABLE_NO:
            facts.portState = SinkFacts::Port::Unavailable;
            break;
        case PA_PORT_AVAILABLE_YES:
            facts.portState = SinkFacts::Port::Available;
            break;
        default:
            // No jack detection: a built-in speaker, most HDMI outputs.
            facts.portState = SinkFacts::Port::Unknown;
            break;
        }
    }
    // A sink with no card behind it is made of software; "abstract" is what
    // the null sink calls itself, whatever a server lends it as a card.
    facts.isVirtual =
        info.card == PA_INVALID_INDEX || (deviceClass && std::strcmp(deviceClass, "abstract") == 0);
}

void readSinkInput(const pa_sink_input_info& info, SinkFacts& facts) {
    facts.streamMuted = info.mute != 0;
    if (info.has_volume)
        facts.streamVolume = loudestPercent(info.volume);
}

} // namespace platform::mci
