/*
 * Presents a Recordset as a flat Qt table model. Its rows come from the recordset, and its columns
 * are the recordset's fields followed by a count of unbound columns. Per-column settings (caption,
 * editable, checkable, role functions, a text part) live in columns_, which ColumnAt grows on
 * demand. Replacing, requerying, sorting and filtering all go through Reset, which wraps the
 * change in a model reset and frees the old rows on a thread of their own. Views pull rows through
 * canFetchMore and fetchMore, and their edits go through setData to Write, which reports any
 * failure to the handler given by SetWriteFailed.
 */
#include "platform/RecordsetModel.h"

#include <algorithm>
#include <memory>
#include <system_error>
#include <thread>

#include "platform/RuntimeError.h"

namespace {

// Keeps at most one entry per role: the old entry goes first, and a Shown that tests false only
// removes it, so passing an empty one clears the role.
void SetFor(std::vector<std::pair<int, RecordsetModel::Shown>>& list, int role, RecordsetModel::Shown shown) {
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->first == role) {
            list.erase(it);
            break;
        }
    if (shown) list.emplace_back(role, std::move(shown));
}

// Gives the entry for role, or null when the list has none.
const RecordsetModel::Shown* Find(const std::vector<std::pair<int, RecordsetModel::Shown>>& list, int role) {
    for (const auto& [r, shown] : list)
        if (r == role) return &shown;
    return nullptr;
}

}  // namespace

RecordsetModel::RecordsetModel(QObject* parent) : QAbstractTableModel(parent) {}

// The rows shown before a reset are freed on a thread of their own, so that the views draw the new
// ones at once: freeing 50,000 rows takes longer than the reset itself. No one else reads them: a
// recordset that still shares them keeps them.
template <class Change>
void RecordsetModel::Reset(Change change) {
    // A second Recordset is made from rows_ before the change. The lambda of the detached thread
    // owns it, so the old rows are released when that thread ends rather than on this one.
    auto previous = std::make_shared<Recordset>(rows_);
    beginResetModel();
    // If the change raises, the reset is still ended so views do not stay inside a reset, and the
    // error then goes on to the caller.
    try {
        change();
    } catch (...) {
        endResetModel();
        throw;
    }
    endResetModel();
    try {
        std::thread([rows = std::move(previous)] {}).detach();
    } catch (const std::system_error&) {
        // freed here, as the thread could not be had
    }
}

void RecordsetModel::SetRecordset(Recordset rows) {
    Reset([&] {
        rows_ = std::move(rows);
        // A new or requeried recordset may fetch again, even after an earlier fetchMore failed.
        fetchStopped_ = false;
    });
}

void RecordsetModel::Requery() {
    Reset([&] {
        rows_.Requery();
        fetchStopped_ = false;
    });
}

// Sort and Filter leave fetchStopped_ as it is.
void RecordsetModel::Sort(const std::string& spec) {
    Reset([&] { rows_.Sort(spec); });
}

void RecordsetModel::Filter(std::function<bool(const Recordset&)> predicate) {
    Reset([&] { rows_.Filter(std::move(predicate)); });
}

void RecordsetModel::DeleteRow(int row) {
    // Delete takes no row, so the bookmark of row is made current first.
    rows_.SetBookmark(rows_.BookmarkAt(row));
    bool announced = false;
    // The callback announces the removal at the place Delete gives. endRemoveRows follows only if
    // the callback ran, as Qt needs begin and end calls in pairs.
    rows_.Delete([&](long place) {
        beginRemoveRows(QModelIndex(), static_cast<int>(place), static_cast<int>(place));
        announced = true;
    });
    if (announced) endRemoveRows();
}

void RecordsetModel::Fetch(bool all) {
    if (!rows_.IsOpen()) return;
    bool announced = false;
    // FetchMore gives the first new row and how many came, which becomes Qt's inclusive range:
    // first 100 and count 50 announce rows 100 to 149.
    rows_.FetchMore(all, [&](long first, long count) {
        beginInsertRows(QModelIndex(), static_cast<int>(first), static_cast<int>(first + count - 1));
        announced = true;
    });
    if (announced) endInsertRows();
}

void RecordsetModel::FetchAll() { Fetch(true); }

bool RecordsetModel::canFetchMore(const QModelIndex& parent) const {
    // Only the table's root has rows to fetch. After a failure, fetchStopped_ keeps fetching off
    // until SetRecordset or Requery.
    return !parent.isValid() && !fetchStopped_ && rows_.IsOpen() && rows_.HasMore();
}

// Views ask from the event loop, where nothing may raise.
void RecordsetModel::fetchMore(const QModelIndex& parent) {
    // The same test as canFetchMore, so a stopped or closed recordset is never asked.
    if (!canFetchMore(parent)) return;
    try {
        Fetch(false);
    } catch (const std::exception& error) {
        // Stopping first keeps views, which call fetchMore again while canFetchMore holds, from
        // repeating a failing fetch; the handler hears of the failure once.
        fetchStopped_ = true;
        if (fetchFailed_) fetchFailed_(error);
    }
}

RecordsetModel::Column& RecordsetModel::ColumnAt(int column) {
    // Negative columns raise error 9, and any other column gets an entry, columns_ growing with
    // default ones: with two entries, column 5 resizes it to six.
    if (column < 0) throw RuntimeError(ErrorNumber::SubscriptOutOfRange, "Subscript out of range");
    if (static_cast<std::size_t>(column) >= columns_.size()) columns_.resize(column + 1);
    return columns_[column];
}

void RecordsetModel::SetShown(int column, int role, Shown shown) {
    // A new display function drops any text part, so ForEachText stops relying on the part for
    // this column.
    if (column >= 0 && role == Qt::DisplayRole) ColumnAt(column).part = nullptr;
    // A negative column sets the role for every column, though a column's own entry still wins in
    // ShownFor.
    SetFor(column < 0 ? everyColumn_ : ColumnAt(column).shown, role, std::move(shown));
    // Every cell is marked changed for that role. With no rows, index(-1, …) would be invalid, so
    // nothing is sent.
    if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {role});
}

void RecordsetModel::SetShownPart(int column, int field, TextPart part) {
    // A null value shows nothing. A text value passes its stored string to part; any other value
    // passes its ToString text, kept in text so the view part returns stays valid while it is
    // copied into a QString.
    SetShown(column, Qt::DisplayRole, [field, part](const Recordset& rows, long row) -> QVariant {
        const Value& value = rows.At(row, field);
        if (value.IsNull()) return {};
        const std::string text = value.IsText() ? std::string() : value.ToString();
        const std::string_view shown = part(value.IsText() ? std::get<std::string>(value.Raw()) : text);
        return QString::fromUtf8(shown.data(), static_cast<qsizetype>(shown.size()));
    });
    // Set after SetShown, which clears part for the display role; in the other order the part
    // would be lost.
    ColumnAt(column).partOf = field;
    ColumnAt(column).part = part;
}

bool RecordsetModel::ForEachText(int column, int first, int last,
                                 const std::function<void(std::string_view)>& each) const {
    // A negative column becomes a huge size here, so known is false and field stays negative, and
    // the call returns false.
    const bool known = static_cast<std::size_t>(column) < columns_.size();
    const int field = known && columns_[column].part ? columns_[column].partOf : column;
    const TextPart part = known ? columns_[column].part : nullptr;
    // false means the column's text cannot be walked here: either the field lies outside the
    // recordset, or a display function that is not a text part decides what shows.
    if (field < 0 || field >= rows_.FieldCount() || (!part && ShownFor(column, Qt::DisplayRole))) return false;
    std::string number;
    // A first below zero starts at row 0, and a last past the end stops at the last row. Null
    // values reach each as an empty view.
    for (int row = std::max(first, 0); row <= last && row < rowCount(); ++row) {
        const Value& value = rows_.At(row, field);
        std::string_view text;
        if (value.IsText()) {
            text = std::get<std::string>(value.Raw());
        } else if (!value.IsNull()) {
            // A number shows as Qt writes it: whole numbers alike, reals in its own way.
            number = value.IsInteger() ? value.ToString() : ToVariant(value).toString().toStdString();
            text = number;
        }
        // The part is applied only to values that are not null.
        each(part && !value.IsNull() ? part(text) : text);
    }
    return true;
}

void RecordsetModel::SetEditable(int column, bool editable) { ColumnAt(column).editable = editable; }

void RecordsetModel::SetUnboundColumns(int count) {
    beginResetModel();
    // Negative counts are taken as zero, and the reset tells views that the column count changed.
    unbound_ = count < 0 ? 0 : count;
    endResetModel();
}

void RecordsetModel::SetCheckable(int column, bool checkable) { ColumnAt(column).checkable = checkable; }

void RecordsetModel::SetWriteFailed(std::function<void(const std::exception&)> handler) {
    writeFailed_ = std::move(handler);
}

void RecordsetModel::SetFetchFailed(std::function<void(const std::exception&)> handler) {
    fetchFailed_ = std::move(handler);
}

const RecordsetModel::Shown* RecordsetModel::ShownFor(int column, int role) const {
    // A column's own function wins; the every-column entry applies only without one.
    if (static_cast<std::size_t>(column) < columns_.size())
        if (const Shown* own = Find(columns_[column].shown, role)) return own;
    return Find(everyColumn_, role);
}

QVariant RecordsetModel::ToVariant(const Value& value) {
    const auto& raw = value.Raw();
    // Alternatives by position: 0 is null, 1 a whole number, 2 a real, and any other is read as
    // text.
    switch (raw.index()) {
        case 0: return {};
        case 1: return QVariant(static_cast<qlonglong>(std::get<std::int64_t>(raw)));
        case 2: return QVariant(std::get<double>(raw));
        default: return QVariant(QString::fromStdString(std::get<std::string>(raw)));
    }
}

Value RecordsetModel::FromVariant(const QVariant& value) {
    // Invalid and null variants both become a null Value.
    if (!value.isValid() || value.isNull()) return Value();
    switch (value.typeId()) {
        // Booleans stay booleans, every integer type becomes a long long, floats become doubles,
        // and anything else is stored as its text.
        case QMetaType::Bool: return Value(value.toBool());
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::ULong:
        case QMetaType::ULongLong: return Value(static_cast<long long>(value.toLongLong()));
        case QMetaType::Double:
        case QMetaType::Float: return Value(value.toDouble());
        default: return Value(value.toString().toStdString());
    }
}

int RecordsetModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.Rows());
}

int RecordsetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_.FieldCount() + unbound_;
}

// Views ask from the event loop, where nothing may raise: a value that cannot be shown shows
// nothing.
QVariant RecordsetModel::data(const QModelIndex& index, int role) const {
    // Cells past the last row or column show nothing; unbound columns lie below columnCount and so
    // pass this test.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
    try {
        if (const Shown* shown = ShownFor(index.column(), role)) return (*shown)(rows_, index.row());
        switch (role) {
            case Qt::DisplayRole:
            case Qt::EditRole: return ToVariant(rows_.At(index.row(), index.column()));
            case Qt::CheckStateRole: {
                if (static_cast<std::size_t>(index.column()) >= columns_.size() || !columns_[index.column()].checkable)
                    return {};
                const Value& value = rows_.At(index.row(), index.column());
                // A null or false value shows as unchecked.
                return !value.IsNull() && value.ToBool() ? Qt::Checked : Qt::Unchecked;
            }
            default: return {};
        }
    } catch (const std::exception&) {
        return {};
    }
}

bool RecordsetModel::Write(int row, int column, const Value& value) {
    try {
        // On any failure, CancelUpdate undoes the pending change and the handler hears of it, and
        // false tells the view that the edit did not take.
        rows_.SetBookmark(rows_.BookmarkAt(row));
        rows_.SetField(column, value);
        rows_.Update();
    } catch (const std::exception& error) {
        rows_.CancelUpdate();
        if (writeFailed_) writeFailed_(error);
        return false;
    }
    // Shown functions may read other fields of the row: the whole row has changed.
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    return true;
}

bool RecordsetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Only bound fields can be written, and only in columns with an entry in columns_, which
    // SetEditable or SetCheckable creates.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= rows_.FieldCount()) return false;
    if (static_cast<std::size_t>(index.column()) >= columns_.size()) return false;
    const Column& column = columns_[index.column()];
    if (role == Qt::EditRole && column.editable) return Write(index.row(), index.column(), FromVariant(value));
    if (role == Qt::CheckStateRole && column.checkable)
        return Write(index.row(), index.column(), Value(value.toInt() == Qt::Checked));
    return false;
}

Qt::ItemFlags RecordsetModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    // Unbound columns never get the editable or checkable flag, even when their entry sets it,
    // which matches setData refusing them.
    if (static_cast<std::size_t>(index.column()) < columns_.size() && index.column() < rows_.FieldCount()) {
        if (columns_[index.column()].editable) flags |= Qt::ItemIsEditable;
        if (columns_[index.column()].checkable) flags |= Qt::ItemIsUserCheckable;
    }
    return flags;
}

QVariant RecordsetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < columnCount()) {
        // A caption set through setHeaderData wins. Otherwise a bound column shows its field name
        // and an unbound one an empty string.
        if (static_cast<std::size_t>(section) < columns_.size() && columns_[section].caption.isValid())
            return columns_[section].caption;
        return section < rows_.FieldCount() ? QString::fromStdString(rows_.FieldName(section)) : QString();
    }
    // Vertical headers and other roles fall back to Qt's default.
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool RecordsetModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role) {
    // A negative section is refused here instead of raising in ColumnAt. A section past
    // columnCount still has its caption stored.
    if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::EditRole) || section < 0) return false;
    ColumnAt(section).caption = value;
    emit headerDataChanged(orientation, section, section);
    return true;
}
