#pragma once
// The sun clock's window "Sunrise and Sunset Astronomic Clock": the chosen
// city, today's sunrise and sunset (a click recomputes them) and the list of
// cities. It mirrors the SunClock model and forwards the operator's clicks.

#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;

namespace stagora {

class SunClock;

class SunWindow : public QWidget {
    Q_OBJECT
public:
    explicit SunWindow(SunClock& model, QWidget* parent = nullptr);
    ~SunWindow() override;

    QLabel* cityLabel() const { return label2_; }
    QLabel* timesLabel() const { return label1_; }
    QPushButton* changeButton() const { return command1_; }
    QComboBox* cityList() const { return combo1_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();

    SunClock& model_;
    QLabel* label2_ = nullptr;
    QLabel* label1_ = nullptr;
    QPushButton* command1_ = nullptr;
    QComboBox* combo1_ = nullptr;
    bool refreshing_ = false;
};

} // namespace stagora
