#pragma once
// The show text editor window "Text Editor": one plain text box in a fixed
// font, the File, Modify and Update menus of the frmEditor model, printing
// through the print dialog.

#include <QMainWindow>

class QAction;
class QPlainTextEdit;

namespace stagora {

class frmEditor;

class TextEditorWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit TextEditorWindow(frmEditor& model, QWidget* parent = nullptr);
    ~TextEditorWindow() override;

    QPlainTextEdit* textBox() const { return edit_; }

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void mirror();
    bool print(bool selectionOnly);

    frmEditor& model_;
    QPlainTextEdit* edit_ = nullptr;
    QAction* print_ = nullptr;
    bool loaded_ = false;
    bool closing_ = false;
};

} // namespace stagora
