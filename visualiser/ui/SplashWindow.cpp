/*
 * Puts a picture on screen at its own pixel size, centred on a monitor, and lets a timer take it
 * away. StartSplash loads and checks the picture, hands it over to the window and paints it at
 * once, before the event loop gets a turn. Closing does need a running event loop, as the timer
 * fires from it and the window then deletes itself.
 */
#include "visualiser/ui/SplashWindow.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace stagora::vis {

std::uint32_t SplashDuration = 0;

CSplashWindow::CSplashWindow(std::unique_ptr<vis::CDib> picture)
    : QWidget(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint), picture_(std::move(picture))
{
    setAttribute(Qt::WA_DeleteOnClose);
    // Qt does not clear the background first, so Draw has to fill the whole client area.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setWindowTitle(kTitle);
    setFixedSize(picture_->width(), picture_->height());
}

CSplashWindow::~CSplashWindow() = default;

void CSplashWindow::paintEvent(QPaintEvent*)
{
    QPainter dc(this);
    picture_->Draw(dc, rect(), true);
}

CSplashWindow* StartSplash(const QString& resourceName, std::uint32_t milliseconds)
{
    SplashDuration = milliseconds;
    auto picture = std::make_unique<vis::CDib>();
    if (!picture->LoadFromResource(resourceName, "DATA") || picture->width() <= 0 || picture->height() <= 0)
        return nullptr;
    auto* window = new CSplashWindow(std::move(picture));
    // The frame's size is known once the window exists; centre that.
    window->winId();
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    const QSize outer = window->frameGeometry().size();
    if (screen) {
        const QRect area = screen->geometry();
        // A frame 600 wide on a 1920 wide screen that begins at x 1920 goes to 1920 + 660 = 2580.
        window->move(area.x() + ((area.width() - outer.width()) >> 1),
                     area.y() + ((area.height() - outer.height()) >> 1));
    }
    window->show();
    window->raise();
    window->repaint();
    auto* closing = new QTimer(window);
    closing->setSingleShot(true);
    QObject::connect(closing, &QTimer::timeout, window, &QWidget::close);
    closing->start(int(SplashDuration));
    return window;
}

} // namespace stagora::vis
