/*
 * Serves an import line by line: each lookup (genders, breeds, old tags, dates) is loaded or
 * parsed on first use and cached, and every insert or query goes through a statement prepared once
 * on first use. What a line adds is put into the caches too, so a later line finds it. Problems
 * worth the keeper's attention go to `notes`, tagged with the current `line`. None of these calls
 * commits anything.
 */
#include "register/ImportRecordsets.h"

#include <algorithm>

#include "core/modCommon.h"
#include "core/modCommonTags.h"
#include "core/modEID.h"

namespace {

// The LocationID every imported animal is placed at by PlaceOnHolding.
constexpr long kHolding = 3;

// Tags, names and EIDs are compared without case, as their columns compare them.
std::string Fold(std::string text) {
    // Only ASCII letters change, so "ab-1é" becomes "AB-1é" and other bytes compare exactly.
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

}  // namespace

ImportRecordsets::ImportRecordsets(Connection& connection)
    : db_(connection), species_(std::to_string(modCommon::Species)) {}

ImportRecordsets::~ImportRecordsets() = default;

long ImportRecordsets::NameID(bool gender, const std::string& name) {
    // A reference to the member, so the load below fills the cache that later calls read.
    auto& names = gender ? genders_ : breeds_;
    const std::string table = gender ? "Genders" : "Breeds", item = gender ? "Gender" : "Breed";
    if (!names)
        names = Keys("SELECT " + item + "ID," + item + "Name,Species FROM " + table + " WHERE Species=" + species_);
    // The match ignores case, so "ewe" finds a recorded "Ewe"; the row that is added keeps the
    // name as given.
    if (auto found = names->find(Fold(name)); found != names->end()) return found->second;
    Connection::Prepared(db_, "INSERT INTO " + table + " (" + item + "Name,Species) VALUES (?,?)")
        .Run({Value(name), Value(modCommon::Species)});
    (gender ? gendersAdded : breedsAdded) = true;
    // The new key is cached under the folded name, so a later line naming it again reuses it
    // instead of inserting a duplicate.
    return names->emplace(Fold(name), static_cast<long>(db_.LastInsertId())).first->second;
}

// Looked up by the tag's index, one tag at a time: reading every tag of a large register would cost
// more than a file of a few thousand lines. Of two animals of the tag, the first in the tag order.
std::optional<long> ImportRecordsets::FindAnimal(const std::string& tag) {
    // The unary plus on Species keeps SQLite from choosing an index on that column, so the
    // TagNumber index drives the lookup.
    Statement(findAnimal_,
              "SELECT AnimalID FROM Animals WHERE TagNumber=? AND +Species=? ORDER BY TagSort, AnimalID LIMIT 1");
    Recordset found = findAnimal_->Query({Value(tag), Value(modCommon::Species)});
    return found.Eof() ? std::nullopt : std::optional<long>(static_cast<long>(found.Field(0).ToLong()));
}

// The tag changes are read once, with their tags in the shape the import gives a tag.
bool ImportRecordsets::WornBefore(const std::string& tag) {
    if (!oldTags_) {
        oldTags_.emplace();
        for (Recordset rs = db_.Query("SELECT OldTag, TagNumber FROM TagChanges INNER JOIN Animals ON "
                                      "TagChanges.AnimalID=Animals.AnimalID WHERE Species=" +
                                      species_ + " ORDER BY TagChangeID");
             !rs.Eof(); rs.MoveNext()) {
            // As recorded, since a recorded tag may split otherwise when read again ("AB 1" reads as
            // "AB1"), and in the import's shape for one recorded in another.
            const std::string old = rs.Field(0).ToStringOr(""), now = rs.Field(1).ToStringOr("");
            // When the split gives no number, only the prefix is stored as the second key.
            const auto [prefix, number] = modCommon::SplitTag(old);
            // emplace keeps an existing entry, and rows come by TagChangeID, so a tag worn by
            // several animals maps to the earliest change's animal.
            oldTags_->emplace(Fold(old), now);
            oldTags_->emplace(Fold(prefix + (number.empty() ? "" : " " + number)), now);
        }
    }
    const auto worn = oldTags_->find(Fold(tag));
    if (worn == oldTags_->end()) return false;
    // Set only on a match; after a false result it still holds the previous match.
    wornBy = worn->second;
    Note("the tag " + tag + " was worn before by the animal now tagged " + worn->second +
         ", so no new animal was made for it.");
    return true;
}

long ImportRecordsets::AddAnimal(long type, const std::string& tag, const Value& born, const Value& gender,
                                 const Value& breed, long dam, long sire) {
    // Dam and sire below 0 are stored as 0 here, unlike UpdateAnimal, where negatives keep the
    // recorded parent.
    Statement(insert_,
              "INSERT INTO Animals (AnimalType,TagNumber,TagSort,DateOfBirth,GenderID,BreedID,DamID,SireID,Species)"
              " VALUES (?,?,?,?,?,?,?,?,?)")
        .Run({type, tag, modCommon::GetTagSortFromTag(tag), born, gender, breed, std::max(dam, 0L), std::max(sire, 0L),
              modCommon::Species});
    return static_cast<long>(db_.LastInsertId());
}

void ImportRecordsets::UpdateAnimal(long id, const std::string& tag, const Value& born, const Value& gender,
                                    const Value& breed, long dam, long sire) {
    // TagNumber, TagSort and Species are always rewritten; the other items are replaced only when
    // given non-null.
    Statement(update_,
              "UPDATE Animals SET TagNumber=?,TagSort=?,DateOfBirth=ifnull(?,DateOfBirth),"
              "GenderID=ifnull(?,GenderID),BreedID=ifnull(?,BreedID),DamID=ifnull(?,DamID),"
              "SireID=ifnull(?,SireID),Species=? WHERE AnimalID=?")
        .Run({tag, modCommon::GetTagSortFromTag(tag), born, gender, breed, dam < 0 ? Value() : Value(dam),
              sire < 0 ? Value() : Value(sire), modCommon::Species, id});
}

void ImportRecordsets::JoinGroup(long group, long animal) {
    Statement(groupLink_, "INSERT INTO GroupLink (GroupID,AnimalID) VALUES (?,?)").Run({group, animal});
}

// Group 1 was emptied when the import began, so what this import put there is all it holds.
void ImportRecordsets::JoinLastImport(long animal, const std::string& tag) {
    // emplace keeps the first line recorded for the animal; `first` is true only the first time
    // the animal is seen.
    auto [joined, first] = lastImport_.emplace(animal, line);
    // The same line joining the animal twice is neither inserted again nor noted.
    if (first) JoinGroup(kLastImport, animal);
    else if (line != joined->second)
        Note("the tag " + tag + " is also on line " + std::to_string(joined->second) +
             ", so this line updated that animal.");
}

void ImportRecordsets::PlaceOnHolding(long animal, const DateTime& date) {
    Statement(locationLink_,
              "INSERT INTO LocationLink (LocationID,AnimalID,EventDate,Details) VALUES (?,?,?,'Imported from file')")
        .Run({kHolding, animal, date.ToText()});
}

void ImportRecordsets::AddEID(long animal, const std::string& eid, const std::string& given) {
    // The LEFT JOIN still finds an EID whose animal row is missing; its tag is then null and is
    // noted as "".
    const Recordset recorded = Statement(findEID_,
                                         "SELECT EIDs.AnimalID, TagNumber FROM EIDs LEFT JOIN Animals ON "
                                         "EIDs.AnimalID=Animals.AnimalID WHERE EIDNumber=? LIMIT 1")
                                   .Query({Value(eid)});
    if (recorded.Eof()) {
        Statement(eid_, "INSERT INTO EIDs (AnimalID,EIDNumber) VALUES (?,?)").Run({animal, eid});
    } else if (recorded.Field(0).ToLong() != animal) {
        Note("the EID " + given + " is already recorded for the animal " + recorded.Field(1).ToStringOr("") +
             ", so it was not added.");
    }
}

std::optional<DateTime> ImportRecordsets::Date(const std::string& text) {
    // An empty text gives no date and no note.
    if (text.empty()) return std::nullopt;
    auto [known, first] = dates_.emplace(text, std::nullopt);
    // Each distinct text is parsed once, but its note is repeated for every line that gives it.
    if (first) known->second = DateTime::FromUserText(text);
    if (!known->second) {
        Note("the date \"" + text + "\" is not a date and was left out.");
    } else if (known->second->DateOnly() > DateTime::Today()) {
        Note("the date of birth " + text + " is in the future and was left out.");
        return std::nullopt;
    }
    return known->second;
}

std::string ImportRecordsets::EID(const std::string& text) {
    const std::string eid = modEID::StoredEID(text);
    if (eid.empty()) Note("the EID \"" + text + "\" is neither a decimal nor a hexadecimal EID and was left out.");
    return eid;
}

void ImportRecordsets::Note(const std::string& what) {
    if (line > 0) notes.push_back("Line " + std::to_string(line) + ": " + what);
}

// The first key (column 0) of every name (column 1), without case.
ImportRecordsets::KeyMap ImportRecordsets::Keys(const std::string& sql) {
    KeyMap keys;
    for (Recordset rs = db_.Query(sql); !rs.Eof(); rs.MoveNext())
        keys.emplace(Fold(rs.Field(1).ToStringOr("")), static_cast<long>(rs.Field(0).ToLong()));
    return keys;
}

Connection::Prepared& ImportRecordsets::Statement(std::unique_ptr<Connection::Prepared>& statement, const char* sql) {
    // The SQL is used only on the first call for a given slot; later calls return that statement
    // whatever text they pass.
    if (!statement) statement = std::make_unique<Connection::Prepared>(db_, sql);
    return *statement;
}
