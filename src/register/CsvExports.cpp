#include "register/CsvExports.h"

#include <QTime>

#include <unordered_map>

#include "core/modCommon.h"
#include "core/modEID.h"
#include "platform/Connection.h"
#include "platform/Csv.h"
#include "platform/DateTime.h"

namespace {

using Row = std::vector<Value>;

// The newest EID of the outer query's animal.
const char* const kNewestEID =
    " (SELECT EIDNumber FROM EIDs WHERE EIDs.AnimalID=Animals.AnimalID ORDER BY EIDID DESC LIMIT 1)";

// Stored dates as the keeper's settings write them: the short date, and the time after a blank
// when it is not midnight. A register holds few distinct dates among many rows, so each is
// written once.
class DateTexts {
public:
    const std::string& operator()(const Value& stored) {
        const std::string text = stored.ToStringOr("");
        const auto known = texts_.find(text);
        if (known != texts_.end()) return known->second;
        if (texts_.size() > kMostKept) texts_.clear();
        return texts_.emplace(text, Written(text)).first->second;
    }

private:
    static constexpr std::size_t kMostKept = 100000;
    std::unordered_map<std::string, std::string> texts_;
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

// The species the keeper works on, for the queries that keep to it.
Value WorkingSpecies() { return Value(modCommon::Species); }

}  // namespace

void CsvExports::File::Columns(const std::vector<std::string>& names) {
    file_.Write(Csv::FormatLine(names, false) + "\r\n");
}

void CsvExports::File::Row(const std::vector<std::string>& values) {
    file_.Write((rows_++ ? "\r\n" : "") + Csv::FormatLine(values, true));
}

// The query of one animal at a time keeps to the index of its movements, in the order the
// export gives them, and holds the database's read lock only while that animal is read.
void CsvExports::Movements(Connection& db, const std::vector<Chosen>& animals, bool ownedOnly, Lines& out,
                           const ActionStep& step) {
    const bool sheep = modCommon::Species == modCommon::Sheep;
    Connection::Prepared moves(db,
                               " SELECT TagNumber, EventDate, LocationName, LocationDescription, Details, LocationType,"
                               " Animals.AnimalID"
                               " FROM"
                               "   (Animals INNER JOIN LocationLink ON Animals.AnimalID = LocationLink.AnimalID)"
                               "   INNER JOIN Locations ON LocationLink.LocationID = Locations.LocationID"
                               " WHERE Animals.AnimalID=? AND Species=? AND (AnimalType=1 OR ?=0)"
                               " ORDER BY EventDate,TagSort,LocationLinkID");
    Connection::Prepared newestEID(db, std::string("SELECT") + kNewestEID + " FROM Animals WHERE AnimalID=?");
    std::vector<std::string> columns{
        "Movement Date",    "Tag Number",          "Movement", "Moved To", "Movement Details",
        "EID Number (Hex)", "EID Number (Decimal)"};
    if (sheep) columns.push_back("UK WYSIWYG");
    out.Columns(columns);
    DateTexts dates;
    for (const Chosen& chosen : animals) {
        // The animal's EID and its other forms are read with its first movement.
        std::vector<std::string> eid;
        moves.Each({Value(chosen.animal), WorkingSpecies(), Value(ownedOnly ? 1 : 0)}, [&](const Row& row) {
            if (eid.empty()) {
                Recordset newest = newestEID.Query({row[6]});
                const std::string hex = newest.Eof() ? "" : Text(newest.Field(0));
                const std::string decimal = hex.empty() ? "" : modEID::HexEIDToDecimalEID(hex).Decimal;
                eid = {hex, decimal};
                if (sheep) eid.push_back(decimal.empty() ? "" : modEID::DecimalToWYSIWYG(decimal, "04"));
            }
            const Value& type = row[5];
            const std::string description = Text(row[3]);
            std::string details = Text(row[4]);
            std::erase(details, '"');
            std::vector<std::string> line{
                dates(row[1]), Text(row[0]), !type.IsNull() && type.ToLong() >= 0 ? "Moved On" : "Moved Off",
                Text(row[2]) + (description.empty() ? "" : " (" + description + ")"), std::move(details)};
            line.insert(line.end(), eid.begin(), eid.end());
            out.Row(line);
        });
        step();
    }
}

void CsvExports::Animals(Connection& db, const std::vector<Chosen>& animals, bool ownedOnly, Lines& out,
                         const ActionStep& step) {
    const std::string latest =
        " FROM Locations INNER JOIN LocationLink AS LL ON Locations.locationID=LL.LocationID"
        " WHERE LL.AnimalID=Animals.AnimalID"
        " ORDER BY LL.EventDate DESC, LL.LocationLinkID DESC LIMIT 1)";
    Connection::Prepared animal(db, " SELECT TagNumber," + std::string(kNewestEID) +
                                        ", DateOfBirth, GenderName, BreedName,"
                                        " (SELECT LocationName" +
                                        latest + ", (SELECT EventDate" + latest +
                                        ", DeathReason"
                                        " FROM"
                                        "   (Animals LEFT JOIN Genders ON Animals.GenderID=Genders.GenderID)"
                                        "   LEFT JOIN Breeds ON Animals.BreedID=Breeds.BreedID"
                                        " WHERE Animals.AnimalID=? AND Animals.Species=?");
    out.Columns({"Tag Number", "EID Number", "Date of Birth", "Gender", "Breed", "Location", "Date of Last Move",
                 "Death Reason"});
    DateTexts dates;
    for (const Chosen& chosen : animals) {
        if (chosen.type != 0 && (!ownedOnly || chosen.type == 1))
            animal.Each({Value(chosen.animal), WorkingSpecies()}, [&](const Row& row) {
                out.Row({Text(row[0]), Text(row[1]), dates(row[2]), Text(row[3]), Text(row[4]), Text(row[5]),
                         dates(row[6]), Text(row[7])});
            });
        step();
    }
}

// TagChanges keeps the old tag of each change; the new one is the animal's tag for its newest
// change, and the old tag of the next newer change for each older one.
void CsvExports::TagChanges(Connection& db, const std::vector<Chosen>& animals, Lines& out, const ActionStep& step) {
    Connection::Prepared changes(db,
                                 " SELECT EventDate, OldTag"
                                 " FROM TagChanges"
                                 " WHERE AnimalID=?"
                                 " ORDER BY EventDate DESC, TagChangeID DESC");
    out.Columns({"Event Date", "Old Tag", "New Tag"});
    DateTexts dates;
    for (const Chosen& chosen : animals) {
        std::string newTag = chosen.tag;
        changes.Each({Value(chosen.animal)}, [&](const Row& row) {
            std::string oldTag = Text(row[1]);
            out.Row({dates(row[0]), oldTag, newTag});
            newTag = std::move(oldTag);
        });
        step();
    }
}
