#include "app/MainWindow.h"

#include "app/common/ExitConfirmation.h"
#include "app/common/FormNames.h"
#include "platform/toolkit/Forms.h"

#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QVBoxLayout>

namespace belvor {
namespace {
constexpr QSize kClientSize(406, 226);

} // namespace

MainWindow::MainWindow() : Form(formNames::mainWindow) {
    setWindowTitle(QStringLiteral("برنامج بيلفور"));

    menuBar_ = new QMenuBar(this);
    menuBar_->setObjectName(QStringLiteral("menuBar"));
    // In a window of the program's own it stays inside the window, right to left.
    menuBar_->setNativeMenuBar(false);

    add_ = menuBar_->addMenu(QStringLiteral("إعداد"));
    add_->setObjectName(QStringLiteral("addMenu"));
    bindItem(add_->menuAction(), "add", 1, nullptr);
    bindItem(add_->addAction(QStringLiteral("تعديل الوقت داخل الجهاز")), "addc", 2, &MainWindow::addcClick);
    bindItem(add_->addAction(QStringLiteral("ضبط التوقيت للحصص")), "dab", 3, &MainWindow::dabClick);
    bindItem(menuBar_->addAction(QStringLiteral("تعليمات")), "tall", 4, &MainWindow::tallClick);
    bindItem(menuBar_->addAction(QStringLiteral("خروج")), "ext", 5, &MainWindow::extClick);

    // F10 opens the first drop-down, as on other desktops: a user without a
    // mouse reaches the menu, and sees where the keyboard is (the style draws
    // no mark on a bar entered with Alt alone until a drop-down opens).
    connect(new QShortcut(Qt::Key_F10, this), &QShortcut::activated, this,
            [this] { menuBar_->setActiveAction(add_->menuAction()); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setMenuBar(menuBar_);
    layout->addStretch();

    setBorder(Border::Sizable, kClientSize + QSize(0, menuBar_->sizeHint().height()));
}

void MainWindow::bindItem(QAction* action, const char* name, int index, Handler handler) {
    action->setObjectName(QString::fromLatin1(name));
    action->setProperty("index", index);
    if (handler)
        connect(action, &QAction::triggered, this, [this, handler, index] { (this->*handler)(index); });
}

QAction* MainWindow::item(const QString& name) const {
    return findChild<QAction*>(name);
}

void MainWindow::addcClick(int) {
    platform::forms::show(formNames::clock);
}

void MainWindow::dabClick(int) {
    platform::forms::show(formNames::schedule);
}

void MainWindow::tallClick(int) {
    platform::forms::show(formNames::about);
}

void MainWindow::extClick(int) {
    confirmExit();
}

} // namespace belvor
