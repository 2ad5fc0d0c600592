#pragma once

#include "platform/toolkit/Form.h"

class QAction;
class QMenu;
class QMenuBar;

namespace belvor {

// frmno_5, the window the program starts on: its menu bar opens the other
// windows and ends the program through the exit confirmation.
class MainWindow : public platform::Form {
    Q_OBJECT
public:
    MainWindow();

    // The menu items, by their designer names (add, addc, dab, tall, ext).
    QMenuBar* menuBar() const { return menuBar_; }
    QMenu* addMenu() const { return add_; }
    QAction* item(const QString& name) const;

private:
    using Handler = void (MainWindow::*)(int);
    void bindItem(QAction* action, const char* name, int index, Handler handler);

    // Every item is the single element of an indexed group of its own; the
    // handlers get the index and do not use it.
    void addcClick(int index);
    void dabClick(int index);
    void tallClick(int index);
    void extClick(int index);

    QMenuBar* menuBar_;
    QMenu* add_;
};

} // namespace belvor
