/*
 * Builds the frameless start-up window at a fixed size, from measurements given in twips (1440 to
 * the inch) and turned into pixels at the screen's resolution.
 */
#include "dmx/shell/ui/SplashWindow.h"

#include <QLabel>
#include <QPixmap>

namespace stagora {

namespace {
// Multiplying by dpi before dividing keeps the integer arithmetic exact to the pixel: at 96 dpi,
// 3615 twips give 241 pixels.
QLabel* MakeLabel(QWidget* parent, const QString& text, const QFont& font, QColor color, QRect twips, int dpi)
{
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    label->setPalette(p);
    label->setGeometry(twips.x() * dpi / 1440, twips.y() * dpi / 1440, twips.width() * dpi / 1440,
                       twips.height() * dpi / 1440);
    return label;
}
} // namespace

SplashWindow::SplashWindow(const QString& productLine, bool showDmx, const QString& logoPath)
    : QWidget(nullptr, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName("loadi10");
    // At least 1, so the products below cannot come out negative.
    const int dpi = std::max(1, logicalDpiX());
    setFixedSize(3765 * dpi / 1440, 4905 * dpi / 1440);
    move(2970 * dpi / 1440, 1575 * dpi / 1440);
    // An empty path or an unreadable picture just leaves the texts. The picture label is made
    // first because later siblings stack above it.
    if (!logoPath.isEmpty()) {
        QPixmap logo(logoPath);
        if (!logo.isNull()) {
            auto* picture = new QLabel(this);
            picture->setPixmap(logo.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
            picture->setGeometry(rect());
        }
    }
    const QColor grey(64, 64, 64);
    MakeLabel(this, productLine, QFont("Arial", 15), grey, QRect(90, 4095, 3615, 420), dpi);
    MakeLabel(this, "Please wait....", QFont("Arial", 15), grey, QRect(945, 4500, 2670, 465), dpi);
    QFont bold("Arial", 12);
    bold.setBold(true);
    MakeLabel(this, showDmx ? "DMX" : "", bold, Qt::black, QRect(3105, 4050, 615, 285), dpi);
}

} // namespace stagora
