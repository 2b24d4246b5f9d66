#pragma once
#include <string>
#include <vector>

class Connection;

// The animal grid's query, without the window: its text for the filter the window builds, and
// the parts a large register's grid is read in at once.
namespace GridQuery {

// The latest movement dated now or earlier of the animal of the outer query: its location's
// column `field`, as a subquery.
std::string LatestMovedTo(const std::string& field);

// The grid's query for the filter `where` (" WHERE Species=..." and its conditions), with
// `within` (" AND ...") added to them.
std::string Sql(const std::string& where, const std::string& within = "");

// Conditions to add to the query (" AND ...") that divide the animals of the species between
// parts of about the same size by TagSort, the first key of the grid's order, so that each
// part's rows come before the next part's. None where a register is too small to gain.
std::vector<std::string> Parts(Connection& db, int species);

}  // namespace GridQuery
