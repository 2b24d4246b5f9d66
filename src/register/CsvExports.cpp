#include "register/CsvExports.h"

#include <QTime>

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <variant>

#include "core/modCommon.h"
#include "core/modEID.h"
#include "platform/Connection.h"
#include "platform/Csv.h"
#include "platform/DateTime.h"

namespace {

using Row = std::vector<Value>;

// The column names of the three exports; the last of the movements' is the sheep's alone.
using Names = std::vector<std::string>;
const Names kMovementColumns{"Movement Date",    "Tag Number",           "Movement",  "Moved To", "Movement Details",
                             "EID Number (Hex)", "EID Number (Decimal)", "UK WYSIWYG"};
const Names kAnimalColumns{"Tag Number", "EID Number", "Date of Birth",     "Gender",
                           "Breed",      "Location",   "Date of Last Move", "Death Reason"};
const Names kTagChangeColumns{"Event Date", "Old Tag", "New Tag"};

// The latest movement of the outer query's animal (latest by date, then by key): the rest of a
// subquery of one of its columns.
const char* const kLatest =
    " FROM Locations INNER JOIN LocationLink AS LL ON Locations.locationID=LL.LocationID"
    " WHERE LL.AnimalID=Animals.AnimalID"
    " ORDER BY LL.EventDate DESC, LL.LocationLinkID DESC LIMIT 1)";

// The newest EID of the outer query's animal.
const char* const kNewestEID =
    " (SELECT EIDNumber FROM EIDs WHERE EIDs.AnimalID=Animals.AnimalID ORDER BY EIDID DESC LIMIT 1)";

// Stored dates as the keeper's settings write them: the short date, and the time after a blank
// when it is not midnight. A register holds few distinct dates among many rows, so each is
// written once.
class DateTexts {
public:
    const std::string& operator()(const Value& stored) {
        static const std::string none;
        const auto* text = std::get_if<std::string>(&stored.Raw());
        if (!text) return none;
        const auto known = texts_.find(std::string_view(*text));
        if (known != texts_.end()) return known->second;
        if (texts_.size() > kMostKept) texts_.clear();
        return texts_.emplace(*text, Written(*text)).first->second;
    }

private:
    static constexpr std::size_t kMostKept = 100000;
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
    };
    std::unordered_map<std::string, std::string, Hash, std::equal_to<>> texts_;
    static std::string Written(const std::string& stored) {
        const auto date = DateTime::FromText(stored);
        if (!date) return "";
        std::string text = date->ToUserText();
        if (date->hour || date->minute || date->second)
            text +=
                " " + QTime(date->hour, date->minute, date->second).toString(QStringLiteral("HH:mm:ss")).toStdString();
        return text;
    }
};

std::string Text(const Value& value) { return value.ToStringOr(""); }
// The text of a value read for one use alone.
std::string Take(Value& value) { return std::move(value).ToStringOr(""); }

// The species the keeper works on, for the queries that keep to it.
Value WorkingSpecies() { return Value(modCommon::Species); }

// The chosen animals go to a query a batch at a time, as the keys of temp.ExportAnimals, each at
// its place in the batch (Position): the query, reading them first (CROSS JOIN keeps them the
// outer loop) and giving its rows by Position, reads each batch in one statement, and the
// database's read lock is let go between batches, so that another copy of the program waiting
// to write waits no longer than a batch takes. `row` is given each row with the place of its
// animal among those chosen (the row's first value being its Position); `step` is called once
// for each animal as its rows are done.
constexpr std::size_t kAnimalsABatch = 10000;
const char* const kExportAnimals = "ExportAnimals";

void ByAnimal(Connection& db, const std::vector<long long>& animals, const std::string& sql,
              const std::vector<Value>& params, const std::function<void(std::size_t at, Row& row)>& row,
              const ActionStep& step) {
    db.SetOrderedKeyTable(kExportAnimals, "Position", "AnimalID", {});
    Connection::Prepared query(db, sql);
    for (std::size_t first = 0; first < animals.size(); first += kAnimalsABatch) {
        const std::size_t end = std::min(animals.size(), first + kAnimalsABatch);
        db.SetOrderedKeyTable(kExportAnimals, "Position", "AnimalID",
                              std::vector<long long>(animals.begin() + first, animals.begin() + end));
        std::size_t done = first;
        query.Each(params, [&](Row& values) {
            const std::size_t at = first + static_cast<std::size_t>(values[0].ToLong());
            for (; done < at; ++done) step();
            row(at, values);
        });
        for (; done < end; ++done) step();
    }
}

std::vector<long long> IDs(const std::vector<CsvExports::Chosen>& animals) {
    std::vector<long long> ids;
    ids.reserve(animals.size());
    for (const CsvExports::Chosen& chosen : animals) ids.push_back(chosen.animal);
    return ids;
}

}  // namespace

void CsvExports::File::Columns(const std::vector<std::string>& names) {
    file_.Write(Csv::FormatLine(names, false) + "\r\n");
}

void CsvExports::File::Row(const std::vector<std::string>& values) {
    line_.assign(rows_++ ? "\r\n" : "");
    Csv::AppendLine(line_, values, true);
    file_.Write(line_);
}

// Each animal's movements come by the index of its movements, in the order the export gives them.
void CsvExports::Movements(Connection& db, const std::vector<Chosen>& animals, bool ownedOnly, Lines& out,
                           const ActionStep& step) {
    const bool sheep = modCommon::Species == modCommon::Sheep;
    Connection::Prepared newestEID(db, std::string("SELECT") + kNewestEID + " FROM Animals WHERE AnimalID=?");
    const Names columns(kMovementColumns.begin(), kMovementColumns.end() - (sheep ? 0 : 1));
    out.Columns(columns);
    DateTexts dates;
    std::vector<std::string> line(columns.size());
    std::size_t animal = animals.size();
    ByAnimal(
        db, IDs(animals),
        " SELECT C.Position, TagNumber, EventDate, LocationName, LocationDescription, Details, LocationType,"
        " Animals.AnimalID"
        " FROM"
        "   temp.ExportAnimals AS C CROSS JOIN"
        "   (Animals INNER JOIN LocationLink ON Animals.AnimalID = LocationLink.AnimalID)"
        "   INNER JOIN Locations ON LocationLink.LocationID = Locations.LocationID"
        " WHERE Animals.AnimalID=C.AnimalID AND Species=? AND (AnimalType=1 OR ?=0)"
        " ORDER BY C.Position,EventDate,TagSort,LocationLinkID",
        {WorkingSpecies(), Value(ownedOnly ? 1 : 0)},
        [&](std::size_t at, Row& row) {
            // The animal's EID and its other forms are read with its first movement.
            if (at != animal) {
                animal = at;
                Recordset newest = newestEID.Query({row[7]});
                const std::string hex = newest.Eof() ? "" : Text(newest.Field(0));
                const std::string decimal = hex.empty() ? "" : modEID::HexEIDToDecimalEID(hex).Decimal;
                line[5] = hex;
                line[6] = decimal;
                if (sheep) line[7] = decimal.empty() ? "" : modEID::DecimalToWYSIWYG(decimal, "04");
            }
            const Value& type = row[6];
            const std::string description = Take(row[4]);
            line[0] = dates(row[2]);
            line[1] = Take(row[1]);
            line[2] = !type.IsNull() && type.ToLong() >= 0 ? "Moved On" : "Moved Off";
            line[3] = Take(row[3]) + (description.empty() ? "" : " (" + description + ")");
            line[4] = Take(row[5]);
            std::erase(line[4], '"');
            out.Row(line);
        },
        step);
}

// The animal's latest movement is found once, for its location and its date. A tag alone is never
// exported; with `ownedOnly`, only the keeper's own animals are.
void CsvExports::Animals(Connection& db, const std::vector<Chosen>& animals, bool ownedOnly, Lines& out,
                         const ActionStep& step) {
    out.Columns(kAnimalColumns);
    std::vector<long long> ids = IDs(animals);
    for (std::size_t at = 0; at < animals.size(); ++at)
        if (animals[at].type == 0 || (ownedOnly && animals[at].type != 1)) ids[at] = 0;  // no animal's key
    DateTexts dates;
    std::vector<std::string> line(kAnimalColumns.size());
    ByAnimal(
        db, ids,
        " SELECT C.Position, TagNumber," + std::string(kNewestEID) +
            ", DateOfBirth, GenderName, BreedName, LocationName, Latest.EventDate, DeathReason"
            " FROM"
            "   temp.ExportAnimals AS C CROSS JOIN"
            "   (((Animals LEFT JOIN Genders ON Animals.GenderID=Genders.GenderID)"
            "   LEFT JOIN Breeds ON Animals.BreedID=Breeds.BreedID)"
            "   LEFT JOIN LocationLink AS Latest ON Latest.LocationLinkID=(SELECT LL.LocationLinkID" +
            kLatest +
            ")"
            "   LEFT JOIN Locations ON Locations.LocationID=Latest.LocationID"
            " WHERE Animals.AnimalID=C.AnimalID AND Animals.Species=?"
            " ORDER BY C.Position",
        {WorkingSpecies()},
        [&](std::size_t, Row& row) {
            for (std::size_t column = 0; column < line.size(); ++column)
                line[column] = column == 2 || column == 6 ? dates(row[column + 1]) : Take(row[column + 1]);
            out.Row(line);
        },
        step);
}

std::string CsvExports::ExportOfHeader(const std::vector<std::string>& names) {
    if (names == kAnimalColumns) return "the animals' details";
    if (names == kTagChangeColumns) return "the animals' tag changes";
    if (names == kMovementColumns ||
        std::equal(names.begin(), names.end(), kMovementColumns.begin(), kMovementColumns.end() - 1))
        return "the animals' movements";
    return "";
}

// TagChanges keeps the old tag of each change; the new one is the animal's tag for its newest
// change, and the old tag of the next newer change for each older one.
void CsvExports::TagChanges(Connection& db, const std::vector<Chosen>& animals, Lines& out, const ActionStep& step) {
    out.Columns(kTagChangeColumns);
    DateTexts dates;
    std::size_t animal = animals.size();
    std::string newTag;
    ByAnimal(
        db, IDs(animals),
        " SELECT C.Position, EventDate, OldTag"
        " FROM temp.ExportAnimals AS C CROSS JOIN TagChanges"
        " WHERE TagChanges.AnimalID=C.AnimalID"
        " ORDER BY C.Position, EventDate DESC, TagChangeID DESC",
        {},
        [&](std::size_t at, Row& row) {
            if (at != animal) newTag = animals[animal = at].tag;
            std::string oldTag = Take(row[2]);
            out.Row({dates(row[1]), oldTag, newTag});
            newTag = std::move(oldTag);
        },
        step);
}
