/*
 * Shows a recordset in a table view through a RecordsetModel, with an optional caption strip above
 * it. The grid keeps the selection itself, as bookmarks in picking order plus a set for lookup,
 * while the view's own selection is off. The model's colour roles and the record selectors paint
 * that selection from IsSelected. Presses on the selectors, the space key and shifted movement
 * keys all go through SelectorPressed, which keeps an anchor row for ranges. A held column layout
 * is put back on each model reset before ColumnFit widens the columns. The shown rows and columns,
 * in screen order and width, can be written as an HTML table or laid out as printed pages.
 */
#include "widgets/DataGrid.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMetaProperty>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

#include "platform/DateTime.h"
#include "platform/Prompts.h"
#include "platform/TextFile.h"
#include "widgets/ColumnFit.h"
#include "widgets/GridPages.h"
#include "widgets/RecordSelectors.h"
#include "widgets/WindowRules.h"

// ---- The table -------------------------------------------------------------------------------

class DataGrid::Table : public QTableView {
public:
    explicit Table(DataGrid& grid) : QTableView(&grid), grid_(grid) {}

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        // The base handling runs first, so the current cell has already moved when MouseUp reports
        // the button, the modifiers and the screen position.
        QTableView::mouseReleaseEvent(event);
        emit grid_.MouseUp(event->button(), event->modifiers(), event->globalPosition().toPoint());
    }
    void keyPressEvent(QKeyEvent* event) override {
        // A key the grid handles itself never reaches the view, so it neither moves the cursor nor
        // starts an editor.
        if (grid_.KeyPressed(*event)) return;
        // The row before the view's own handling lets MovedByKeys tell whether the key moved the
        // cursor.
        const long from = grid_.CurrentRow();
        QTableView::keyPressEvent(event);
        grid_.MovedByKeys(*event, from);
    }
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override {
        QTableView::currentChanged(current, previous);
        verticalHeader()->viewport()->update();  // the current row's marker moves
    }

private:
    DataGrid& grid_;
};

// Pressing a record selector selects; releasing reports the mouse-up.
class DataGrid::Selectors : public RecordSelectors {
public:
    explicit Selectors(DataGrid& grid) : RecordSelectors(*grid.view_), grid_(grid) {
        // The header neither reacts to clicks nor highlights sections, so the only selection the
        // selectors show is the grid's own.
        setSectionsClickable(false);
        setHighlightSections(false);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        // The base press handler is never called, so the header starts no section drag or resize;
        // a press off every row, or with another button, does nothing.
        const int row = logicalIndexAt(event->position().toPoint());
        if (event->button() == Qt::LeftButton && row >= 0) grid_.SelectorPressed(row, event->modifiers());
    }
    // Moves and double clicks are swallowed too, so dragging over the selectors selects nothing.
    void mouseMoveEvent(QMouseEvent*) override {}
    void mouseReleaseEvent(QMouseEvent* event) override {
        emit grid_.MouseUp(event->button(), event->modifiers(), event->globalPosition().toPoint());
    }
    void mouseDoubleClickEvent(QMouseEvent*) override {}

private:
    DataGrid& grid_;
};

// Editors: a drop-down list for a column with value items, whose pick is stored at once; a
// line of text for any other. What the editor gives passes BeforeColUpdate first.
class DataGrid::Delegate : public QStyledItemDelegate {
public:
    explicit Delegate(DataGrid& grid) : QStyledItemDelegate(&grid), grid_(grid) {}

    // A picture without text is drawn in the part of its cell in sight: a view scrolled sideways
    // by a little (to show the last column whole) keeps it.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem shown = option;
        // Only a cell with a picture and empty display text is clipped; if the clipped rectangle
        // comes out empty, the full one is used.
        if (!index.data(Qt::DecorationRole).isNull() && index.data(Qt::DisplayRole).toString().isEmpty())
            shown.rect &= grid_.view_->viewport()->rect();
        QStyledItemDelegate::paint(painter, shown.rect.isEmpty() ? option : shown, index);
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        const auto& items = grid_.ValueItems(index.column());
        if (items.empty()) return QStyledItemDelegate::createEditor(parent, option, index);
        auto* combo = new QComboBox(parent);
        for (const ValueItem& item : items) combo->addItem(item.text);
        // Picking an item stores it and closes the editor at once. The const_cast is needed
        // because createEditor is const while emitting the signals is not.
        connect(combo, &QComboBox::activated, this, [this, combo] {
            auto* self = const_cast<Delegate*>(this);
            emit self->commitData(combo);
            emit self->closeEditor(combo);
        });
        return combo;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* combo = qobject_cast<QComboBox*>(editor);
        if (!combo) return QStyledItemDelegate::setEditorData(editor, index);
        const auto& items = grid_.ValueItems(index.column());
        const Value& stored = grid_.Rows().At(index.row(), index.column());
        // If two items hold the same value, the later one is chosen; a stored value that matches
        // no item leaves the combo at its first item.
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i].value == stored) combo->setCurrentIndex(static_cast<int>(i));
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        QVariant value;
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            const auto& items = grid_.ValueItems(index.column());
            const int picked = combo->currentIndex();
            // A pick outside the item list stores nothing.
            if (picked < 0 || picked >= static_cast<int>(items.size())) return;
            value = RecordsetModel::ToVariant(items[picked].value);
        } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            value = line->text();
        } else {
            // Any other editor hands over its value through its Qt user property.
            value = editor->metaObject()->userProperty().read(editor);
        }
        // When BeforeColUpdate is set, a false return refuses the value and the model is left
        // unchanged.
        if (grid_.BeforeColUpdate && !grid_.BeforeColUpdate(index.column(), value)) return;
        model->setData(index, value, Qt::EditRole);
    }

private:
    DataGrid& grid_;
};

// ---- The grid ----------------------------------------------------------------------------------

DataGrid::DataGrid(QWidget* parent)
    : QFrame(parent), model_(new RecordsetModel(this)), view_(new Table(*this)), caption_(new QLabel(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    caption_->setAlignment(Qt::AlignCenter);
    caption_->setFrameShape(QFrame::Panel);
    caption_->setFrameShadow(QFrame::Raised);
    caption_->setAutoFillBackground(true);
    caption_->setBackgroundRole(QPalette::Dark);
    caption_->setForegroundRole(QPalette::BrightText);
    caption_->setContentsMargins(2, 2, 2, 2);
    // The caption strip stays hidden until SetCaption gives it text.
    caption_->hide();
    layout->addWidget(caption_);
    layout->addWidget(view_);

    selectors_ = new Selectors(*this);
    view_->setVerticalHeader(selectors_);
    ShowSelectionOnSelectors();
    view_->setModel(model_);
    view_->setItemDelegate(new Delegate(*this));
    // Selection is kept in selected_ and shown through the colour roles set below, not through the
    // view.
    view_->setSelectionMode(QAbstractItemView::NoSelection);
    view_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    // Tab goes on to the window's next control, so that what the keyboard chose here can be acted on.
    view_->setTabKeyNavigation(false);
    view_->setWordWrap(false);
    view_->horizontalHeader()->setHighlightSections(false);
    // Rows are the font's height plus 4 pixels, and cannot be made lower: a 16-pixel font gives
    // 20-pixel rows.
    const int rowHeight = view_->fontMetrics().height() + 4;
    selectors_->setDefaultSectionSize(rowHeight);
    selectors_->setMinimumSectionSize(rowHeight);

    // Selected rows take the selection colours through the model's background and foreground
    // roles, looked up by the row's bookmark whenever the cell is painted.
    model_->SetShown(-1, Qt::BackgroundRole, [this](const Recordset& rows, long row) {
        return IsSelected(rows.BookmarkAt(row)) ? QVariant(selectedBack_) : QVariant();
    });
    model_->SetShown(-1, Qt::ForegroundRole, [this](const Recordset& rows, long row) {
        return IsSelected(rows.BookmarkAt(row)) ? QVariant(selectedFore_) : QVariant();
    });
    // Qt calls a signal's slots in the order they were connected, so PutLayoutBack restores the
    // held widths before ColumnFit, connected next, widens from them.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { PutLayoutBack(); });
    fit_ = new ColumnFit(*view_);  // after the held layout is back
}

DataGrid::~DataGrid() = default;

void DataGrid::SetRecordset(Recordset rows) {
    // The selection and the anchor are cleared first, since their bookmarks and row number belong
    // to the rows being replaced.
    selected_.clear();
    selectedSet_.clear();
    anchorRow_ = -1;
    model_->SetRecordset(std::move(rows));
}

void DataGrid::SetCaption(const QString& caption) {
    caption_->setText(caption);
    caption_->setVisible(!caption.isEmpty());
}

QString DataGrid::Caption() const { return caption_->text(); }

// ---- Columns ---------------------------------------------------------------------------------

int DataGrid::ColumnOf(const std::string& fieldName) const {
    // Gives -1 while the recordset is closed.
    return Rows().IsOpen() ? Rows().FieldIndex(fieldName) : -1;
}

void DataGrid::MoveColumn(int column, int place) {
    QHeaderView* header = view_->horizontalHeader();
    // The column is logical; the place is a visual position.
    header->moveSection(header->visualIndex(column), place);
}

void DataGrid::HoldLayout() {
    const QHeaderView* header = view_->horizontalHeader();
    held_.clear();
    for (int column = 0; column < header->count(); ++column)
        held_.push_back({header->sectionSize(column), header->isSectionHidden(column), header->visualIndex(column)});
}

void DataGrid::PutLayoutBack() {
    QHeaderView* header = view_->horizontalHeader();
    // Only columns that are both held and present are restored; any extra columns on either side
    // are left as they are.
    const int columns = std::min(header->count(), static_cast<int>(held_.size()));
    std::vector<int> byPlace(columns);
    for (int column = 0; column < columns; ++column) {
        header->setSectionHidden(column, held_[column].hidden);
        // A held width of zero leaves the current width.
        if (held_[column].width > 0) header->resizeSection(column, held_[column].width);
        byPlace[column] = column;
    }
    // Example: held places 2, 0, 1 for columns 0, 1, 2 give the order 1, 2, 0. Moving column 1 to
    // place 0, then column 2 to place 1, then column 0 to place 2 never disturbs a column already
    // placed.
    std::sort(byPlace.begin(), byPlace.end(), [&](int a, int b) { return held_[a].place < held_[b].place; });
    for (int place = 0; place < columns; ++place) header->moveSection(header->visualIndex(byPlace[place]), place);
}

void DataGrid::FitToValues(int column, const QString& widest) { fit_->Fit(column, widest); }

int DataGrid::ColumnsWidth() {
    // From the parts' own sizes, not the viewport's: a grid not yet laid out has none.
    const QHeaderView* selectors = view_->verticalHeader();
    // Example: frames of 1 and 2, a scroll-bar hint of 17 and selectors 20 wide give 2 × 3 + 17 +
    // 20 = 43 pixels before the visible columns are added. The scroll bar counts whether it shows
    // or not.
    int width = 2 * (frameWidth() + view_->frameWidth()) + view_->verticalScrollBar()->sizeHint().width() +
                (selectors->isHidden() ? 0 : selectors->sizeHint().width());
    const QHeaderView* header = view_->horizontalHeader();
    for (int i = 0; i < header->count(); ++i)
        if (!header->isSectionHidden(i)) width += header->sectionSize(i);
    return width;
}

int DataGrid::LeastHeight() {
    // Room for the caption when it would show, the heading and one default-height row, inside both
    // frames.
    const int caption = caption_->isVisibleTo(this) ? caption_->sizeHint().height() : 0;
    return caption + view_->horizontalHeader()->sizeHint().height() + view_->verticalHeader()->defaultSectionSize() +
           2 * (frameWidth() + view_->frameWidth());
}

void DataGrid::ShowUserDates(int column, bool withTime) {
    auto date = [column, withTime](const Recordset& rows, long row) -> QVariant {
        const std::string stored = rows.At(row, column).ToStringOr("");
        auto when = DateTime::FromText(stored);
        // Text that does not read as a date shows as stored in a column with times, and blank in a
        // date-only column.
        if (!when) return withTime ? QVariant(QString::fromStdString(stored)) : QVariant();
        return QString::fromStdString(withTime ? when->ToGeneralText() : when->ToUserText());
    };
    model_->SetShown(column, Qt::DisplayRole, date);
    // The edit role gives the same form, so an editor opens on the text the keeper sees.
    model_->SetShown(column, Qt::EditRole, date);
    // Dates show in one form: the column holds the widest of them.
    const DateTime widest{2000, 12, 28, 20, 58, 58};
    FitToValues(column, QString::fromStdString(withTime ? widest.ToGeneralText() : widest.ToUserText()));
}

QVariant DataGrid::ShownValue(int column, const Value& value) const {
    // The first item whose value matches gives the text; with no match, the stored value shows
    // itself. This is reached only through the function SetValueItems installs, for a column the
    // vector already covers.
    for (const ValueItem& item : valueItems_[column])
        if (item.value == value) return item.text;
    return RecordsetModel::ToVariant(value);
}

void DataGrid::SetValueItems(int column, std::vector<ValueItem> items) {
    if (column < 0) return;
    // The vector grows to cover the column, and any columns in between get empty lists.
    if (static_cast<std::size_t>(column) >= valueItems_.size()) valueItems_.resize(column + 1);
    valueItems_[column] = std::move(items);
    RecordsetModel::Shown shown;
    // An empty list installs an empty function in place of the item lookup.
    if (!valueItems_[column].empty())
        shown = [this, column](const Recordset& rows, long row) { return ShownValue(column, rows.At(row, column)); };
    model_->SetShown(column, Qt::DisplayRole, std::move(shown));
}

const std::vector<DataGrid::ValueItem>& DataGrid::ValueItems(int column) const {
    static const std::vector<ValueItem> none;
    // A column without items, or one out of range, shares one empty list.
    return column >= 0 && static_cast<std::size_t>(column) < valueItems_.size() ? valueItems_[column] : none;
}

// ---- Selection -------------------------------------------------------------------------------

void DataGrid::EditAgain(const QString& text) {
    // By place: the cell's index does not outlive the model's news of the closing edit.
    const int row = view_->currentIndex().row(), column = view_->currentIndex().column();
    // The edit runs on a later event-loop pass, once the editor closing now is gone; a cell that
    // no longer exists by then is skipped.
    QTimer::singleShot(0, this, [this, row, column, text] {
        const QModelIndex cell = model_->index(row, column);
        if (!cell.isValid()) return;
        view_->setCurrentIndex(cell);
        view_->edit(cell);
        if (auto* line = qobject_cast<QLineEdit*>(view_->indexWidget(cell))) {
            line->setText(text);
            line->setFocus();
            line->selectAll();  // what the keeper types next replaces it
        }
    });
}

void DataGrid::SelAdd(Bookmark bookmark) {
    // A bookmark already selected is ignored. The set gives fast lookups, while selected_ keeps
    // the picking order.
    if (!selectedSet_.insert(bookmark).second) return;
    selected_.push_back(bookmark);
    SelectionShown();
}

void DataGrid::SelRemove(Bookmark bookmark) {
    if (!selectedSet_.erase(bookmark)) return;
    // The set has just confirmed the bookmark, so it is in the vector too.
    selected_.erase(std::find(selected_.begin(), selected_.end(), bookmark));
    SelectionShown();
}

void DataGrid::SelClear() {
    selected_.clear();
    selectedSet_.clear();
    SelectionShown();
}

void DataGrid::SetSelectionColours(const QColor& back, const QColor& fore) {
    selectedBack_ = back;
    selectedFore_ = fore;
    // The selectors paint selected rows themselves, so they are given the new background as well.
    ShowSelectionOnSelectors();
    SelectionShown();
}

void DataGrid::ShowSelectionOnSelectors() {
    selectors_->SetSelected([this](int row) { return IsSelected(Rows().BookmarkAt(row)); }, selectedBack_);
}

// A run of changes (selecting 50,000 rows one by one) asks for one repaint.
void DataGrid::SelectionShown() {
    // The flag is cleared inside the queued call, so changes made during or after the repaint ask
    // for another.
    if (repaintAsked_) return;
    repaintAsked_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            repaintAsked_ = false;
            view_->viewport()->update();
            view_->verticalHeader()->viewport()->update();
        },
        Qt::QueuedConnection);
}

void DataGrid::SelectorPressed(long row, Qt::KeyboardModifiers modifiers) {
    const Bookmark bookmark = Rows().BookmarkAt(row);
    // Shift with a valid anchor rebuilds the selection from the anchor to the row, inclusive, and
    // keeps the anchor. Example: anchor 5 and row 2 step by -1 and select 5, 4, 3, 2. Without a
    // valid anchor, Shift falls through to the tests below.
    if (modifiers & Qt::ShiftModifier && anchorRow_ >= 0 && anchorRow_ < Rows().Rows()) {
        SelClear();
        const long step = row >= anchorRow_ ? 1 : -1;
        for (long r = anchorRow_;; r += step) {
            SelAdd(Rows().BookmarkAt(r));
            if (r == row) break;
        }
    } else if (modifiers & Qt::ControlModifier) {
        // Control toggles the row and makes it the anchor; a plain press selects only that row.
        if (IsSelected(bookmark)) SelRemove(bookmark);
        else SelAdd(bookmark);
        anchorRow_ = row;
    } else {
        SelClear();
        SelAdd(bookmark);
        anchorRow_ = row;
    }
    // Every path ends with the pressed row as the current row.
    SetCurrentRow(row);
}

bool DataGrid::KeyPressed(const QKeyEvent& key) {
    if (WindowRules::IsMenuKey(key)) {
        const QRect cell = view_->visualRect(view_->currentIndex());
        // Shift is dropped from the modifiers unless the key is the Menu key itself. The menu is
        // placed at the centre of the current cell, or at the viewport's top-left when there is no
        // current cell.
        const Qt::KeyboardModifiers held =
            key.key() == Qt::Key_Menu ? key.modifiers() : key.modifiers() & ~Qt::ShiftModifier;
        emit MenuKey(held, view_->viewport()->mapToGlobal(cell.isValid() ? cell.center() : QPoint(0, 0)));
        return true;
    }
    if (key.key() != Qt::Key_Space) return false;
    // The keypad flag is ignored; Alt, or any mix of modifiers, leaves the space key to the view.
    const Qt::KeyboardModifiers keys = key.modifiers() & ~Qt::KeypadModifier;
    if (keys != Qt::NoModifier && keys != Qt::ShiftModifier && keys != Qt::ControlModifier) return false;
    // Space with no current row is still consumed, and does nothing.
    if (CurrentRow() < 0) return true;
    // Shift+Space acts like a plain press and replaces the selection; only Control+Space toggles.
    SelectorPressed(CurrentRow(), keys == Qt::ControlModifier ? Qt::ControlModifier : Qt::NoModifier);
    emit SelectedByKeys();
    return true;
}

void DataGrid::MovedByKeys(const QKeyEvent& key, long from) {
    static const int moves[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End};
    const long to = CurrentRow();
    // The selection is extended only when Shift is held, the key is one of the listed movement
    // keys, and the row actually changed.
    if (!(key.modifiers() & Qt::ShiftModifier) || to < 0 || to == from ||
        std::find(std::begin(moves), std::end(moves), key.key()) == std::end(moves))
        return;
    // With no valid anchor, the row left behind becomes the anchor: from row 3, Shift+Down to row
    // 4 selects rows 3 and 4. With no previous current row, the new row anchors itself.
    if (anchorRow_ < 0 || anchorRow_ >= Rows().Rows()) anchorRow_ = from >= 0 ? from : to;
    SelectorPressed(to, Qt::ShiftModifier);
    emit SelectedByKeys();
}

long DataGrid::CurrentRow() const {
    const QModelIndex current = view_->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void DataGrid::SetCurrentRow(long row) {
    if (row < 0 || row >= model_->rowCount()) return;
    int column =
        view_->currentIndex().isValid() ? view_->currentIndex().column() : view_->horizontalHeader()->logicalIndexAt(0);
    if (column < 0) column = 0;
    view_->setCurrentIndex(model_->index(static_cast<int>(row), column));
}

void DataGrid::PostMsg(int message) {
    // Queued, so PostEvent is emitted only after the current event handling has returned.
    QMetaObject::invokeMethod(
        this, [this, message] { emit PostEvent(message); }, Qt::QueuedConnection);
}

QTableView& DataGrid::View() { return *view_; }

// ---- Output: the grid on paper and as an HTML file ----------------------------------------------

namespace {

// The logical columns that show, left to right.
std::vector<int> ShownColumns(const QHeaderView& header) {
    std::vector<int> columns;
    for (int place = 0; place < header.count(); ++place) {
        // Visual order, so moved columns come out as the keeper placed them.
        const int column = header.logicalIndex(place);
        if (!header.isSectionHidden(column)) columns.push_back(column);
    }
    return columns;
}

QString Cell(const char* tag, const QString& text, int width = 0) {
    // The width attribute is written only for a positive width, and the text is HTML-escaped.
    const QString open = width > 0 ? QStringLiteral("<%1 width=\"%2\">").arg(QLatin1String(tag)).arg(width)
                                   : QStringLiteral("<%1>").arg(QLatin1String(tag));
    return open + text.toHtmlEscaped() + QStringLiteral("</%1>").arg(QLatin1String(tag));
}

}  // namespace

std::vector<int> DataGrid::OutputRows(bool selectedRows) const {
    std::vector<int> rows;
    // Rows come in recordset order, not in the order they were selected.
    for (long row = 0; row < Rows().Rows(); ++row)
        if (!selectedRows || IsSelected(Rows().BookmarkAt(row))) rows.push_back(static_cast<int>(row));
    return rows;
}

void DataGrid::ExportHtml(const std::string& path, bool selectedRows, const Progress& progress) const {
    model_->FetchAll();  // in the file, every row of a list read in pages
    const QHeaderView& header = *view_->horizontalHeader();
    const std::vector<int> columns = ShownColumns(header);
    const std::vector<int> rows = OutputRows(selectedRows);
    TextFile::Replacement file(path);
    QString html = QStringLiteral(
        "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title></title>\n</head>\n<body>\n"
        "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">\n<thead>\n<tr>");
    for (int column : columns)
        html += Cell("th", model_->headerData(column, Qt::Horizontal).toString(), header.sectionSize(column));
    html += QStringLiteral("</tr>\n</thead>\n<tbody>\n");
    const long total = static_cast<long>(rows.size());
    for (long done = 0; done < total; ++done) {
        // Progress is reported before each row: three rows give 0/3, 1/3 and 2/3. Then 3/3 comes
        // from Commit's callback and again after it.
        if (progress) progress(done, total);
        html += QStringLiteral("<tr>");
        for (int column : columns) html += Cell("td", model_->data(model_->index(rows[done], column)).toString());
        html += QStringLiteral("</tr>\n");
        // Each row is written as soon as it is built and the buffer is cleared, so only one row's
        // HTML is held at a time. The heading goes out with the first row, or with the closing
        // tags when no row is output.
        file.Write(html.toStdString());
        html.clear();
    }
    html += QStringLiteral("</tbody>\n</table>\n</body>\n</html>\n");
    file.Write(html.toStdString());
    file.Commit([&] {
        if (progress) progress(total, total);
    });
    if (progress) progress(total, total);
}

void DataGrid::PrintPreview(const QString& header, bool landscape, bool selectedRows, const Progress& measuring,
                            const Progress& printing) const {
    model_->FetchAll();  // on paper, every row of a list read in pages
    const QHeaderView& heading = *view_->horizontalHeader();
    std::vector<GridPages::Column> columns;
    for (int column : ShownColumns(heading))
        columns.push_back({column, heading.sectionSize(column), model_->headerData(column, Qt::Horizontal).toString()});
    GridPages pages(*model_, std::move(columns), OutputRows(selectedRows), font(), logicalDpiY(), header);
    pages.printing = printing;
    // The rows are measured before the preview opens, reporting through measuring; the printing
    // progress is kept on the pages for when they print.
    pages.Measure(measuring);
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setDocName(header);
    Prompts::PrintPreview(printer, pages, header.toStdString());
}
