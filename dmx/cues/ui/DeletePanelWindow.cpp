#include "dmx/cues/ui/DeletePanelWindow.h"

#include "dmx/cues/DeletePanel.h"
#include "dmx/engine/Encoding.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace stagora {

DeletePanelWindow::DeletePanelWindow(DeletePanel& panel, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint),
      panel_(panel)
{
    setObjectName("delet");
    setWindowTitle(DeletePanel::kCaption);
    label5_ = new QLabel(DeletePanel::kHeading, this);
    combo1_ = new QComboBox(this);
    combo1_->setEditable(false);
    combo1_->setMinimumContentsLength(40);
    command1_ = new QPushButton("OK", this);
    command2_ = new QPushButton("Exit", this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(command1_);
    buttons->addWidget(command2_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label5_);
    layout->addWidget(combo1_);
    layout->addLayout(buttons);

    // Only the operator's pick deletes; the list's own refills do not.
    connect(combo1_, &QComboBox::activated, this, [this](int entry) { panel_.DeleteClickedCue(entry); });
    connect(command1_, &QPushButton::clicked, this, [this] { panel_.Ok(); });
    connect(command2_, &QPushButton::clicked, this, [this] { panel_.Exit(); });
    panel_.onListChanged = [this] { showEntries(); };
    panel_.onClose = [this] { close(); };
}

DeletePanelWindow::~DeletePanelWindow()
{
    panel_.onListChanged = nullptr;
    panel_.onClose = nullptr;
}

void DeletePanelWindow::open()
{
    panel_.Load();
    showNormal();
    raise();
    activateWindow();
}

void DeletePanelWindow::showEntries()
{
    const QSignalBlocker quiet(combo1_);
    combo1_->clear();
    for (const std::string& entry : panel_.entries())
        combo1_->addItem(QString::fromStdString(Cp1252ToUtf8(entry)));
    combo1_->setCurrentIndex(-1);
}

} // namespace stagora
