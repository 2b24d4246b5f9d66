/*
 * Moves animals between locations by running the SQL statements the database stores for a movement
 * type, chosen from the location's type and the direction. A Script reads and prepares one type's
 * statements in order. Run applies them to one animal in a transaction, while RunForMany rewrites
 * them through modSchema to run each once for a whole list. MoveMany wraps RunForMany and turns
 * failures other than whole-database ones into false. MoveEach checks the target and which animals
 * remain, tries a bulk mover, then falls back to moving animals one by one inside the same
 * transaction.
 */
#include "register/Movements.h"

#include <unordered_set>

#include "core/modSchema.h"
#include "platform/RuntimeError.h"

namespace Movements {

long LocationType(Connection& db, long location) {
    Recordset rs = db.Query("SELECT LocationType FROM Locations WHERE LocationID=?", {location});
    return static_cast<long>(rs.Field(0).ToLong());
}

std::string MovementType(long locationType, bool assign) {
    if (locationType == kRemoval) return "Remove";
    // Location type 3 gives "In", -2 gives "Out" and kDead gives "Dead"; taking out prefixes "Un",
    // so -2 gives "UnOut". Removal ignores `assign`.
    const std::string type = locationType == kDead ? "Dead" : locationType >= 0 ? "In" : "Out";
    return assign ? type : "Un" + type;
}

bool Moves(long locationType, const GridAnimal& animal) { return locationType == kRemoval || animal.type != 0; }

Script::Script(Connection& db, bool assign, long location) : db_(db), assign_(assign), location_(location) {
    // RecordID order fixes the order the statements run in. texts_ keeps the raw text beside each
    // prepared statement so RunForMany can rewrite it.
    Recordset rs = db.Query("SELECT SQLStatement FROM SQLTable WHERE MovementType=? ORDER BY RecordID",
                            {MovementType(LocationType(db, location), assign)});
    for (; !rs.Eof(); rs.MoveNext()) {
        texts_.push_back(rs.Field(0).ToString());
        statements_.push_back(
            std::make_unique<Connection::Prepared>(db, modSchema::MovementStatementWithParameters(texts_.back())));
    }
}

void Script::Run(long animal, const DateTime& date, const std::string& details, const std::string& deathReason) {
    const std::vector<Value> values = modSchema::MovementParameters(animal, date, deathReason, details, location_);
    Connection::Transaction transaction(db_);
    for (const auto& statement : statements_) statement->Run(values);
    transaction.Commit();
}

bool Script::RunForMany(const std::vector<long long>& animals, const DateTime& date, const std::string& details,
                        const std::string& deathReason, const Progress& progress) {
    if (animals.empty()) return true;
    // A repeated animal refuses the bulk path, so the caller moves animals one at a time instead.
    if (std::unordered_set<long long>(animals.begin(), animals.end()).size() != animals.size()) return false;
    const std::vector<std::string> many = modSchema::MovementStatementsForMany(texts_);
    // Runs nothing unless every statement has a bulk form.
    if (many.size() != texts_.size()) return false;
    try {
        // The animals' keys, each statement and the commit after are a share each.
        const double shares = static_cast<double>(many.size() + 2);
        double done = 0;
        const auto share = [&] {
            if (progress) progress(++done / shares);
        };
        Connection::Transaction transaction(db_);
        modSchema::SetMovingAnimals(db_, animals);
        share();
        const std::vector<Value> values = modSchema::MovementParameters(0, date, deathReason, details, location_);
        for (const std::string& statement : many) {
            Connection::Prepared(db_, modSchema::MovementStatementWithParameters(statement)).Run(values);
            share();
        }
        transaction.Commit();
        return true;
    } catch (const RuntimeError& failure) {
        if (failure.WholeDatabase()) throw;  // one animal at a time would meet it again
        return false;
    } catch (const std::exception&) {
        return false;
    }
}

bool MoveMany(Connection& db, bool assign, long location, const std::vector<long long>& animals, const DateTime& date,
              const std::string& details, const std::string& deathReason, const Progress& progress) {
    try {
        // The constructor can raise as well, for example on a location without a row, so it sits
        // inside the try.
        return Script(db, assign, location).RunForMany(animals, date, details, deathReason, progress);
    } catch (const RuntimeError& failure) {
        if (failure.WholeDatabase()) throw;
        return false;
    } catch (const std::exception&) {
        return false;
    }
}

Missing MoveEach(Connection& db, const GridAnimals& animals, long into,
                 const std::function<void(const GridAnimal&)>& move, const ActionStep& step,
                 const std::function<bool(const GridAnimals&, const Progress&)>& many,
                 const std::function<bool(const GridAnimals&)>& agreed) {
    Connection::Transaction transaction(db);
    Missing missing;
    // A location of 0 or below is not checked. An absent or inactive one returns before anything
    // is written, leaving the transaction uncommitted.
    missing.entry = into > 0 && db.Query("SELECT 1 FROM Locations WHERE LocationID=? AND Active", {into}).Eof();
    if (missing.entry) return missing;
    const std::unordered_set<long long> gone = AnimalsGone(db, animals);
    missing.animals = static_cast<long>(gone.size());
    GridAnimals recorded;
    recorded.reserve(animals.size());
    for (const GridAnimal& animal : animals) {
        if (recorded.size() % 4096 == 0) Connection::Yielding::TurnIfDue();
        if (!gone.count(animal.id)) recorded.push_back(animal);
    }
    missing.changed = agreed && !agreed(recorded);
    if (missing.changed) return missing;
    std::size_t stepped = 0;
    const auto stepTo = [&](double share) {
        // Maps a share to a count of steps: with 1000 animals, a share of 0.4 calls step until 400
        // have been made. `stepped` keeps that total.
        for (const auto due = static_cast<std::size_t>(share * static_cast<double>(animals.size()));
             step && stepped < due; ++stepped)
            step();
    };
    if (many && many(recorded, stepTo)) {
        transaction.Commit();
        stepTo(1);
        return missing;
    }
    // After all at once failed, the steps it made are not made again.
    for (std::size_t i = 0; i < animals.size(); ++i) {
        if (!gone.count(animals[i].id)) move(animals[i]);
        // The database has already rolled back the transaction, so further moves would be written
        // outside it.
        if (!db.InTransaction())
            throw RuntimeError(ErrorNumber::DatabaseFailure,
                               "The database undid the whole action; nothing of it was recorded.");
        // Steps already made by `many` are not repeated.
        if (step && i >= stepped) step();
    }
    transaction.Commit();
    return missing;
}

}  // namespace Movements
