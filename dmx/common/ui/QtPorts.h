#pragma once
// The model's ports on Qt: message and input boxes, file dialogs, program
// starts without a shell, and the event loop for waits.

#include "dmx/engine/Ports.h"
#include "platform/process/ChildPrograms.h"

#include <QString>

#include <memory>

class QObject;
class QWidget;

namespace stagora {

// Paths stay the bytes the file system gave; only where one is shown is it
// turned into screen text, and a path the operator picks turns back into bytes.
QString PathOnScreen(const std::string& path);
std::string PathFromScreen(const QString& path);

// A box belongs to the window that asked for it: the program's active window
// when it opens, else the main window given here (or none). It sits over that
// window and gives the keyboard back to it when it closes.
class QtPrompts final : public Prompts {
public:
    explicit QtPrompts(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }
    MsgResult messageBox(const std::string& text, const std::string& title, MsgButtons buttons,
                         MsgIcon icon) override;
    std::optional<std::string> inputBox(const std::string& prompt, const std::string& title,
                                        const std::string& initial) override;
    std::optional<std::string> fileDialog(const FileDialogRequest& request) override;
    std::optional<std::int32_t> colorDialog(std::int32_t initial) override;
    std::optional<FontChoice> fontDialog(const FontChoice& initial) override;

private:
    QWidget* owner() const;

    QWidget* parent_;
};

class QtLauncher final : public Launcher {
public:
    QtLauncher();
    ~QtLauncher() override;
    bool start(const std::string& program, const std::vector<std::string>& args,
               const std::string& workingFolder) override;
    long startWithId(const std::string& program, const std::vector<std::string>& args,
                     const std::string& workingFolder) override;
    // Heard from the window thread's event loop: the launcher is made there.
    bool startWatched(const std::string& program, const std::vector<std::string>& args,
                      const std::string& workingFolder, std::function<void(int exitStatus)> ended) override;
    bool runAndWait(const std::string& program, const std::vector<std::string>& args,
                    const std::string& workingFolder, double timeoutSeconds) override;
    long startChild(const std::string& program, const std::vector<std::string>& args,
                    const std::string& workingFolder) override;
    bool childRuns(long id) override;
    void endChild(long id, double graceSeconds) override;

private:
    // Its children end, at the latest, when the launcher goes at the program's end.
    process::ChildPrograms children_;
    // The watches of programs started with startWatched that have not ended yet.
    std::unique_ptr<QObject> watches_;
};

class QtEventPump final : public EventPump {
public:
    void processEvents() override;
};

} // namespace stagora
