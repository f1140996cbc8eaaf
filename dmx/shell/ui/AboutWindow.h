#pragma once
// The about box "frmAbout": the edition, version, interface, show file and
// folders, as built at its load.

#include <QDialog>

#include <functional>

class QLabel;

namespace stagora {

class Console;

class AboutWindow : public QDialog {
    Q_OBJECT
public:
    AboutWindow(Console& console, QWidget* parent = nullptr);
    // The maker's logo was clicked: the Mode menu's hidden items show.
    std::function<void()> onMakerLogo;
    QString infoText() const;
    bool firmLineVisible() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void openMakerPage();

    Console& console_;
    QLabel* info_ = nullptr;
    QLabel* firm_ = nullptr;
    QLabel* makerLogo_ = nullptr;
};

} // namespace stagora
