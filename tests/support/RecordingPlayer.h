#pragma once

#include "platform/mci/Player.h"

#include <QStringList>

namespace belvor::test {

// A player that plays nothing and keeps every setting, in order, as
// "FileName=Ring.wav", "DeviceType=waveaudio", "Command=play".
class RecordingPlayer : public platform::mci::Player {
public:
    void setFileName(const QString& name) override { calls.append(QStringLiteral("FileName=") + name); }
    void setDeviceType(const QString& type) override { calls.append(QStringLiteral("DeviceType=") + type); }
    void setCommand(const QString& command) override { calls.append(QStringLiteral("Command=") + command); }

    QStringList calls;
};

} // namespace belvor::test
