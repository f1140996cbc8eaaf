#include "dmx/touch/OVLClient6/ui/Form1.h"

#include "dmx/engine/Encoding.h"
#include "dmx/touch/OVLClient6/DirectAccessServer.h"
#include "dmx/touch/OVLClient6/ui/FOpSys.h"
#include "platform/exitsignals/ExitSignals.h"
#include "platform/winmsg/Hub.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>

#include <utility>

namespace stagora {

namespace {

constexpr double kTwipsPerPixel = 15.0;

// The command box: a left click runs what it holds at that moment (also a
// click made to start editing); the right button opens the Mode menu.
class CommandBox final : public QLineEdit {
public:
    CommandBox(Form1& form, QWidget* parent) : QLineEdit(parent), form_(form) {}

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        QLineEdit::mouseReleaseEvent(event);
        if (event->button() == Qt::LeftButton)
            form_.command1Click();
    }
    void contextMenuEvent(QContextMenuEvent* event) override { form_.popupModeMenu(event->globalPos()); }

private:
    Form1& form_;
};

} // namespace

Form1::Form1(const VersionSource& versions, QWidget* parent) : QMainWindow(parent), versions_(versions)
{
    setWindowTitle(DirectAccessServer::kCaption);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    txtOutput_ = new CommandBox(*this, this);
    txtOutput_->setText(DirectAccessServer::kInitialText);
    setCentralWidget(txtOutput_);

    menumode_ = menuBar()->addMenu("&Mode");
    const auto& modes = DirectAccessServer::ModeItems();
    for (std::size_t i = 0; i < modes.size(); ++i) {
        QAction* a = menumode_->addAction(QString::fromStdString(Cp1252ToUtf8(modes[i].caption)));
        a->setCheckable(true);
        modeActions_[i] = a;
        items_.emplace_back(modes[i].item, a);
    }
    items_.emplace_back(90, menumode_->addSeparator());
    items_.emplace_back(95, menumode_->addAction("&About"));
    items_.emplace_back(98, menumode_->addSeparator());
    items_.emplace_back(100, menumode_->addAction("&Exit"));
    for (const auto& [item, action] : items_)
        connect(action, &QAction::triggered, this, [this, item = item] {
            if (!server_)
                return;
            server_->SelectServerMode(item);
            // The toolkit ticks a picked item itself, also when its box was turned down.
            setMarks();
        });
    connect(menumode_, &QMenu::aboutToShow, this, [this] { setMarks(); });
    QMenu* help = menuBar()->addMenu("&Help");
    help->menuAction()->setVisible(false);

    // 12075 twips across; the height holds the menu and the box.
    setFixedSize(int(12075 / kTwipsPerPixel), menuBar()->sizeHint().height() + txtOutput_->sizeHint().height());
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }

    timer1_.setInterval(1000);
    connect(&timer1_, &QTimer::timeout, this, [this] {
        if (server_)
            server_->Timer1();
    });
    serviceTimer_.setInterval(20);
    connect(&serviceTimer_, &QTimer::timeout, this, [this] {
        if (server_)
            server_->ServiceTimers();
    });
}

Form1::~Form1()
{
    if (hub_ && hubWindow_ != 0)
        hub_->destroyWindow(hubWindow_);
}

void Form1::attach(DirectAccessServer& server) { server_ = &server; }

void Form1::publishOn(winmsg::Hub& hub)
{
    hub_ = &hub;
    hubWindow_ = hub.createWindow("OVLClient", DirectAccessServer::kTitle, [this](const winmsg::Message& m) {
        // Asked to close (by its console's exit, say), the server also closes
        // a box it shows: a port box at start would keep it running, and
        // holding its port, with no window and no console.
        if (m.msg == winmsg::WM_CLOSE)
            QMetaObject::invokeMethod(
                this,
                [this] {
                    close();
                    ExitSignals::CloseOpenBoxes();
                },
                Qt::QueuedConnection);
        return std::int32_t(0);
    });
}

void Form1::startTimers()
{
    timer1_.start();
    serviceTimer_.start();
}

QAction* Form1::modeItem(int item) const
{
    for (const auto& [i, action] : items_)
        if (i == item)
            return action;
    return nullptr;
}

void Form1::setMarks()
{
    if (!server_)
        return;
    const std::array<bool, 8> marks = server_->ModeMenuChecks();
    for (std::size_t i = 0; i < marks.size(); ++i)
        modeActions_[i]->setChecked(marks[i]);
}

void Form1::popupModeMenu(const QPoint& globalPos)
{
    setMarks();
    menumode_->popup(globalPos);
}

void Form1::contextMenuEvent(QContextMenuEvent* event) { popupModeMenu(event->globalPos()); }

void Form1::showCommand(const std::string& text) { txtOutput_->setText(QString::fromStdString(Cp1252ToUtf8(text))); }

void Form1::command1Click()
{
    if (!server_)
        return;
    server_->txtOutput = Utf8ToCp1252(txtOutput_->text().toStdString());
    server_->Command1Click();
}

void Form1::showAbout()
{
    if (!about_) {
        about_ = new FOpSys(versions_, this);
        about_->setAttribute(Qt::WA_DeleteOnClose);
    }
    about_->show();
    about_->raise();
}

FOpSys* Form1::aboutBox() const { return about_; }

void Form1::closeWindow() { close(); }

void Form1::closeEvent(QCloseEvent* event)
{
    // A server on its way out is found by no console any more: one that
    // starts meanwhile starts its own rather than taking this one over.
    if (hub_ && hubWindow_ != 0)
        hub_->destroyWindow(std::exchange(hubWindow_, 0));
    if (server_ && !unloaded_) {
        unloaded_ = true;
        timer1_.stop();
        serviceTimer_.stop();
        server_->Unload();
    }
    if (about_)
        about_->close();
    event->accept();
}

} // namespace stagora
