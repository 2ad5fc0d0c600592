#pragma once

#include <QWidget>

namespace platform {

// A top-level window of the program. It exists at most once, is addressed by
// its name through the forms registry, and has a load handler that runs once
// per load and an activate handler that runs every time it becomes the
// program's active window. It knows nothing of the registry: closing it only
// asks to be unloaded, and the registry, which connects that request when it
// loads the window, does the unloading.
class Form : public QWidget {
    Q_OBJECT
public:
    enum class Border { Sizable, Fixed };

    explicit Form(const QString& name, QWidget* parent = nullptr);

    // Sets the border style and the client area in pixels, which the window
    // keeps whatever its border. A sizable window has a minimise and a close
    // box but no maximise box; a fixed one only a close box.
    void setBorder(Border border, QSize clientSize);

    bool isUnloading() const { return unloading_; }

    // For the registry: runs the load handler, and marks the window as going
    // so that neither its activate handler nor its close box acts again.
    void runLoadHandler() { onLoad(); }
    void markUnloading() { unloading_ = true; }

signals:
    // The close box was pressed; the window is still loaded.
    void unloadRequested();

protected:
    virtual void onLoad() {}
    virtual void onActivate() {}

    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void releaseNativeWindow();

    bool centred_ = false;
    bool unloading_ = false;
};

} // namespace platform
