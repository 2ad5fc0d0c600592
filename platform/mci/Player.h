#pragma once

#include <QString>
#include <QStringList>

namespace platform::mci {

// What the program sets on its sound player: the file, the device kind and
// the command to carry out. Setting a command carries it out at once and never
// waits for the sound; the program reads nothing back.
class Player {
public:
    virtual ~Player() = default;
    virtual void setFileName(const QString& name) = 0;
    virtual void setDeviceType(const QString& type) = 0;
    virtual void setCommand(const QString& command) = 0;
};

// A player for tests: plays nothing and keeps every setting, in order, as
// "FileName=Ring.wav", "DeviceType=waveaudio", "Command=play".
class RecordingPlayer : public Player {
public:
    void setFileName(const QString& name) override { calls.append(QStringLiteral("FileName=") + name); }
    void setDeviceType(const QString& type) override { calls.append(QStringLiteral("DeviceType=") + type); }
    void setCommand(const QString& command) override { calls.append(QStringLiteral("Command=") + command); }

    QStringList calls;
};

} // namespace platform::mci
