/*
 * The shared base of the device windows: it shows them window-modal over an owner, pauses while
 * events keep flowing, fills port lists, builds buttons and help labels at design places, lays
 * controls out to fit their text, and unloads them in two halves. StartUnload sets unloading_ so a
 * second unload is refused, and comes before FinishUnload. Once tmrUnload is started, it fires
 * again after each job check until no job runs, then calls Form_Unload.
 */
#include "devices/DeviceDialog.h"

#include <QComboBox>
#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "core/modCommon.h"
#include "core/modMainWindowServices.h"
#include "devices/clsKRComm.h"
#include "platform/Program.h"
#include "widgets/DesignGeometry.h"
#include "widgets/WindowRules.h"

DeviceDialog::DeviceDialog() : JobDialog(nullptr) {
    tmrInitialise = new QTimer(this);
    tmrUnload = new QTimer(this);
    for (QTimer* timer : {tmrInitialise, tmrUnload}) {
        timer->setSingleShot(true);
        // A single shot of 1 ms fires on a later turn of the event loop rather than inside the
        // caller.
        timer->setInterval(1);
    }
    connect(tmrUnload, &QTimer::timeout, this, [this] { tmrUnload_Timer(); });
}

void DeviceDialog::ShowOver(QWidget* owner) {
    if (owner) setParent(owner, windowFlags() | Qt::Dialog);
    setWindowModality(Qt::WindowModal);
    show();
}

void DeviceDialog::Pause(int milliseconds) {
    QEventLoop loop;
    // The local loop handles every window's events until the scaled time passes, then quits.
    QTimer::singleShot(Program::ScaledMs(milliseconds), &loop, &QEventLoop::quit);
    loop.exec();
}

int DeviceDialog::FillPortList(QComboBox* list, int deviceIndex) {
    const long lastUsed = modCommon::GetLastUsedComPort(deviceIndex);
    int match = -1;
    for (const clsKRComm::SerialPortEntry& entry : clsKRComm::EnumSerialPorts()) {
        const long number = clsKRComm::PortNumber(entry);
        list->addItem(QString::fromStdString(entry[1]), QVariant::fromValue<long long>(number));
        // count() - 1 is the row just added, so items already in the list are counted. When two
        // ports share the last-used number, the later one wins.
        if (number == lastUsed) match = list->count() - 1;
    }
    return match;
}

bool DeviceDialog::StartUnload(clsKRComm& port) {
    // A second call changes nothing and returns false.
    if (unloading_) return false;
    unloading_ = true;
    tmrInitialise->stop();
    tmrUnload->stop();
    if (port.IsOpen()) port.CommClose(0);
    return true;
}

void DeviceDialog::FinishUnload() {
    done(QDialog::Rejected);
    if (modCommon::EditionCode == modCommon::FullEdition) modMainWindowServices::StartZOrderTimer();
}

QPushButton* DeviceDialog::Button(const char* caption, QWidget* parent, QRect twips) {
    auto* button = new QPushButton(caption, parent);
    WindowRules::MakeNoDefault(button);
    DesignGeometry::Place(button, twips);
    return button;
}

QLabel* DeviceDialog::HelpLabel(QWidget* parent, QRect twips) {
    auto* label = new QLabel(parent);
    DesignGeometry::Place(label, twips);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    WindowRules::KeepReadable(*label);  // it tells of the job while the window is disabled for it
    return label;
}

void DeviceDialog::MakeRoomForTexts(const std::vector<QWidget*>& frames, const std::vector<Group>& rows) {
    using namespace DesignGeometry;
    for (QWidget* control : findChildren<QWidget*>()) GrowToText(control);
    for (const Group& row : rows) {
        std::vector<Group> columns;
        for (QWidget* control : row) columns.push_back({control});
        StackColumns(columns, 150);
    }
    QSize frame;
    for (QWidget* step : frames) {
        HoldChildren(step, 180);
        frame = frame.expandedTo(step->size());
    }
    // Every frame takes the largest width and height seen, e.g. 300x200 and 250x260 both become
    // 300x260.
    for (QWidget* step : frames) step->resize(frame);
    // Earlier size limits are lifted so HoldChildren can resize the window before setFixedSize
    // fixes it.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    HoldChildren(this, 120);
    setFixedSize(size());
}

void DeviceDialog::tmrUnload_Timer() {
    tmrUnload->stop();
    // While a job runs, the timer restarts, so the unload waits for the job to end.
    if (jobs_.Running()) {
        tmrUnload->start();
        return;
    }
    Form_Unload();
}
