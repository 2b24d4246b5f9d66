/*
 * Builds the date-of-birth pane on the tab frame: a group box holding two wrapping buttons, each
 * wired to its click handler. The check handler reads every row of the main window's animal grid
 * into a list of animals, asks DateChanges which of them moved before their date of birth, and
 * selects exactly those rows in the grid.
 */
#include "register/DoBChangePane.h"

#include <QGroupBox>

#include "core/Trap.h"
#include "core/clsDatabase.h"
#include "register/DateChanges.h"
#include "register/PaneWindow.h"
#include "widgets/BusyWindow.h"
#include "widgets/DataGrid.h"
#include "widgets/DesignGeometry.h"
#include "widgets/WrappingButton.h"

namespace {

const char* const kObject = "frmMain";

using DesignGeometry::Make;

}  // namespace

DoBChangePane::DoBChangePane(PaneWindow& window, QGroupBox* tabFrame) : DateChangePane(window, tabFrame) {
    fraDoBChange = Make<QGroupBox>("fraDoBChange", {105, 345, 2580, 4335}, tabFrame);
    cmdChangeDoBs = Make<WrappingButton>(
        "cmdChangeDoBs", {120, 240, 2340, 900},
        QStringLiteral("Change the Date of Birth for ALL Selected Animals in the Grid"), fraDoBChange);
    cmdCheckMovements =
        Make<WrappingButton>("cmdCheckMovements", {120, 1320, 2340, 900},
                             QStringLiteral("Select Animals with Movements BEFORE their Date of Birth"), fraDoBChange);
    connect(cmdChangeDoBs, &QPushButton::clicked, this, [this] { cmdChangeDoBs_Click(); });
    connect(cmdCheckMovements, &QPushButton::clicked, this, [this] { cmdCheckMovements_Click(); });
}

void DoBChangePane::cmdCheckMovements_Click() {
    // The window stays busy until the handler returns, whether the body finishes or fails.
    BusyWindow busy(tabFrame_->window());
    Trap("cmdCheckMovements_Click", kObject, [&] {
        DataGrid& grid = window_.AnimalGrid();
        const Recordset& rows = grid.Rows();
        // On an empty grid the selection is left as it is, but the message below is still posted.
        if (rows.Rows() > 0) {
            grid.SelClear();
            const int idColumn = rows.FieldIndex("AnimalID"), birthColumn = rows.FieldIndex("DateOfBirth");
            GridAnimals animals;
            animals.reserve(static_cast<std::size_t>(rows.Rows()));
            for (long row = 0; row < rows.Rows(); ++row)
                animals.push_back({rows.At(row, idColumn).ToLong(), 0, rows.At(row, birthColumn)});
            // Each index returned is an entry of `animals`, so it is also a grid row number, and
            // it is turned into that row's bookmark for selection.
            for (std::size_t row : DateChanges::MovedBeforeBirth(modCommon::Database().GetConnection(), animals))
                grid.SelAdd(rows.BookmarkAt(static_cast<long>(row)));
        }
        // Posted whether or not any row was selected.
        grid.PostMsg(1);
    });
}
