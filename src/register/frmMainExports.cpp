// The CSV exports of the selected animals: their movements, their details and their tag
// changes, each to a file the keeper names.
#include "core/Trap.h"
#include "core/clsDatabase.h"
#include "platform/Prompts.h"
#include "register/CsvExports.h"
#include "register/LongWork.h"
#include "register/frmMain.h"
#include "widgets/DataGrid.h"

namespace {

// The object name that every Trap of these exports reports along with its procedure name.
const char* const kObject = "frmMain";
const char* const kCsvFilter = "CSV Files (*.csv)|*.csv";

using Export =
    std::function<void(Connection&, const std::vector<CsvExports::Chosen>&, CsvExports::Lines&, const ActionStep&)>;

// Writes the rows of `work` to the file as they are read, with the window's progress frame
// moving animal by animal, and says where they went and how many there are; with no row, the
// keeper is told `noRows` and the file stays as it was.
void WriteExport(frmMain& window, const std::string& path, const std::string& caption,
                 const std::vector<CsvExports::Chosen>& chosen, const std::string& noRows, const Export& work) {
    // The file is opened before the progress frame, so it outlives the frame and its row count can
    // still be read after the frame closes.
    CsvExports::File file(path);
    {
        // The frame counts one step per chosen animal, and `work` steps it as each animal's rows
        // are written; it closes at the end of this block, before the message below.
        LongWork busy(window, caption, static_cast<long>(chosen.size()));
        work(modCommon::Database().GetConnection(), chosen, file, [&] { busy.Step(); });
        // Nothing is committed when no row was written.
        if (file.Rows() > 0) file.Commit([&] { busy.Step(); });
    }
    const long rows = file.Rows();
    // With 1 row the keeper reads "1 row was exported to " and the path; with 3 rows, "3 rows were
    // exported to " and the path.
    Prompts::MsgBox(
        rows == 0 ? noRows : std::to_string(rows) + (rows == 1 ? " row was" : " rows were") + " exported to " + path,
        Prompts::OKOnly);
}

// For example, NoAnimals(true) gives "There were no animals of your own selected." and
// NoAnimals(false) gives "There were no animals selected."
std::string NoAnimals(bool owned) {
    return std::string("There were no animals") + (owned ? " of your own" : "") + " selected.";
}

}  // namespace

std::string frmMain::ExportFileFor(const std::string& dialogTitle, const std::string& noneSelected,
                                   const std::string& noneSelectedTitle) {
    // The selection is checked before the save dialog opens, so the keeper is never asked for a
    // file that nothing would go into.
    if (grdAnimals->SelCount() == 0) {
        Prompts::MsgBox(noneSelected, Prompts::OKOnly, noneSelectedTitle);
        return "";
    }
    // No file name is proposed, and the filter offers only .csv files.
    return SaveFileName(dialogTitle, kCsvFilter);
}

std::vector<CsvExports::Chosen> frmMain::ChosenForExport() {
    std::vector<CsvExports::Chosen> chosen;
    // The rows are read from the grid's clone by each bookmark's row, with the three field columns
    // looked up once before the loop.
    chosen.reserve(grdAnimals->SelBookmarks().size());
    const Recordset& rows = mrsGridClone;
    const int id = rows.FieldIndex("AnimalID"), type = rows.FieldIndex("AnimalType"),
              tag = rows.FieldIndex("TagNumber");
    for (Recordset::Bookmark bookmark : grdAnimals->SelBookmarks()) {
        const long row = rows.RowOf(bookmark);
        // A selected bookmark missing from the clone throws, so no export runs on part of the
        // selection.
        if (row < 0) throw RuntimeError::NoCurrentRecord();
        // A null tag number is exported as "".
        chosen.push_back({static_cast<long>(rows.At(row, id).ToLong()), static_cast<long>(rows.At(row, type).ToLong()),
                          rows.At(row, tag).ToStringOr("")});
    }
    return chosen;
}

void frmMain::ExportMovementsCSV(bool ownedOnly) {
    Trap("ExportMovementsCSV", kObject, [&] {
        const std::string path = ExportFileFor("Export Movements to CSV File");
        if (path.empty()) return;
        WriteExport(*this, path, "Exporting Movements...", ChosenForExport(), NoAnimals(ownedOnly),
                    [&](Connection& db, const auto& chosen, CsvExports::Lines& out, const ActionStep& step) {
                        CsvExports::Movements(db, chosen, ownedOnly, out, step);
                    });
    });
}

void frmMain::ExportAnimalsCSV(bool ownedOnly) {
    Trap("ExportAnimalsCSV", kObject, [&] {
        const std::string path = ExportFileFor("Export Animal Details to CSV File");
        if (path.empty()) return;
        WriteExport(*this, path, "Exporting Animal Details...", ChosenForExport(), NoAnimals(ownedOnly),
                    [&](Connection& db, const auto& chosen, CsvExports::Lines& out, const ActionStep& step) {
                        CsvExports::Animals(db, chosen, ownedOnly, out, step);
                    });
    });
}

void frmMain::mnuExportTagChangesCSV_Click() {
    Trap("mnuExportTagChangesCSV_Click", kObject, [&] {
        const std::string path =
            ExportFileFor("Export Tag Changes to CSV File",
                          "Please select the animals in the grid whose tag changes you want to export.",
                          "Select Animals for Tag Change Export");
        if (path.empty()) return;
        // CsvExports::TagChanges already has the Export signature and is passed as it is, so tag
        // changes ignore ownership.
        WriteExport(*this, path, "Exporting Tag Changes...", ChosenForExport(),
                    "None of the selected animal had any tag changes.", CsvExports::TagChanges);
    });
}
