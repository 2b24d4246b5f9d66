#include "register/GridQuery.h"

#include <algorithm>
#include <thread>

#include "platform/Connection.h"

std::string GridQuery::LatestMovedTo(const std::string& field) {
    return "(SELECT " + field +
           " FROM Locations INNER JOIN LocationLink ON Locations.LocationID=LocationLink.LocationID"
           " WHERE"
           "       LocationLink.AnimalID=Animals.AnimalID"
           "   AND"
           "       EventDate<=Now()"
           " ORDER BY EventDate DESC, LocationLinkID DESC LIMIT 1)";
}

// Animals of one tag order are in the order of their keys, as the index on the order gives them.
std::string GridQuery::Sql(const std::string& where, const std::string& within) {
    return " SELECT Animals.AnimalID, AnimalType, TagNumber, iif( EXISTS(SELECT EIDNumber FROM EIDs WHERE "
           "EIDs.AnimalID=Animals.AnimalID),'Yes','No') AS [Has EID], DateOfBirth, TaggingDate, GenderID, "
           "BreedID, " +
           LatestMovedTo("LocationName") +
           " AS LocationName,"
           " Species"
           " FROM"
           "   Animals" +
           where + within + " ORDER BY Animals.TagSort, Animals.TagNumber, Animals.AnimalID";
}

// The first part takes the animals below the first bound (and those without a TagSort, which
// come first), the last those from the last bound on (and any whose TagSort is text, which comes
// after every number). One part a processor, up to four.
std::vector<std::string> GridQuery::Parts(Connection& db, int species) {
    constexpr long kLeastAPart = 25000;
    const long animals =
        static_cast<long>(db.Query("SELECT count(*) FROM Animals WHERE Species=?", {Value(species)}).Field(0).ToLong());
    const long count = std::min({4L, static_cast<long>(std::thread::hardware_concurrency()), animals / kLeastAPart});
    std::vector<long long> bounds;
    for (long part = 1; part < count; ++part) {
        Recordset bound = db.Query(
            "SELECT TagSort FROM Animals WHERE Species=? AND typeof(TagSort)='integer' ORDER BY TagSort LIMIT 1 OFFSET ?",
            {Value(species), Value(animals * part / count)});
        if (!bound.Eof() && (bounds.empty() || bound.Field(0).ToLong() > bounds.back()))
            bounds.push_back(bound.Field(0).ToLong());
    }
    std::vector<std::string> parts;
    for (std::size_t part = 0; !bounds.empty() && part <= bounds.size(); ++part)
        parts.push_back(
            (part > 0 ? " AND Animals.TagSort>=" + std::to_string(bounds[part - 1]) : "") +
            (part < bounds.size() ? " AND (Animals.TagSort>=" + std::to_string(bounds[part]) + ") IS NOT TRUE" : ""));
    return parts;
}
