#include "dmx/shell/ui/MainWindow.h"

#include "dmx/desk/FaderDesk.h"
#include "dmx/desk/ui/FaderScreen.h"
#include "dmx/engine/Encoding.h"
#include "dmx/shell/Console.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

namespace stagora {

MainWindow::MainWindow(Console& console) : console_(console)
{
    setObjectName("DMXMAIN");
    mdi_ = new QMdiArea(this);
    mdi_->setViewMode(QMdiArea::SubWindowView);
    setCentralWidget(mdi_);
    auto* toolbar = addToolBar("Toolbar1");
    toolbar->setObjectName("Toolbar1");
    toolbar->setMovable(false);
    buildMenus();
    console_.MainWindowLoad();
    refreshCaption();
}

void MainWindow::buildMenus()
{
    QMenu* file = menuBar()->addMenu("&File");
    file->addAction("E&xit", this, &QWidget::close);
}

void MainWindow::refreshCaption()
{
    setWindowTitle(QString::fromStdString(Cp1252ToUtf8(console_.MainCaption())));
}

void MainWindow::openFaderScreen(const std::string& commandLine)
{
    fader_ = new FaderScreen(console_.desk());
    faderWindow_ = mdi_->addSubWindow(fader_, Qt::FramelessWindowHint);
    faderWindow_->setWindowTitle(QString::fromStdString(Cp1252ToUtf8(console_.FaderScreenCaption())));
    console_.FaderScreenLoad(commandLine);
    fader_->refreshFromModel();
    faderWindow_->showMaximized();
    console_.FaderScreenActivate();
    connect(fader_, &FaderScreen::goPressed, this, [] {});
    // The status bar mirrors the model's panels.
    statusTimer_ = new QTimer(this);
    connect(statusTimer_, &QTimer::timeout, this, &MainWindow::mirrorStatus);
    statusTimer_->start(100);
    refreshCaption();
    relayout();
}

void MainWindow::mirrorStatus()
{
    if (!fader_)
        return;
    QString text;
    for (int p : {1, 2, 5}) {
        const std::string& t = console_.status().text(p);
        if (!t.empty())
            text += (text.isEmpty() ? "" : "   |   ") + QString::fromStdString(Cp1252ToUtf8(t));
    }
    fader_->statusBar()->showMessage(text);
}

void MainWindow::relayout()
{
    if (!fader_)
        return;
    const QScreen* screen = this->screen();
    const int screenWidth = screen ? screen->geometry().width() : width();
    fader_->layoutPanel(width(), screenWidth);
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // The MDI child follows after the layout pass; lay out once it has its size.
    QTimer::singleShot(0, this, &MainWindow::relayout);
}

void MainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        refreshCaption();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    const QScreen* screen = this->screen();
    const double toTwips = 1440.0 / std::max(1, logicalDpiX());
    const long left = long(x() * toTwips);
    const long screenWidth = long((screen ? screen->geometry().width() : 0) * toTwips);
    if (!console_.MainQueryUnload(left, screenWidth)) {
        event->ignore();
        return;
    }
    console_.FaderQueryUnload();
    console_.FaderUnload();
    console_.MainUnload();
    event->accept();
    if (endProcessOnExit)
        QApplication::exit(0);
}

} // namespace stagora
