#include "app/StartUp.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    belvor::beforeApplication();
    QApplication app(argc, argv);
    return belvor::startUp(app);
}
