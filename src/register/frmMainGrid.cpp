// The animal grid: its query and filter, the refresh that keeps the selection, the selection
// buttons, the cell rules and shown texts, the type pictures and the right-click actions.
#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <unordered_map>

#include "core/Trap.h"
#include "core/clsDatabase.h"
#include "core/modCommon.h"
#include "platform/Prompts.h"
#include "platform/RuntimeError.h"
#include "register/AnimalTypes.h"
#include "register/GridQuery.h"
#include "register/SideLists.h"
#include "register/frmMain.h"
#include "widgets/BusyWindow.h"
#include "widgets/DataGrid.h"
#include "widgets/DesignGeometry.h"
#include "widgets/WaitPointer.h"

namespace {

const char* const kObject = "frmMain";

using modCommon::Database;

// The identifiers of a list's ticked entries, in list order, joined by ",".
std::string TickedIDs(const QListWidget* list) {
    // Example: with the entries of identifiers 3 and 7 ticked, the result is "3,7". With none
    // ticked it is "", which GridFilterSQL takes as no condition for that list.
    std::string ids;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            ids += (ids.empty() ? "" : ",") + std::to_string(list->item(i)->data(Qt::UserRole).toLongLong());
    return ids;
}

// The tag's text before its last blank, and after it (nothing when it has no blank).
std::string_view TagHead(std::string_view tag) {
    // Only the last blank splits the tag: "AB 1234 00012" gives the head "AB 1234" and the number
    // part "00012", and "ABC" gives the head "ABC" with an empty number part.
    const auto blank = tag.rfind(' ');
    return blank == std::string_view::npos ? tag : tag.substr(0, blank);
}
std::string_view TagNumberPart(std::string_view tag) {
    const auto blank = tag.rfind(' ');
    // A tag that ends in a blank also has an empty number part.
    return blank == std::string_view::npos ? std::string_view() : tag.substr(blank + 1);
}

// ---- The type pictures: an eartag, and an animal coloured by how it is kept ------------------

QPixmap Picture(const std::function<void(QPainter&)>& draw) {
    // The 18 by 16 picture starts transparent, so the cell's background shows around the drawing.
    QPixmap picture(18, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    return picture;
}

// A rounded rectangle with a small white hole near its top, drawn in yellow.
QPixmap TagOnly() {
    return Picture([](QPainter& p) {
        QPainterPath tag;
        tag.addRoundedRect(QRectF(4, 2, 10, 12), 3, 3);
        p.setPen(QPen(QColor(120, 100, 0), 1));
        p.setBrush(QColor(250, 210, 30));
        p.drawPath(tag);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(9, 5), 1.6, 1.6);
    });
}

// A body, a head and four legs in `body`, outlined in a darker shade of it. A default (invalid)
// `mark` draws no spot, which is how the Owned picture has none.
QPixmap Animal(const QColor& body, const QColor& mark) {
    return Picture([&](QPainter& p) {
        p.setPen(QPen(body.darker(160), 1));
        p.setBrush(body);
        p.drawEllipse(QRectF(2, 4, 11, 7));
        p.drawEllipse(QRectF(11, 2, 6, 5));
        p.setPen(QPen(body.darker(160), 1.6));
        for (double x : {4.0, 7.0, 10.0, 12.0}) p.drawLine(QPointF(x, 10), QPointF(x, 14.5));
        if (mark.isValid()) {
            p.setPen(Qt::NoPen);
            p.setBrush(mark);
            p.drawEllipse(QPointF(6.5, 7.5), 2, 2);
        }
    });
}

// The four animal types, 0 to 3, have a text and a picture each.
bool KnownType(const Value& type) { return type.IsNumber() && type.ToLong() >= 0 && type.ToLong() <= 3; }

// Built once, on the first call. Index 0 is the tag, 1 the unmarked green animal (Owned), 2 the
// grey animal with a blue spot (Reference) and 3 the orange animal with a white spot (Borrowed).
// `type` must be 0 to 3; the callers check it with KnownType first.
const QPixmap& TypePicture(long type) {
    static const QPixmap pictures[] = {TagOnly(), Animal(QColor(60, 150, 60), {}),
                                       Animal(QColor(150, 160, 175), QColor(40, 70, 160)),
                                       Animal(QColor(200, 130, 50), QColor(255, 255, 255))};
    return pictures[type];
}

}  // namespace

// ---- Query and filter ------------------------------------------------------------------------

std::string frmMain::GridFilterSQL() {
    // `where` stays "" unless the lambda runs to its end, since it is assigned last.
    std::string where;
    Trap("GridFilterSQL", kObject, [&] {
        std::vector<std::string> conditions, words;
        // Each list with ticked entries adds one condition. The lists combine with AND, and the
        // entries within a list with IN, so an animal need match only one of them.
        if (std::string ids = TickedIDs(lstGroups); !ids.empty()) {
            conditions.push_back(" (Animals.AnimalID IN (SELECT AnimalID FROM GroupLink WHERE GroupID IN (" + ids +
                                 ")))");
            words.push_back("management groups");
        }
        if (std::string ids = TickedIDs(lstLocations); !ids.empty()) {
            // The animal's latest movement of all, future ones included.
            const std::string latest =
                "       AND"
                "           LocationLinkID="
                "           (SELECT LocationLinkID"
                "           FROM LocationLink AS L"
                "           WHERE L.AnimalID=LocationLink.AnimalID"
                "           ORDER BY EventDate DESC, LocationLinkID DESC LIMIT 1"
                "           )"
                "   )"
                " )";
            conditions.push_back(
                " (Animals.AnimalID IN   (SELECT AnimalID   FROM LocationLink   WHERE           "
                "LocationID IN (" +
                ids + ")" + latest);
            words.push_back("locations");
        }
        // "Unknown" (0) also stands for no gender or breed at all.
        if (std::string ids = TickedIDs(lstGenders); !ids.empty()) {
            // With COALESCE, a null GenderID counts as 0, so ticking "Unknown" also shows the
            // animals with no gender.
            conditions.push_back(" (COALESCE(Animals.GenderID,0) IN (" + ids + "))");
            words.push_back("genders");
        }
        if (std::string ids = TickedIDs(lstBreeds); !ids.empty()) {
            conditions.push_back(" (COALESCE(Animals.BreedID,0) IN (" + ids + "))");
            words.push_back("breeds");
        }
        std::string filtered;
        // Example: ticked groups, genders and breeds give "filtered by management groups, genders
        // and breeds"; ticked genders alone give "filtered by genders".
        for (std::size_t i = 0; i < words.size(); ++i)
            filtered += (i == 0 ? "filtered by " : i + 1 == words.size() ? " and " : ", ") + words[i];
        std::string label;
        // Current animals are those whose latest movement went to a location type of 0 or more,
        // and gone animals those whose latest went below 0; "All Animals" adds no condition.
        if (optCurrent->isChecked() || optGone->isChecked()) {
            conditions.push_back(GridQuery::LatestMovedTo("LocationType") + (optCurrent->isChecked() ? ">=" : "<") +
                                 "0");
            label = optCurrent->isChecked() ? " (Current Animals" : " (Gone Animals";
        } else if (optNoLocation->isChecked()) {
            conditions.push_back(
                " NOT EXISTS (SELECT LocationLinkID FROM LocationLink WHERE LocationLink.AnimalID=Animals.AnimalID)");
            label = " (Animals with No Location";
        } else {
            label = " (All Animals";
        }
        // Example: Current with locations ticked gives " (Current Animals filtered by locations)".
        mvntGridFilterCaption = label + (filtered.empty() ? "" : " " + filtered) + ")";
        where = " WHERE Species=" + std::to_string(modCommon::Species);
        for (const std::string& condition : conditions) where += " AND " + condition;
    });
    return where;
}

// The whole query, with no part's condition added.
std::string frmMain::GetGridSQL() {
    std::string sql;
    Trap("GetGridSQL", kObject, [&] { sql = GridSQL(""); });
    return sql;
}

std::string frmMain::GridSQL(const std::string& within) { return GridQuery::Sql(GridFilterSQL(), within); }

Recordset frmMain::GridRows() {
    std::vector<std::string> parts;
    try {
        for (const std::string& within : GridQuery::Parts(Database().GetConnection(), modCommon::Species))
            parts.push_back(GridSQL(within));
    } catch (const std::exception&) {
        parts.clear();  // the whole query runs, and tells what fails
    }
    // The whole query goes along with its parts.
    return Database().OpenRecordsetInParts(GetGridSQL(), parts);
}

// The grid's own rows; the clone in mrsGridClone shares their bookmarks but moves its current row
// on its own.
const Recordset& frmMain::mrsAnimalEID() const { return grdAnimals->Rows(); }

long frmMain::AnimalIDFromBookmark(Recordset::Bookmark vntBookmark) {
    long animal = 0;
    Trap("AnimalIDFromBookmark", kObject, [&] {
        // Moves the clone's current row. If this throws, `animal` stays 0.
        mrsGridClone.SetBookmark(vntBookmark);
        animal = static_cast<long>(mrsGridClone.Field("AnimalID").ToLong());
    });
    return animal;
}

// The selected rows are read by their place and the fields' columns, found once: a refresh reads
// every one of 200,000 selected rows.
std::vector<long> frmMain::SelectedAnimalIDs() {
    std::vector<long> animals;
    animals.reserve(grdAnimals->SelBookmarks().size());
    // A clone that isn't open gives -1 here, and every bookmark then goes through
    // AnimalIDFromBookmark.
    const int id = mrsGridClone.IsOpen() ? mrsGridClone.FieldIndex("AnimalID") : -1;
    for (Recordset::Bookmark bookmark : grdAnimals->SelBookmarks()) {
        // Turned at 0, 4096, 8192 and so on, so the busy window keeps moving through a long
        // selection.
        if (animals.size() % 4096 == 0) BusyWindow::Turn();
        // A bookmark the clone can't place falls back to AnimalIDFromBookmark.
        const long row = id < 0 ? -1 : mrsGridClone.RowOf(bookmark);
        animals.push_back(row < 0 ? AnimalIDFromBookmark(bookmark)
                                  : static_cast<long>(mrsGridClone.At(row, id).ToLong()));
    }
    return animals;
}

GridAnimals frmMain::SelectedGridAnimals() {
    GridAnimals animals;
    animals.reserve(grdAnimals->SelBookmarks().size());
    const Recordset& rows = mrsGridClone;
    const int id = rows.FieldIndex("AnimalID"), type = rows.FieldIndex("AnimalType"),
              born = rows.FieldIndex("DateOfBirth");
    for (Recordset::Bookmark bookmark : grdAnimals->SelBookmarks()) {
        if (animals.size() % 4096 == 0) BusyWindow::Turn();
        const long row = rows.RowOf(bookmark);
        // Unlike SelectedAnimalIDs, a bookmark missing from the clone throws, rather than giving a
        // substitute value.
        if (row < 0) throw RuntimeError::NoCurrentRecord();
        animals.push_back(
            {rows.At(row, id).ToLong(), static_cast<long>(rows.At(row, type).ToLong()), rows.At(row, born)});
    }
    return animals;
}

// ---- Refresh ---------------------------------------------------------------------------------

void frmMain::tmrSetGridRecords_Timer() {
    Trap("tmrSetGridRecords_Timer", kObject, [&] {
        // The selection is read before the rows are replaced, because its bookmarks belong to the
        // old recordset.
        const std::vector<long> selected = SelectedAnimalIDs();
        Recordset rows = GridRows();
        // Reading Eof makes a failed query throw here, before the clone or the grid is touched.
        rows.Eof();  // a query that failed stops here, and the grid keeps its rows
        // The clone is taken before `rows` is moved into the grid.
        mrsGridClone = rows.Clone();
        grdAnimals->SetRecordset(std::move(rows));
        if (selected.empty() || mrsGridClone.RecordCount() == 0) {
            // No pane goes on with an animal the grid no longer selects.
            if (!selected.empty() || modCommon::GetSingleAnimalID() != 0) modCommon::SetSingleAnimalID(0);
            GetCorrectCount();
            return;
        }
        const int idColumn = mrsAnimalEID().FieldIndex("AnimalID");
        // AnimalID to bookmark in the new rows, built in one pass so that each old selection is
        // found without a scan of the grid. With a duplicated AnimalID, emplace keeps the first
        // row.
        std::unordered_map<long, Recordset::Bookmark> byAnimal;
        byAnimal.reserve(static_cast<std::size_t>(mrsAnimalEID().Rows()));
        for (long row = 0; row < mrsAnimalEID().Rows(); ++row) {
            if (row % 4096 == 0) BusyWindow::Turn();
            byAnimal.emplace(static_cast<long>(mrsAnimalEID().At(row, idColumn).ToLong()),
                             mrsAnimalEID().BookmarkAt(row));
        }
        long lastFound = 0, looked = 0;
        for (long animal : selected) {
            if (++looked % 4096 == 0) BusyWindow::Turn();
            auto found = byAnimal.find(animal);
            if (found == byAnimal.end()) continue;
            grdAnimals->SelAdd(found->second);
            lastFound = animal;
        }
        // Example: of three animals selected before the refresh, only one is still in the grid; it
        // is reselected and becomes the single animal. Two found give 0.
        modCommon::SetSingleAnimalID(grdAnimals->SelCount() == 1 ? static_cast<int>(lastFound) : 0);
        GetCorrectCount();
    });
}

// ---- Selection -------------------------------------------------------------------------------

void frmMain::grdAnimals_PostEvent(int MsgId) {
    Trap("grdAnimals_PostEvent", kObject, [&] {
        // Message 1 is what PostMsg(1) posts after clicks, keyboard selection and the select
        // buttons; any other message is ignored.
        if (MsgId != 1) return;
        if (grdAnimals->SelCount() == 1) {
            const Recordset::Bookmark bookmark = grdAnimals->SelBookmarks().front();
            const int animalID = static_cast<int>(AnimalIDFromBookmark(bookmark));
            // An animal newly selected alone becomes the current row. A click on another row's
            // cell leaves the selection as it was, and that row current for what is typed there.
            if (animalID != modCommon::GetSingleAnimalID()) grdAnimals->SetCurrentRow(mrsAnimalEID().RowOf(bookmark));
            // The single animal is set after the row change above, so the comparison there sees
            // the previous animal.
            modCommon::SetSingleAnimalID(animalID);
        } else {
            modCommon::SetSingleAnimalID(0);
        }
        UpdateCaptions();
    });
}

void frmMain::cmdSelectAll_Click() {
    Trap("cmdSelectAll_Click", kObject, [&] {
        // An empty grid returns before the wait pointer shows.
        if (mrsGridClone.RecordCount() == 0) return;
        WaitPointer pointer(this);
        grdAnimals->SelClear();
        // Every row of the clone is selected by its bookmark, which the grid shares. The posted
        // message 1 then sets the single animal and the captions as a click would.
        for (long row = 0; row < mrsGridClone.Rows(); ++row) grdAnimals->SelAdd(mrsGridClone.BookmarkAt(row));
        grdAnimals->PostMsg(1);
    });
}

void frmMain::cmdDeSelectAll_Click() {
    Trap("cmdDeSelectAll_Click", kObject, [&] {
        grdAnimals->SelClear();
        grdAnimals->PostMsg(1);
    });
}

// ---- Cells -----------------------------------------------------------------------------------

std::string frmMain::AnimalTypeText(const Value& AnimalType) {
    static const char* const texts[] = {"Tag only", "Owned", "Reference", "Borrowed"};
    // Example: 2 gives "Reference". A number outside 0 to 3, such as 7, gives "7", and a null
    // gives "".
    if (KnownType(AnimalType)) return texts[AnimalType.ToLong()];
    return AnimalType.ToStringOr("");
}

// What the cells show: the type as a picture (its text on the pointer), the tag split at its
// last blank between "Herd"/"Flock" and the unbound "Tag", dates in the keeper's format.
void frmMain::SetGridFormats() {
    RecordsetModel& model = grdAnimals->Model();
    // Both columns are found by their field names, so they don't depend on the order of the
    // query's fields.
    const int type = grdAnimals->ColumnOf("AnimalType");
    const int tag = grdAnimals->ColumnOf("TagNumber");
    // A type that has a picture shows the picture alone; any other value shows itself.
    model.SetShown(type, Qt::DisplayRole, [type](const Recordset& rows, long row) {
        const Value& value = rows.At(row, type);
        return KnownType(value) ? QVariant() : RecordsetModel::ToVariant(value);
    });
    model.SetShown(type, Qt::ToolTipRole, [type](const Recordset& rows, long row) {
        return QVariant(QString::fromStdString(AnimalTypeText(rows.At(row, type))));
    });
    model.SetShown(type, Qt::DecorationRole, [type](const Recordset& rows, long row) {
        const Value& value = rows.At(row, type);
        return KnownType(value) ? QVariant(TypePicture(value.ToLong())) : QVariant();
    });
    // The tag's own column shows only the head.
    model.SetShownPart(tag, tag, TagHead);
    // The column at FieldCount, the first one past the recordset's fields, shows the number part
    // of the same tag field.
    model.SetShownPart(mrsAnimalEID().FieldCount(), tag, TagNumberPart);
    for (const char* field : {"DateOfBirth", "TaggingDate"}) grdAnimals->ShowUserDates(grdAnimals->ColumnOf(field));
}

void frmMain::grdAnimals_BeforeColUpdate(int ColIndex, QVariant& Value, bool& Cancel) {
    Trap("grdAnimals_BeforeColUpdate", kObject, [&] {
        const long row = grdAnimals->CurrentRow();
        // Rows of type 0 (Tag only) take no edits at all, and with no current row every edit is
        // cancelled.
        if (row < 0 || mrsAnimalEID().At(row, mrsAnimalEID().FieldIndex("AnimalType")).ToLong() == 0) {
            Cancel = true;
            return;
        }
        const std::string field = mrsAnimalEID().FieldName(ColIndex);
        // Any column other than the two dates is written as typed.
        if (field != "DateOfBirth" && field != "TaggingDate") return;
        const std::string typed = Value.toString().toStdString();
        // Emptied text writes a null date.
        if (typed.empty()) {
            Value = QVariant();
            return;
        }
        auto date = DateTime::FromUserText(typed);
        if (!date) {
            Prompts::MsgBox(typed + " isn't a valid date", Prompts::OKOnly);
            grdAnimals->EditAgain(Value.toString());  // the keeper puts it right where it was typed
            Cancel = true;
            return;
        }
        // The date is stored in DateTime's own text form, whatever form it was typed in.
        Value = QString::fromStdString(date->ToText());
    });
}

void frmMain::SetGridValueItems(const std::string& fieldName, const std::string& noneText) {
    Trap("SetGridValueItems", kObject, [&] {
        std::string sql;
        // Only GenderID and BreedID have value lists; any other field name returns and changes
        // nothing.
        if (fieldName == "GenderID")
            sql = "SELECT GenderID,GenderName FROM Genders WHERE Species=" + std::to_string(modCommon::Species) +
                  " ORDER BY GenderName";
        else if (fieldName == "BreedID")
            sql = "SELECT BreedID,BreedName FROM Breeds WHERE Species=" + std::to_string(modCommon::Species) +
                  " ORDER BY BreedName";
        else return;
        std::vector<DataGrid::ValueItem> items;
        // The none item takes the value 0, the same "Unknown" that the filter's COALESCE gives a
        // null.
        if (!noneText.empty()) items.push_back({Value(0), QString::fromStdString(noneText)});
        Recordset rs = Database().OpenRecordset(sql);
        for (; !rs.Eof(); rs.MoveNext())
            items.push_back({rs.Field(0), QString::fromStdString(rs.Field(1).ToStringOr(""))});
        rs.Close();
        // The names are listed in name order, and the items are given to the field's column.
        grdAnimals->SetValueItems(grdAnimals->ColumnOf(fieldName), std::move(items));
    });
}

bool frmMain::CanDelete(const QListWidget* list, long id) {
    bool allowed = false;
    Trap("CanDelete", kObject, [&] {
        // Any list other than the groups or the locations is checked as the genders list.
        const SideLists::List which = list == lstGroups      ? SideLists::List::Groups
                                      : list == lstLocations ? SideLists::List::Locations
                                                             : SideLists::List::Genders;
        // `allowed` stays false when the check throws, so a failure never lets an entry be
        // deleted.
        allowed = !SideLists::IsPermanent(Database().GetConnection(), which, id);
    });
    return allowed;
}

// ---- Right button --------------------------------------------------------------------------

void frmMain::grdAnimals_MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift) {
    // A left click only posts message 1, with no refresh.
    if (Button == Qt::LeftButton) {
        grdAnimals->PostMsg(1);
        return;
    }
    Trap("grdAnimals_MouseUp", kObject, [&] {
        // Only Shift, Ctrl and Alt count. No modifier gives the print menu and Shift alone the
        // type menu; any other combination shows no menu but still refreshes below.
        const Qt::KeyboardModifiers keys = Shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        if (keys == Qt::NoModifier) {
            const int chosen =
                ShowPopupListAction({"Print Selected Animals to the Printer", "Print Selected Animals to an HTML file",
                                     "Print All Animals to the Printer", "Print All Animals to an HTML file", "", ""});
            // Items 0 and 1 print the selection (rows 1) and items 2 and 3 all rows (rows 0);
            // items 1 and 3 go to HTML. Example: item 3 prints "Animal details for all animals in
            // the grid" with rows 0 and html true.
            if (chosen >= 0 && chosen <= 3)
                PrintGrid(
                    *grdAnimals,
                    std::string("Animal details for ") + (chosen >= 2 ? "all" : "selected") + " animals in the grid",
                    chosen >= 2 ? 0 : 1, 2, chosen == 1 || chosen == 3);
        } else if (keys == Qt::ShiftModifier) {
            const int chosen = ShowPopupListAction({"Change All SELECTED Tags to be Owned Animals",
                                                    "Change All SELECTED Owned Animals to be Reference Animals",
                                                    "Change All SELECTED Reference Animals to be Owned Animals",
                                                    "Change All SELECTED Reference Animals to be Tags",
                                                    "Change All SELECTED Reference Animals to be Borrowed Animals",
                                                    "Change All SELECTED Borrowed Animals to be Reference Animals"});
            if (chosen >= 0 && chosen <= 5) ChangeAnimalTypes(chosen);
        }
    });
    // Outside the Trap, so the grid refreshes after every right click, whether or not an item was
    // chosen or the action failed.
    tmrSetGridRecords_Timer();
}

// Each selected animal of the type the item names changes; all of them or none.
void frmMain::ChangeAnimalTypes(int Index) {
    // Each pair takes the selected animals of the first type to the second, with 0 Tag only, 1
    // Owned, 2 Reference and 3 Borrowed; the order matches the items of the Shift menu.
    static const AnimalTypes::Change changes[] = {{0, 1}, {1, 2}, {2, 1}, {2, 0}, {2, 3}, {3, 2}};
    // Trapped under the mouse handler's name.
    Trap("grdAnimals_MouseUp", kObject, [&] {
        AnimalTypes::ChangeTypes(Database().GetConnection(), changes[Index], SelectedGridAnimals(), modCommon::Species);
    });
}

// ---- Building ------------------------------------------------------------------------------

void frmMain::BuildGrid() {
    grdAnimals = new DataGrid(canvas);
    grdAnimals->setObjectName(QStringLiteral("grdAnimals"));
    // Twips: 1665 from the left leaves room for the panel, which LayOutPanel moves the grid
    // beside.
    DesignGeometry::Place(grdAnimals, {1665, 0, 4530, 2880});
    grdAnimals->BeforeColUpdate = [this](int column, QVariant& value) {
        bool cancel = false;
        grdAnimals_BeforeColUpdate(column, value, cancel);
        // The grid takes true as leave to write the value, which grdAnimals_BeforeColUpdate may
        // have changed.
        return !cancel;
    };
    // A write that fails in the model goes to a handler under the same procedure name as the edit
    // check.
    grdAnimals->Model().SetWriteFailed(TrapHandler("grdAnimals_BeforeColUpdate", kObject));
    connect(grdAnimals, &DataGrid::PostEvent, this, [this](int message) { grdAnimals_PostEvent(message); });
    connect(grdAnimals, &DataGrid::MouseUp, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers keys, QPoint) { grdAnimals_MouseUp(button, keys); });
    // The keyboard's selection is taken up as a click's is; its menu key is a right click.
    connect(grdAnimals, &DataGrid::SelectedByKeys, this, [this] { grdAnimals->PostMsg(1); });
    connect(grdAnimals, &DataGrid::MenuKey, this, [this](Qt::KeyboardModifiers keys, QPoint at) {
        // PopupByKeys opens the right-click menu at the point `at`.
        PopupByKeys(at, [&] { grdAnimals_MouseUp(Qt::RightButton, keys); });
    });
    connect(cmdSelectAll, &QPushButton::clicked, this, [this] { cmdSelectAll_Click(); });
    connect(cmdDeSelectAll, &QPushButton::clicked, this, [this] { cmdDeSelectAll_Click(); });
    for (QRadioButton* option : {optCurrent, optGone, optNoLocation, optAllAnimals})
        connect(option, &QRadioButton::toggled, this, [this](bool on) {
            // toggled fires for the option that turns off as well as the one that turns on;
            // testing `on` refreshes once for each change.
            if (on) tmrSetGridRecords_Timer();
        });
}
