#pragma once
// The server's about box: the operating system's version data and the
// server's software version. Modeless; each opening after a close reads
// the version data anew.

#include <QDialog>

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace stagora {

class VersionSource;

class FOpSys final : public QDialog {
public:
    FOpSys(const VersionSource& versions, QWidget* owner);

    QLabel* label1() const { return label1_; }
    QPlainTextEdit* text1() const { return text1_; }
    QLabel* label2() const { return label2_; }

private:
    QGroupBox* frame1_;
    QGroupBox* frame2_;
    QLabel* label1_;
    QPlainTextEdit* text1_;
    QLabel* label2_;
    QPushButton* command1_;
};

} // namespace stagora
