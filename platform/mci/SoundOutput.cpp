/*
 * Hands out one output per call, from a replaceable process-wide factory or, while that is empty,
 * from the sound server.
 */
#include "platform/mci/SoundOutput.h"

namespace platform::mci {
namespace {
OutputFactory& factory() {
    static OutputFactory f;
    return f;
}
} // namespace

void setOutputFactory(OutputFactory replacement) {
    factory() = std::move(replacement);
}

std::unique_ptr<SoundOutput> makeOutput() {
    return factory() ? factory()() : makeServerOutput();
}

} // namespace platform::mci
