/*
 * Forwards each call of the namespace to the main window that registered itself, or to the device
 * and backup window openers. Each of these lives in a function-local static, which the language
 * builds on its first use. Ask and Tell reach the registered window through a pointer to member,
 * and Ask answers with the given fallback when no window is registered. The open functions pass
 * the main window's widget as the owner; that widget is nullptr while no main window is
 * registered.
 */
#include "core/modMainWindowServices.h"

#include <utility>

namespace modMainWindowServices {

namespace {

// Returned by reference so that RegisterMainWindow can overwrite it; it starts as nullptr, so
// every call before a registration gets the fallback.
MainWindowServices*& Registered() {
    static MainWindowServices* window = nullptr;
    return window;
}

// Stays an empty std::function until its window registers, and the Registered checks test exactly
// that emptiness.
DeviceWindowOpener& StickReaderOpener() {
    static DeviceWindowOpener opener;
    return opener;
}

DeviceWindowOpener& MobilePhoneOpener() {
    static DeviceWindowOpener opener;
    return opener;
}

BackupWindowOpener& OnlineBackupOpener() {
    static BackupWindowOpener opener;
    return opener;
}

// The registered window's answer, or the default without one.
template <typename Result>
Result Ask(Result (MainWindowServices::*member)(), Result fallback) {
    // The window is looked up at each call, so registering nullptr takes effect at once for later
    // calls.
    MainWindowServices* window = Registered();
    return window ? (window->*member)() : std::move(fallback);
}

void Tell(void (MainWindowServices::*member)()) {
    if (MainWindowServices* window = Registered()) (window->*member)();
}

// The owner is asked for at the moment of opening, so a main window registered after the opener
// still becomes the owner.
bool Open(const DeviceWindowOpener& opener, int HHAction) {
    if (!opener) return false;
    opener(HHAction, MainWindowOwner());
    return true;
}

}  // namespace

void RegisterMainWindow(MainWindowServices* window) { Registered() = window; }

void StartZOrderTimer() { Tell(&MainWindowServices::StartZOrderTimer); }
std::string GetGridSQL() { return Ask<std::string>(&MainWindowServices::GetGridSQL, {}); }
long GridAnimalsAndTags() { return Ask<long>(&MainWindowServices::GridAnimalsAndTags, 0); }
long SelectedAnimalsAndTags() { return Ask<long>(&MainWindowServices::SelectedAnimalsAndTags, 0); }
std::vector<long> SelectedAnimalIDs() { return Ask<std::vector<long>>(&MainWindowServices::SelectedAnimalIDs, {}); }
QWidget* MainWindowOwner() { return Ask<QWidget*>(&MainWindowServices::Owner, nullptr); }

void UpdateAfterImport() { Tell(&MainWindowServices::UpdateAfterImport); }

void SingleAnimalChanging() { Tell(&MainWindowServices::SaveNote); }

void DataReplaced() { Tell(&MainWindowServices::DataReplaced); }

void SingleAnimalChanged() {
    // Each pane gets its own Tell, in this order; because the window is looked up again for each,
    // one that unregisters midway is not called for the rest.
    for (auto member :
         {&MainWindowServices::DisplayNote, &MainWindowServices::DisplayPedigree, &MainWindowServices::DisplayMovements,
          &MainWindowServices::DisplayTagChanges, &MainWindowServices::DisplayTreatments})
        Tell(member);
}

void RegisterStickReaderWindow(DeviceWindowOpener opener) { StickReaderOpener() = std::move(opener); }
void RegisterMobilePhoneWindow(DeviceWindowOpener opener) { MobilePhoneOpener() = std::move(opener); }
bool StickReaderWindowRegistered() { return static_cast<bool>(StickReaderOpener()); }
bool MobilePhoneWindowRegistered() { return static_cast<bool>(MobilePhoneOpener()); }

bool OpenStickReaderWindow(int HHAction) { return Open(StickReaderOpener(), HHAction); }
bool OpenMobilePhoneWindow(int HHAction) { return Open(MobilePhoneOpener(), HHAction); }

void RegisterOnlineBackupWindow(BackupWindowOpener opener) { OnlineBackupOpener() = std::move(opener); }

// Like Open, this reports whether an opener ran, not what the backup window did.
bool ShowOnlineBackupWindow(bool restoring) {
    if (!OnlineBackupOpener()) return false;
    OnlineBackupOpener()(restoring, MainWindowOwner());
    return true;
}

}  // namespace modMainWindowServices
