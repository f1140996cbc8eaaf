/*
 * Ties a plain text box to the frmEditor model. Menu actions call the model, which reaches back
 * through the callbacks set in the constructor: onView brings caption, print state and text into
 * the widgets, pullText reads the box, and two hooks close the window and print. The first show
 * runs the model's Load, later activations ask it for a caret position, and closing goes through
 * QueryUnload and UnloadEditor. The callbacks capture the window and the model is held by
 * reference, so the model must outlive the window, whose destructor clears them.
 */
#include "dmx/showfile/ui/TextEditorWindow.h"

#include "dmx/engine/Encoding.h"
#include "dmx/showfile/TextEditor.h"

#include <QCloseEvent>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextBlock>

namespace stagora {

TextEditorWindow::TextEditorWindow(frmEditor& model, QWidget* parent) : QMainWindow(parent), model_(model)
{
    setObjectName("frmEditor");
    setAttribute(Qt::WA_DeleteOnClose);
    edit_ = new QPlainTextEdit(this);
    QFont font("Courier New");
    font.setStyleHint(QFont::Monospace);
    font.setPointSizeF(9.75);
    edit_->setFont(font);
    edit_->setLineWrapMode(QPlainTextEdit::NoWrap);
    setCentralWidget(edit_);
    resize(720, 540);

    QMenu* file = menuBar()->addMenu("&File");
    file->addAction("&New", this, [this] { model_.New(); });
    file->addAction("&Open", this, [this] { model_.Open(); });
    file->addAction("Save &As...", this, [this] { model_.SaveAs(); });
    print_ = file->addAction("&Print", this, [this] { model_.Print(edit_->textCursor().hasSelection()); });
    file->addAction("&Close")->setEnabled(false);
    file->addSeparator();
    file->addAction("&Exit", this, [this] { model_.Exit(); });

    QMenu* modify = menuBar()->addMenu("&Modify");
    QAction* cut = modify->addAction("&Cut", QKeySequence("Ctrl+X"), edit_, &QPlainTextEdit::cut);
    QAction* copy = modify->addAction("Co&py", QKeySequence("Ctrl+C"), edit_, &QPlainTextEdit::copy);
    modify->addAction("&Paste", QKeySequence("Ctrl+V"), edit_, &QPlainTextEdit::paste);
    connect(modify, &QMenu::aboutToShow, this, [this, cut, copy] {
        const bool selection = edit_->textCursor().hasSelection();
        cut->setEnabled(selection);
        copy->setEnabled(selection);
    });

    QMenu* update = menuBar()->addMenu("&Update");
    update->addAction("&Update to file", this, [this] { model_.UpdateToFile(); });
    update->addAction("Update to &Program memory", this, [this] { model_.UpdateToProgramMemory(); });

    model_.onView = [this] { mirror(); };
    model_.pullText = [this] { return edit_->toPlainText().toStdString(); };
    // closeEvent sets closing_ before it calls UnloadEditor, so a Close that comes back from the
    // model at that point does not start a second close().
    model_.hooks.Close = [this] {
        if (!closing_)
            close();
    };
    model_.hooks.Print = [this](bool selectionOnly) { return print(selectionOnly); };
    mirror();
}

TextEditorWindow::~TextEditorWindow()
{
    // The callbacks go before setText, so that no view update it might set off can reach a window
    // that is being destroyed.
    model_.onView = nullptr;
    model_.pullText = nullptr;
    model_.hooks.Close = nullptr;
    model_.hooks.Print = nullptr;
    // The text goes with the window; the model keeps what a new window shows.
    model_.setText({});
}

void TextEditorWindow::mirror()
{
    setWindowTitle(QString::fromStdString(Cp1252ToUtf8(model_.caption())));
    print_->setEnabled(model_.printEnabled());
    // The model hands over a new text only on New and Open.
    const std::string shown = model_.shownText();
    // setPlainText resets the cursor and the undo history, so an equal text is left alone when
    // just the caption or the print state has changed.
    if (edit_->toPlainText().toStdString() != shown)
        edit_->setPlainText(QString::fromStdString(shown));
}

void TextEditorWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (loaded_)
        return;
    // Set before Load, so that a second show event arriving meanwhile does not load again.
    loaded_ = true;
    model_.Load();
}

void TextEditorWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // ActivationChange comes on losing the focus as well as on gaining it; isActiveWindow() keeps
    // the gain alone.
    if (event->type() != QEvent::ActivationChange || !isActiveWindow() || !loaded_)
        return;
    model_.Activate();
    if (model_.caret() < 0)
        return;
    const std::string text = edit_->toPlainText().toStdString();
    // The caret counts UTF-8 bytes, the cursor UTF-16 units, so the bytes before the caret are
    // decoded and measured: caret 3 in "é1" gives position 2. The min keeps a caret past the end
    // at the end.
    const int at = int(QString::fromUtf8(text.data(), qsizetype(std::min<long>(model_.caret(), long(text.size())))).size());
    QTextCursor cursor = edit_->textCursor();
    cursor.setPosition(at);
    edit_->setTextCursor(cursor);
    edit_->setFocus();
}

void TextEditorWindow::closeEvent(QCloseEvent* event)
{
    // Typed text is not thrown away without a word.
    if (!closing_ && !model_.QueryUnload()) {
        event->ignore();
        return;
    }
    closing_ = true;
    model_.UnloadEditor(0);
    event->accept();
}

bool TextEditorWindow::print(bool selectionOnly)
{
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, selectionOnly);
    if (selectionOnly)
        printer.setPrintRange(QPrinter::Selection);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The text box honours the printer's range: with Selection it prints the marked text alone.
    edit_->print(&printer);
    return true;
}

} // namespace stagora
