#pragma once
// The direct access server's main window: the command box txtOutput across
// the top, the Mode menu (also on the right mouse button), Timer1 and the
// about box. It shows the model and calls its operations.

#include "dmx/touch/OVLClient6/ServerPorts.h"
#include "platform/winmsg/Messages.h"

#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <array>

class QAction;
class QLineEdit;
class QMenu;

namespace stagora {

namespace winmsg {
class Hub;
}

class DirectAccessServer;
class FOpSys;
class VersionSource;

class Form1 final : public QMainWindow, public ServerWindow {
public:
    explicit Form1(const VersionSource& versions, QWidget* parent = nullptr);
    ~Form1() override;

    void attach(DirectAccessServer& server);
    // Registers the window with the message layer under the program's
    // title, so that the console can close it.
    void publishOn(winmsg::Hub& hub);
    void startTimers();

    // ---- ServerWindow ----
    void showCommand(const std::string& text) override;
    void showAbout() override;
    void closeWindow() override;

    // For tests and the menu's callers.
    QMenu* modeMenu() const { return menumode_; }
    QAction* modeItem(int item) const;
    QLineEdit* txtOutput() const { return txtOutput_; }
    FOpSys* aboutBox() const;
    // Runs txtOutput's text, as its click and the hidden button do.
    void command1Click();
    void popupModeMenu(const QPoint& globalPos);

protected:
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void setMarks();

    const VersionSource& versions_;
    DirectAccessServer* server_ = nullptr;
    QLineEdit* txtOutput_ = nullptr;
    QMenu* menumode_ = nullptr;
    std::array<QAction*, 8> modeActions_{};
    std::vector<std::pair<int, QAction*>> items_;
    QPointer<FOpSys> about_;
    QTimer timer1_;
    QTimer serviceTimer_; // mode 1's quiet wait and idle connections
    winmsg::Hub* hub_ = nullptr;
    winmsg::Handle hubWindow_ = 0;
    bool unloaded_ = false;
};

} // namespace stagora
