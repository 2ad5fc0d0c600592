#pragma once

#include <QString>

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

} // namespace platform::mci
