#include "app/StartUp.h"
#include "app/unattended/ProgramOptions.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    if (const std::optional<int> code = belvor::runAlone(argc, argv))
        return *code;
    belvor::beforeApplication();
    QApplication app(argc, argv);
    return belvor::startUp(app);
}
