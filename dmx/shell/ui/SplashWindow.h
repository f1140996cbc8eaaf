#pragma once
// The loading window shown while the console starts.

#include <QWidget>

namespace stagora {

class SplashWindow : public QWidget {
public:
    SplashWindow(const QString& productLine, bool showDmx, const QString& logoPath);
};

} // namespace stagora
