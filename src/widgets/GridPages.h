#pragma once
#include <QFont>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/Prompts.h"
#include "widgets/TextWidths.h"

class QAbstractItemModel;

// A grid's table on paper: the title in bold at the top of every page, then the table of the
// columns given, in their order and at their widths, with their captions as a header row again on
// every page, and the rows given, each cell as the model shows it. The table is laid out as a
// rich-text document lays out an HTML table of the same cells (a border of 1, no spacing, a
// padding of 3) on pages of the same size: a text too wide for its column wraps between words,
// or anywhere in a word longer than the column, and its row grows to hold it; a row whose first
// line does not fit on a page begins the next, and the lines of a taller row that do not fit go
// on at the top of the next. A table wider than the page is cut at its edge. The units are the
// screen's pixels, as the grid shows its columns, scaled to the printer's.
//
// Measuring reads every row once and keeps its number of lines; a page is then drawn from its
// own rows alone, so that neither the preview nor a print of 200,000 rows holds more than a page.
class GridPages : public Prompts::PrintPages {
public:
    struct Column {
        int column;  // the model's
        int width;   // in the screen's pixels, the padding within it
        QString caption;
    };
    // `dpi` is the screen's, the unit of the widths and of the font's pixels.
    GridPages(const QAbstractItemModel& model, std::vector<Column> columns, std::vector<int> rows, const QFont& font,
              int dpi, const QString& title);

    // Told as work goes: `done` of `total` rows measured, or pages printed; the last time, done is total.
    using Progress = std::function<void(long done, long total)>;
    // Reads every row once for the lines it takes (one, unless a text wraps).
    void Measure(const Progress& progress = {});
    Progress printing;

    int LayOut(const QPrinter& printer) override;
    void Draw(QPainter& painter, int page) override;
    void Print(QPrinter& printer) override;

private:
    const QAbstractItemModel& model_;
    std::vector<Column> columns_;
    std::vector<int> rows_;
    QFont titleFont_;
    TextWidths widths_, headerWidths_;  // of the cells' text and of the captions
    int dpi_;
    QString title_;
    qreal lineHeight_ = 0, headerLineHeight_ = 0, titleHeight_ = 0;
    // The lines of each row, and of the header row.
    std::vector<std::uint16_t> lines_;
    int headerLines_ = 1;
    bool measured_ = false;
    // Of the last layout: the scale from the screen's pixels to the printer's, the page's width
    // and height under the title, and each row's top (inside its border) and bottom (outside it),
    // the pages one under another.
    qreal scale_ = 1, width_ = 0, height_ = 0;
    std::vector<qreal> tops_, ends_;
    int pages_ = 1;

    QString Text(std::size_t row, const Column& column) const;
    qreal ContentWidth(const Column& column) const;
    // The lines a text takes in a column (1 when it fits).
    int Lines(const QString& text, const Column& column, const TextWidths& widths) const;
    qreal HeaderHeight() const;
    qreal FirstRowTop(int page) const;
    // The top of a line that is to go at `top`: there, or at the top of the next page's rows when
    // it would run past the foot of its page.
    qreal LineTop(qreal top) const;
    int PageOf(qreal y) const;
    // The tops of the lines of row `row` (the pages one under another).
    std::vector<qreal> LineTops(std::size_t row) const;
    void DrawRules(QPainter& painter, qreal pageTop, std::size_t first, std::size_t end) const;
    void DrawCell(QPainter& painter, qreal left, const std::vector<qreal>& tops, qreal pageTop, const Column& column,
                  const QString& text, bool header) const;
};
