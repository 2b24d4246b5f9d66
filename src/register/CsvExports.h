#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/TextFile.h"
#include "register/GridAnimals.h"

class Connection;

// The CSV exports of animals chosen by the keeper: their movements, their details and their tag
// changes, each a table of texts as the keeper's settings write them. The rows go out as they
// are read, animal by animal, so that an export of every movement of a large holding holds no
// more than one animal's rows at a time.
namespace CsvExports {

// An animal chosen, as the animal grid shows it.
struct Chosen {
    long animal = 0, type = 0;
    std::string tag;
};

// Where an export's lines go as they are read: its column names once, then each row's values.
class Lines {
public:
    virtual void Columns(const std::vector<std::string>& names) = 0;
    virtual void Row(const std::vector<std::string>& values) = 0;

protected:
    ~Lines() = default;
};

// The file of an export: a header line of column names, then one line of quoted values per
// row, lines joined by CR LF and no line end after the last. It takes the place of the file at
// `path` only at Commit; until then, and when it is never committed, that file stays as it was.
class File : public Lines {
public:
    explicit File(const std::string& path) : file_(path) {}
    void Columns(const std::vector<std::string>& names) override;
    void Row(const std::vector<std::string>& values) override;
    long Rows() const { return rows_; }
    // `meanwhile` is called now and then while the disk takes the file.
    void Commit(const std::function<void()>& meanwhile = {}) { file_.Commit(meanwhile); }

private:
    TextFile::Replacement file_;
    long rows_ = 0;
    std::string line_;
};

// Each export calls `step` once for every chosen animal it has dealt with or passed over.
//
// Every movement of the chosen animals of the working species, animal by animal in the order
// chosen, each animal's oldest first; `ownedOnly` leaves out the animals not the keeper's own.
void Movements(Connection& db, const std::vector<Chosen>& animals, bool ownedOnly, Lines& out, const ActionStep& step);
// A line per chosen animal of the working species, tag-only rows left out, with its newest EID
// and its latest location.
void Animals(Connection& db, const std::vector<Chosen>& animals, bool ownedOnly, Lines& out, const ActionStep& step);
// Every tag change of the chosen animals, each animal's newest first.
void TagChanges(Connection& db, const std::vector<Chosen>& animals, Lines& out, const ActionStep& step);

// What the export whose header line holds these column names exports ("the animals' details"),
// or "" when they are no export's.
std::string ExportOfHeader(const std::vector<std::string>& names);

}  // namespace CsvExports
