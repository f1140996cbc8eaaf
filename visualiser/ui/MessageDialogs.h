#pragma once
// The UI kit's general boxes: the error box with "More", the modeless status
// box with label and value lines and "Abort", and dimming a rectangle.

#include "visualiser/formats/PaletteSearch.h"
#include "visualiser/ui/TemplateDialog.h"

#include <string>

class QPainter;

namespace stagora::vis {

class CErrorDialog : public CTemplateDialog {
public:
    static constexpr int kMessageId = 4001;
    static constexpr int kMoreId = 4002;

    explicit CErrorDialog(QWidget* parent = nullptr);

    void SetTitle(const std::string& title) { title_ = title; }
    void SetMessage(const std::string& message) { message_ = message; }
    void SetDetails(const std::string& details) { details_ = details; }
    const std::string& Title() const { return title_; }
    const std::string& Message() const { return message_; }
    const std::string& Details() const { return details_; }
    // Title of the "More" box: the message, or its first line.
    std::string MoreTitle() const;

    // Shown before each run; public so a test can see the box without running it.
    void OnInitDialog() override;

protected:
    void BuildTemplate(DialogTemplate& t) override;
    void OnCommand(int id) override;

private:
    std::string title_;
    std::string message_;
    std::string details_;
};

// Shows reports of ReportBox in error boxes owned by the main window; called
// once by the program at start-up (sets the application title too).
void InstallReportDialogs(const std::string& applicationTitle);

class CStatusDialog : public CTemplateDialog, public vis::StatusDisplay {
public:
    static constexpr int kAbortId = 3000;
    static constexpr int kMaxLines = 10;

    CStatusDialog(QWidget* parent, int lines);

    int Lines() const { return lines_; }
    bool Aborted() const { return abort_ != 0; }

    void SetTitle(const std::string& title) override;
    void SetLabel(int line, const std::string& text) override;
    void SetValue(int line, const std::string& text) override;
    void ShowStatus() override;
    void Reset() override;

    std::string Label(int line) const;
    std::string Value(int line) const;

protected:
    void BuildTemplate(DialogTemplate& t) override;
    void OnCommand(int id) override;

private:
    void SetLineText(int id, int line, const std::string& text);
    std::string LineText(int id, int line) const;

    int lines_ = 1;
    int abort_ = 0;
};

// Every other pixel of the rectangle (right and bottom exclusive) becomes
// black, in a checker fixed to the painter's origin.
void DimRectangle(QPainter& dc, int left, int top, int right, int bottom);

} // namespace stagora::vis
