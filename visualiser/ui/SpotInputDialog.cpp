/*
 * Shows the parameters of one spot as list rows and keeps their values current while the dialog is
 * open. OnInitDialog walks the spot's parameters; AddParameterRow adds the rows and prepares
 * device copies in copies_, with one slot for parameters that share a device. A timer then calls
 * RefreshValues, which finds the copy through the row's key, reads it and rewrites the texts after
 * a change. The key stays with its row, so sorting does not disturb the refresh. Rows and copies
 * have to exist before the timer starts.
 */
#include "visualiser/ui/SpotInputDialog.h"

#include "visualiser/BeamDevice.h"
#include "visualiser/ColourDevices.h"
#include "visualiser/GoboDevice.h"
#include "visualiser/MultiRampDevice.h"
#include "visualiser/SpotParameters.h"
#include "visualiser/SpotRefs.h"

#include <QHeaderView>
#include <QLabel>
#include <QTimer>
#include <QTreeWidget>

namespace stagora::vis {

namespace {

constexpr std::uint32_t kPushButton = 0x50010001, kGroupBox = 0x50000007, kText = 0x50000000,
                        kReportList = 0x50A10001;
constexpr int kRefreshTimer = 1;
constexpr int kRefreshMs = 100;
constexpr double kHalfAngleToDegrees = 114.59155902616001;
constexpr double kRadiansToDegrees = 57.29577951308001;
// Divides a level of 0 to 255 into a percentage: 255 gives 100, 51 gives 20.
constexpr double kLevelToPercent = 2.5500000000000003;

// Indexed by parameter number; entry 0 is no parameter. 4 to 7 share slot 3 and 8 to 10 share slot
// 4, because each of these groups sets channels of a single device copy. Slot 11 stays empty, as
// AddParameterRow turns parameter 17 away.
constexpr int kSlots[kParameterCount + 1] = {-1, 0, 1, 2, 3, 3, 3, 3, 4, 4, 4, 5, 6, 7, 8, 9, 10, 11, 12};

// Texts with "." as the decimal sign whatever the locale.
QString Format(const char* format, double value) { return QString::asprintf(format, value); }

// A copy of the colour device, or none for another kind.
std::unique_ptr<CColourDevice> CopyColourDevice(const CColourDevice* source)
{
    // The real kind has to be found at run time, since a copy made through the base type would
    // lose the derived part.
    if (auto* mixer = dynamic_cast<const CTriChromaDevice*>(source))
        return std::make_unique<CTriChromaDevice>(*mixer);
    if (auto* scroller = dynamic_cast<const CScrollerDevice*>(source))
        return std::make_unique<CScrollerDevice>(*scroller);
    return nullptr;
}

void ForceChanges(CColourDevice& device)
{
    if (auto* mixer = dynamic_cast<CTriChromaDevice*>(&device)) {
        mixer->Red.ForceChange();
        mixer->Green.ForceChange();
        mixer->Blue.ForceChange();
    } else if (auto* scroller = dynamic_cast<CScrollerDevice*>(&device)) {
        scroller->ForceChange();
    }
}

} // namespace

int SlotOfParameter(std::int32_t index) { return index >= 0 && index <= kParameterCount ? kSlots[index] : -1; }

CSpotInputDialog::CSpotInputDialog(QWidget* parent, const CSpotSource& scene, const CSpotDepthRef* picked)
    : CSpotListDialog(parent, picked), scene_(scene)
{
    // BuildTemplate is virtual, so the build has to start in this constructor and not in a base
    // one, where the override is not yet in force. BindList needs the finished controls.
    EnsureBuilt();
    BindList();
    timer_ = new QTimer(this);
    // Only the interval is set here; OnInitDialog starts the timer once the rows and copies exist.
    timer_->setInterval(kRefreshMs);
    connect(timer_, &QTimer::timeout, this, [this] { OnTimer(kRefreshTimer); });
    if (CListView* list = List())
        connect(list->Control()->header(), &QHeaderView::sectionClicked, this, [this](int c) { OnColumnClick(c); });
}

// Defined here, where the device headers are included, because destroying the owned copies needs
// the complete CDevice type.
CSpotInputDialog::~CSpotInputDialog() = default;

void CSpotInputDialog::BuildTemplate(DialogTemplate& t)
{
    t.title = "Spot input information";
    t.style = 0x90C800C4;
    t.fontFamily = "MS Sans Serif";
    t.x = 0, t.y = 0, t.cx = 210, t.cy = 170;
    t.items = {
        {"button", -1, kGroupBox, 5, 1, 200, 40, "Spot"},
        {"static", -1, kText, 10, 12, 32, 8, "Name\t:"},
        {"static", kNameLabel, kText, 45, 12, 155, 8, "Spot Name"},
        {"static", -1, kText, 10, 25, 32, 8, "Model\t:"},
        {"static", kModelLabel, kText, 45, 25, 155, 8, "Spot Model"},
        {"SysListView32", kPatchList, kReportList, 5, 45, 200, 100, "Patch List View"},
        {"button", 1, kPushButton, 80, 150, 50, 14, "&Close"},
    };
}

void CSpotInputDialog::OnInitDialog()
{
    const CSpot* spot = Picked ? Picked->GetSpot(scene_) : nullptr;
    CListView* list = List();
    // Without a spot or a list the dialog stays empty and the timer is never started.
    if (!spot || !list)
        return;
    if (auto* name = qobject_cast<QLabel*>(Item(kNameLabel)))
        name->setText(QString::fromStdString(spot->Label));
    if (auto* model = qobject_cast<QLabel*>(Item(kModelLabel)))
        model->setText(QString::fromStdString(spot->ModelName));
    const int w = ListWidth();
    // The last column takes what rounding leaves over: a width of 400 gives 133, 66, 66 and 135.
    const float unit = float(w / 6.0);
    const int description = int(unit * 2.0);
    const int narrow = int(unit);
    list->InsertColumn(0, "Description", description, -1, CListView::kLeft);
    list->InsertColumn(1, "Dimmer", narrow, -1, CListView::kLeft);
    list->InsertColumn(2, "Value", narrow, -1, CListView::kLeft);
    list->InsertColumn(3, "Meaning", w - description - 2 * narrow, -1, CListView::kLeft);
    ListParameters(*spot, *this);
    // Forced, so that the zeros AddParameterRow wrote are replaced in rows whose channels have not
    // moved.
    RefreshValues(1);
    OnColumnClick(0);
    timer_->start();
    Running = 1;
}

// The index alone decides which type device is cast to, so the caller must pass a pointer to
// exactly that type. A null device, an index without a slot and parameter 17 add nothing.
void CSpotInputDialog::AddParameterRow(std::int32_t index, const void* device, std::int32_t, std::int32_t address)
{
    const int slot = SlotOfParameter(index);
    CListView* list = List();
    if (index == 17 || slot < 0 || !device || !list)
        return;
    // 5 and 7 bring the second channel of pan and tilt. They get no row of their own, but go on to
    // complete the copy that the rows of 4 and 6 read.
    if (index != 5 && index != 7) {
        const int row = list->InsertItem(NextRow, ParameterName(index));
        if (row < 0)
            return;
        list->SetItemText(row, 1, QString::asprintf("%5d", int(std::uint16_t(address))).toStdString());
        list->SetItemText(row, 2, QString::asprintf("%5d", 0).toStdString());
        list->SetItemText(row, 3, QString::asprintf("%5d", 0).toStdString());
        NextRow = row + 1;
        // The low byte of the key is the parameter number, which RefreshValues takes back out.
        list->SetItemData(row, ParameterRowKey(index, 0, address));
    }
    const auto channel = std::int16_t(address);
    std::unique_ptr<CDevice>& s = copies_[std::size_t(slot)];
    auto place = [channel](CDmxChannel& reference, bool second) {
        (second ? reference.SecondChannel : reference.FirstChannel) = channel;
    };
    // Ties a copy to this row's single channel by switching the second one off with -1, whatever
    // channels the spot's device had.
    auto only = [channel](CDmxChannel& reference) {
        reference.FirstChannel = channel;
        reference.SecondChannel = -1;
        reference.ForceChange();
    };
    switch (index) {
    case 1:
    case 2:
    case 3:
    case 16: {
        auto copy = std::make_unique<CScaledChannelDevice>(*static_cast<const CScaledChannelDevice*>(device));
        only(*copy);
        s = std::move(copy);
        break;
    }
    case 4:
    case 5:
    case 6:
    case 7: {
        // Whichever of the four comes first makes the copy, and the later ones only set their own
        // channel in it; a new copy would lose the channels already placed. Index 5 goes to
        // Pan.SecondChannel, index 6 to Tilt.FirstChannel.
        if (!s)
            s = std::make_unique<CBeamDevice>(*static_cast<const CBeamDevice*>(device));
        auto& beam = static_cast<CBeamDevice&>(*s);
        CScaledDmxChannel& reference = index < 6 ? beam.Pan : beam.Tilt;
        place(reference, index == 5 || index == 7);
        reference.ForceChange();
        break;
    }
    case 8:
    case 9:
    case 10: {
        // The three colours arrive in separate calls and meet in one copy, each with its own
        // channel.
        if (!s)
            s = std::make_unique<CTriChromaDevice>(*static_cast<const CTriChromaDevice*>(device));
        auto& mixer = static_cast<CTriChromaDevice&>(*s);
        only(index == 8 ? mixer.Red : index == 9 ? mixer.Green : mixer.Blue);
        break;
    }
    case 11:
    case 12:
    case 13: {
        auto copy = std::make_unique<CScrollerDevice>(*static_cast<const CScrollerDevice*>(device));
        only(*copy);
        // The devices behind it are copied on their own channels: reading
        // the spot's own ones would take their changes away from the spot.
        CColourDevice* last = copy.get();
        // next walks the source's chain while last follows the copies, so relinking last does not
        // upset the walk. The links are raw pointers: chainCopies_ owns the devices, and they stay
        // where they are when the vector grows, since only the unique_ptrs move.
        for (const CColourDevice* next = copy->NextColour; next; next = next->NextColour) {
            std::unique_ptr<CColourDevice> behind = CopyColourDevice(next);
            if (!behind)
                break;
            ForceChanges(*behind);
            last->NextColour = behind.get();
            last = behind.get();
            chainCopies_.push_back(std::move(behind));
        }
        // If the loop stopped at a kind that cannot be copied, last may still point at the spot's
        // own device; the chain ends here instead.
        last->NextColour = nullptr;
        s = std::move(copy);
        break;
    }
    case 14:
    case 18: {
        // Only the table channel part and Slots are taken over; the rest of the copy stays as its
        // constructor leaves it.
        auto copy = std::make_unique<CGoboDevice>();
        static_cast<CTableDmxChannel&>(*copy) = *static_cast<const CGoboDevice*>(device);
        copy->Slots = static_cast<const CGoboDevice*>(device)->Slots;
        only(*copy);
        s = std::move(copy);
        break;
    }
    case 15: {
        auto copy = std::make_unique<CMultiRampDevice>(*static_cast<const CMultiRampDevice*>(device));
        only(*copy);
        s = std::move(copy);
        break;
    }
    default:
        break;
    }
}

// Visits the rows in their present order and takes the parameter from the key, as row numbers
// change with sorting. force is the starting value of each row's changed flag; rows without a copy
// are skipped.
void CSpotInputDialog::RefreshValues(std::int32_t force)
{
    CListView* list = List();
    if (!list)
        return;
    bool anyChanged = false;
    for (int row = 0; row < list->GetItemCount(); ++row) {
        const std::uint32_t key = list->GetItemData(row);
        const auto index = std::int32_t(key & 0xFF);
        const int slot = SlotOfParameter(index);
        CDevice* copy = slot >= 0 ? copies_[std::size_t(slot)].get() : nullptr;
        if (!copy)
            continue;
        std::int32_t changed = force;
        std::uint16_t raw = 0;
        QString meaning;
        auto scaled = [&](CScaledDmxChannel& reference) {
            // The read has to come first, since raw is taken from the Value it leaves behind.
            const double v = reference.ReadScaled(changed);
            raw = reference.Value;
            return v;
        };
        switch (index) {
        case 1: meaning = Format("%5.1f \u00B0", scaled(static_cast<CScaledChannelDevice&>(*copy)) * kHalfAngleToDegrees); break;
        case 2: meaning = Format("%5.1f %%", scaled(static_cast<CScaledChannelDevice&>(*copy)) * 100.0); break;
        case 3: meaning = Format("%5.1f %%", scaled(static_cast<CScaledChannelDevice&>(*copy)) / kLevelToPercent); break;
        case 4:
        case 5: meaning = Format("%6.1f \u00B0", scaled(static_cast<CBeamDevice&>(*copy).Pan) * kRadiansToDegrees); break;
        case 6:
        case 7: meaning = Format("%6.1f \u00B0", scaled(static_cast<CBeamDevice&>(*copy).Tilt) * kRadiansToDegrees); break;
        case 8:
        case 9:
        case 10: {
            auto& mixer = static_cast<CTriChromaDevice&>(*copy);
            meaning = Format("%5.1f %%", scaled(index == 8 ? mixer.Red : index == 9 ? mixer.Green : mixer.Blue) * 100.0);
            break;
        }
        case 11:
        case 12:
        case 13: {
            auto& scroller = static_cast<CScrollerDevice&>(*copy);
            // This read alone decides whether the row changed. The colour read after it reports
            // into ignored, so forcing it cannot mark the row.
            raw = scroller.DecodeDmxChannel(changed);
            scroller.ForceChange(); // the colour below reads the same bytes again
            std::int32_t ignored = 0;
            const std::uint32_t c = scroller.GetColour(ignored);
            // Unpacked from the low byte up: 0x0080FF shows as 255-128-  0.
            meaning = QString::asprintf("%3d-%3d-%3d", int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
            break;
        }
        case 14:
        case 18:
            raw = static_cast<CGoboDevice&>(*copy).DecodeDmxChannel(changed);
            meaning = QStringLiteral("?????????");
            break;
        case 15: {
            auto& ramp = static_cast<CMultiRampDevice&>(*copy);
            raw = ramp.DecodeDmxChannel(changed);
            ramp.ForceChange();
            double speed = 0.0;
            std::int32_t ignored = 0;
            ramp.GetValue(speed, ignored);
            // The sign is turned round along with the change of unit: a speed of 0.5 shows as
            // -28.6.
            meaning = Format("%5.1f \u00B0/s", speed * -kRadiansToDegrees);
            break;
        }
        case 16: meaning = Format("%5.1f \u00B0", scaled(static_cast<CScaledChannelDevice&>(*copy)) * -kRadiansToDegrees); break;
        default: continue;
        }
        if (!changed)
            continue;
        anyChanged = true;
        ++Rewrites;
        list->SetItemText(row, 3, meaning.toStdString());
        list->SetItemText(row, 2, QString::asprintf("%5d", int(raw)).toStdString());
    }
    // One repaint request covers all rows rewritten in this pass.
    if (anyChanged) {
        ++Repaints;
        list->Control()->viewport()->update();
    }
}

// Polls without force. The Running test drops ticks outside the time between the end of
// OnInitDialog and OnClose.
void CSpotInputDialog::OnTimer(int id)
{
    if (id == kRefreshTimer && Running == 1)
        RefreshValues(0);
}

void CSpotInputDialog::OnClose()
{
    Running = 0;
    timer_->stop();
    done(1);
}

// Number 1 is the Close button, which goes through OnClose so that polling stops before the dialog
// ends. Another number becomes the dialog's result as it is.
void CSpotInputDialog::OnCommand(int id)
{
    if (id == 1)
        OnClose();
    else
        done(id);
}

void CSpotInputDialog::OnColumnClick(int column)
{
    CListView* list = List();
    if (!list || column < 0 || column > 1)
        return;
    // Rows are compared by key alone, which is made from the parameter and its address and holds
    // no live value; clicks on columns 2 and 3 change nothing.
    const std::int32_t mode = column == 0 ? kSortByName : kSortByAddress;
    list->SortItems([mode](std::uint32_t a, std::uint32_t b) { return CompareParameterRows(a, b, mode); });
}

// Looks the spot up before building anything, so no empty dialog appears. The dialog keeps scene
// by reference and picked as a pointer, so both must last until DoModal returns.
void RunSpotInput(QWidget* parent, const CSpotSource& scene, const CSpotDepthRef* picked)
{
    if (!picked || !picked->GetSpot(scene))
        return;
    CSpotInputDialog dialog(parent, scene, picked);
    dialog.DoModal();
}

} // namespace stagora::vis
