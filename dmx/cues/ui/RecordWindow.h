#pragma once
// The recording panel window "Recording Panel" (Record): the cue number with
// its list of recorded cues, description, times, follow-on wait, command
// field with its buttons, the NoLight option, the time-of-day choosers and
// the CD test player. Edits go to the model's fields; the window mirrors the
// model after each. It is created afresh at every opening and destroyed when
// it closes; the model keeps its place for the next opening.

#include <QWidget>

#include <array>
#include <string>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace stagora {

class Record;
class TextControl;

class RecordWindow : public QWidget {
    Q_OBJECT
public:
    // Loads the model and places the window where it was last closed.
    explicit RecordWindow(Record& model, QWidget* parent = nullptr);
    ~RecordWindow() override;

    QLineEdit* numberField() const { return text4_; }
    QLineEdit* descriptionField() const { return text1_; }
    QLineEdit* timeInField() const { return timeIn_; }
    QLineEdit* timeOutField() const { return timeOut_; }
    QPlainTextEdit* commandField() const { return text6_; }
    QComboBox* cueList() const { return combo1_; }
    QLabel* lastCueLabel() const { return label6_; }
    QListWidget* optionList() const { return combo2_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* exitButton() const { return exit_; }
    QPushButton* testCommandButton() const { return command8_[0]; }

    // Mirrors every field of the model.
    void mirror();

protected:
    void closeEvent(QCloseEvent* event) override;

public:
    void setVisible(bool visible) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* field(TextControl& control, QWidget* parent);
    QPushButton* button(const char* caption, QWidget* parent);

    Record& model_;
    bool syncing_ = false;
    QLineEdit *text4_ = nullptr, *text1_ = nullptr, *timeIn_ = nullptr, *timeOut_ = nullptr, *text3_ = nullptr;
    QLineEdit *text2_ = nullptr, *text5_ = nullptr;
    QPlainTextEdit* text6_ = nullptr;
    QLabel *label6_ = nullptr, *label7_ = nullptr, *label13_ = nullptr, *label15_ = nullptr;
    QLabel *infotracks_ = nullptr, *label12_ = nullptr;
    QCheckBox *check1_ = nullptr, *check2_ = nullptr;
    QComboBox* combo1_ = nullptr;
    std::vector<std::string> shownCueRows_; // the rows combo1_ shows
    QListWidget* combo2_ = nullptr;
    int shownHeight_ = 0;
    std::array<QComboBox*, 4> combo3_{};
    QPushButton *command14_ = nullptr, *command15_ = nullptr, *command5_ = nullptr, *command6_ = nullptr;
    QPushButton* command7_ = nullptr;
    std::array<QPushButton*, 3> command8_{};
    QPushButton *ok_ = nullptr, *exit_ = nullptr;
    QGroupBox* frame1_ = nullptr;
    QTimer* timer1_ = nullptr;
    std::vector<std::pair<QLineEdit*, TextControl*>> fields_;
};

} // namespace stagora
