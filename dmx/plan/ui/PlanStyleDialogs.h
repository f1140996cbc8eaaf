#pragma once
// The plan's three style dialogs: Line Style (Fline), Fill Style (FFill) and
// Line Width (FWidth). Each is its own window that does not block the plan;
// it opens on the plan's current pen and writes it back on OK.

#include <QWidget>

class QButtonGroup;
class QLabel;
class QScrollBar;

namespace stagora {

class LightingPlan;

class LineSample;

class LineStyleDialog : public QWidget {
    Q_OBJECT
public:
    LineStyleDialog(LightingPlan& plan, QWidget* parent = nullptr);
    QButtonGroup* options() const { return options_; }
    void ApplyLineStyle(int button); // 0 OK, 1 Exit

private:
    LightingPlan& plan_;
    QButtonGroup* options_;
};

class FillStyleDialog : public QWidget {
    Q_OBJECT
public:
    FillStyleDialog(LightingPlan& plan, QWidget* parent = nullptr);
    QButtonGroup* options() const { return options_; }
    int previewStyle() const { return preview_; }
    void ApplyFillStyle(int button);

private:
    LightingPlan& plan_;
    QButtonGroup* options_;
    QWidget* shape_;
    int preview_ = 1;
};

class LineWidthDialog : public QWidget {
    Q_OBJECT
public:
    LineWidthDialog(LightingPlan& plan, QWidget* parent = nullptr);
    QScrollBar* bar() const { return bar_; }
    QString widthText() const;
    int sampleWidth() const;
    void ApplyLineWidth(int button);

private:
    LightingPlan& plan_;
    QScrollBar* bar_;
    LineSample* sample_;
    QLabel* lbWidth_;
};

} // namespace stagora
