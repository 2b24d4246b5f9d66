/*
 * Widens a table view's columns to fit their texts. Each Fit call records a column, with a fixed
 * widest text or none, and measures it at once over the model's rows. After that, the model's
 * reset and row-insertion signals measure every recorded column again over the rows concerned.
 * Widths come from a text-width table kept for the view's current font, and the work takes an
 * event-loop turn every 4096 texts.
 */
#include "widgets/ColumnFit.h"

#include <QHeaderView>
#include <QStyle>
#include <QTableView>

#include <algorithm>
#include <cmath>

#include "platform/RecordsetModel.h"
#include "widgets/BusyWindow.h"

ColumnFit::ColumnFit(QTableView& view) : QObject(&view), view_(view) {
    QAbstractItemModel* model = view.model();
    // An empty model gives the range 0 to -1, over which the row loop below runs no times, so only
    // a fixed widest text is measured.
    connect(model, &QAbstractItemModel::modelReset, this, [this, model] { FitRows(0, model->rowCount() - 1); });
    connect(model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { FitRows(first, last); });
}

void ColumnFit::Fit(int column, const QString& widest) {
    if (column < 0) return;
    auto fitted =
        std::find_if(columns_.begin(), columns_.end(), [column](const Column& c) { return c.column == column; });
    // A column fitted again keeps its one entry and takes the new widest text.
    if (fitted == columns_.end()) fitted = columns_.insert(columns_.end(), {column, widest});
    fitted->widest = widest;
    FitRows(0, view_.model()->rowCount() - 1, column);
}

// A grid's model gives its texts as they stand where it can, which makes fitting a column of
// 200,000 rows a matter of milliseconds. A busy window draws itself meanwhile.
void ColumnFit::FitRows(int first, int last, int only) {
    const QAbstractItemModel* model = view_.model();
    const auto* records = qobject_cast<const RecordsetModel*>(model);
    QHeaderView* header = view_.horizontalHeader();
    // The item's margins either side of its text, and the grid line.
    const int margins = 2 * (view_.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view_) + 1) + 1;
    for (const Column& fitted : columns_) {
        if (fitted.column >= model->columnCount() || (only >= 0 && fitted.column != only)) continue;
        int widest = fitted.widest.isEmpty() ? 0 : TextWidth(fitted.widest);
        bool each = fitted.widest.isEmpty();
        long measured = 0;
        if (each && records)
            each = !records->ForEachText(fitted.column, first, last, [&](std::string_view text) {
                if (++measured % 4096 == 0) BusyWindow::Turn();
                widest = std::max(widest, TextWidth(text));
            });
        for (int row = first; each && row <= last; ++row) {
            if (++measured % 4096 == 0) BusyWindow::Turn();
            widest = std::max(widest, TextWidth(model->index(row, fitted.column).data().toString()));
        }
        // Never narrower than the column's present width or its header's hint, so a later,
        // narrower batch of rows cannot shrink it.
        const int width =
            std::max({header->sectionSize(fitted.column), header->sectionSizeHint(fitted.column), widest + margins});
        if (width != header->sectionSize(fitted.column)) header->resizeSection(fitted.column, width);
    }
}

const TextWidths& ColumnFit::Widths() {
    if (!widths_ || widths_->Font() != view_.font()) widths_.emplace(view_.font());
    return *widths_;
}

// Rounds up, so a text 80.2 pixels wide counts as 81 and is not clipped.
int ColumnFit::TextWidth(const QString& text) { return static_cast<int>(std::ceil(Widths().Of(text))); }

int ColumnFit::TextWidth(std::string_view utf8) { return static_cast<int>(std::ceil(Widths().Of(utf8))); }
