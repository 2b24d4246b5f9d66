#include "widgets/GridPages.h"

#include <QAbstractItemModel>
#include <QFontInfo>
#include <QPainter>
#include <QPrinter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

// The table's measures in the screen's pixels, those of an HTML table with a border of 1, no
// spacing and a padding of 3 laid out as a rich-text document lays it out: the document's
// margin, the table's border round it, each cell's own border and its padding. A column's width
// holds its padding; its cell's border lies outside it.
constexpr qreal kMargin = 4, kTableBorder = 1, kCellBorder = 1, kPadding = 3;
// The table's border stands out, its cells' borders are sunk in: lit above and left, dark below
// and right, and the other way round.
const QColor kLight(192, 192, 192), kDark(128, 128, 128);

// A text laid out in lines of a column's width, as a rich-text table cell wraps it: between
// words, or anywhere in a word longer than the line. Without a device, in the screen's measures.
void Wrap(QTextLayout& layout, qreal width, Qt::Alignment alignment) {
    QTextOption option(alignment);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
}

// The height of a line of text in the font, as a table cell gives it.
qreal LineHeight(const QFont& font) {
    QTextLayout layout(QStringLiteral("X"), font);
    Wrap(layout, 1e6, Qt::AlignLeft);
    return layout.lineAt(0).height();
}

// A line one pixel wide along the top, left, bottom or right edge of `box`.
QRectF TopEdge(const QRectF& box) { return QRectF(box.left(), box.top(), box.width(), kCellBorder); }
QRectF LeftEdge(const QRectF& box) { return QRectF(box.left(), box.top(), kCellBorder, box.height()); }
QRectF BottomEdge(const QRectF& box) { return TopEdge(box).translated(0, box.height() - kCellBorder); }
QRectF RightEdge(const QRectF& box) { return LeftEdge(box).translated(box.width() - kCellBorder, 0); }

bool Blank(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f'; }

// Whitespace as a rich-text table shows it: each run of blanks, tabs and line ends as one blank,
// none at either end.
QString Collapsed(const QString& text) {
    bool plain = text.isEmpty() || (text.front() != u' ' && text.back() != u' ');
    for (qsizetype i = 0; plain && i < text.size(); ++i)
        plain = !Blank(text[i]) || (text[i] == u' ' && i + 1 < text.size() && text[i + 1] != u' ');
    if (plain) return text;
    QString collapsed;
    for (QChar c : text)
        if (!Blank(c)) collapsed += c;
        else if (!collapsed.isEmpty() && !collapsed.endsWith(u' ')) collapsed += u' ';
    if (collapsed.endsWith(u' ')) collapsed.chop(1);
    return collapsed;
}

// The font that draws `font`'s text at its size in the screen's pixels on any device, the
// painter's scale making up the rest.
QFont OnDevice(const QFont& font, int dpi, const QPainter& painter) {
    QFont onDevice = font;
    if (font.pointSizeF() > 0) onDevice.setPointSizeF(font.pointSizeF() * dpi / painter.device()->logicalDpiY());
    return onDevice;
}

}  // namespace

GridPages::GridPages(const QAbstractItemModel& model, std::vector<Column> columns, std::vector<int> rows,
                     const QFont& font, int dpi, const QString& title)
    : model_(model),
      columns_(std::move(columns)),
      rows_(std::move(rows)),
      titleFont_(font),
      widths_(font),
      headerWidths_([&] {
          QFont bold = font;
          bold.setBold(true);
          return bold;
      }()),
      dpi_(dpi),
      title_(title) {
    // The title a little larger than the table's text, in the screen's pixels as the table.
    titleFont_.setBold(true);
    titleFont_.setPixelSize(QFontInfo(font).pixelSize() + 2);
    titleHeight_ = QFontMetricsF(titleFont_).height() * 2;
    lineHeight_ = LineHeight(widths_.Font());
    headerLineHeight_ = LineHeight(headerWidths_.Font());
    for (Column& column : columns_) column.caption = Collapsed(column.caption);
}

QString GridPages::Text(std::size_t row, const Column& column) const {
    return Collapsed(model_.data(model_.index(rows_[row], column.column)).toString());
}

qreal GridPages::ContentWidth(const Column& column) const { return std::max(0.0, column.width - 2 * kPadding); }

int GridPages::Lines(const QString& text, const Column& column, const TextWidths& widths) const {
    const qreal width = ContentWidth(column);
    if (widths.Of(text) <= width) return 1;
    QTextLayout layout(text, widths.Font());
    Wrap(layout, width, Qt::AlignLeft);
    return std::max(1, layout.lineCount());
}

// A row is as many lines high as its tallest cell.
void GridPages::Measure(const Progress& progress) {
    headerLines_ = 1;
    for (const Column& column : columns_)
        headerLines_ = std::max(headerLines_, Lines(column.caption, column, headerWidths_));
    lines_.assign(rows_.size(), 1);
    const long total = static_cast<long>(rows_.size());
    for (std::size_t row = 0; row < rows_.size(); ++row) {
        int lines = 1;
        for (const Column& column : columns_) lines = std::max(lines, Lines(Text(row, column), column, widths_));
        lines_[row] = static_cast<std::uint16_t>(std::min(lines, 0xffff));
        if (progress && row % 256 == 0) progress(static_cast<long>(row), total);
    }
    measured_ = true;
    if (progress) progress(total, total);
}

qreal GridPages::HeaderHeight() const { return headerLines_ * headerLineHeight_ + 2 * (kPadding + kCellBorder); }

qreal GridPages::FirstRowTop(int page) const {
    return page * height_ + kMargin + kTableBorder + HeaderHeight() + kCellBorder;
}

int GridPages::PageOf(qreal y) const { return static_cast<int>(std::floor(y / height_)); }

qreal GridPages::LineTop(qreal top) const {
    const int page = PageOf(top);
    const qreal foot = (page + 1) * height_ - (kMargin + kTableBorder + kCellBorder + kPadding);
    return top + lineHeight_ > foot ? FirstRowTop(page + 1) + kPadding : top;
}

std::vector<qreal> GridPages::LineTops(std::size_t row) const {
    std::vector<qreal> tops;
    qreal y = tops_[row] + kPadding;
    for (int line = 0; line < lines_[row]; ++line) {
        tops.push_back(y = LineTop(y));
        y += lineHeight_;
    }
    return tops;
}

// The pages lie one under another, each as high as the page under the title (in the 64ths of a
// pixel a rich-text document counts in). A row begins on the next page when its top falls within
// the page's table border and margin, or its first line does not fit; its height is its lines',
// across the page's foot when they go on to the next page, to the nearest pixel.
int GridPages::LayOut(const QPrinter& printer) {
    if (!measured_) Measure();
    scale_ = printer.resolution() / static_cast<qreal>(dpi_);
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    width_ = page.width() / scale_;
    height_ = std::floor(std::max(1.0, page.height() / scale_ - titleHeight_) * 64) / 64;
    tops_.assign(rows_.size(), 0);
    ends_.assign(rows_.size(), 0);
    qreal top = FirstRowTop(0), lastLine = top;
    for (std::size_t row = 0; row < rows_.size(); ++row) {
        if (top > (PageOf(top) + 1) * height_ - (kMargin + kTableBorder + kCellBorder))
            top = FirstRowTop(PageOf(top) + 1);
        if (LineTop(top + kPadding) != top + kPadding) top = FirstRowTop(PageOf(top) + 1);
        tops_[row] = top;
        const std::vector<qreal> lines = LineTops(row);
        lastLine = lines.back();
        ends_[row] = top + kPadding + std::round(lastLine + lineHeight_ - (top + kPadding)) + kPadding + kCellBorder;
        top = ends_[row] + kCellBorder;
    }
    pages_ = PageOf(lastLine) + 1;
    return pages_;
}

// The rules are drawn a page at a time, each along the whole table, the cells' sunk edges over
// the table's, and the rows' edges over the columns'.
void GridPages::Draw(QPainter& painter, int page) {
    if (page < 0 || page >= pages_) return;
    const qreal pageTop = page * height_, pageEnd = pageTop + height_;
    // The rows with a line on this page: from the first that ends below its top.
    const auto first = static_cast<std::size_t>(std::upper_bound(ends_.begin(), ends_.end(), pageTop) - ends_.begin());
    std::size_t end = first;
    while (end < rows_.size() && tops_[end] < pageEnd) ++end;
    painter.save();
    painter.scale(scale_, scale_);
    painter.setPen(Qt::black);
    painter.setFont(OnDevice(titleFont_, dpi_, painter));
    painter.drawText(QRectF(0, 0, width_, titleHeight_), Qt::AlignHCenter | Qt::AlignTop, title_);
    painter.translate(0, titleHeight_);
    painter.setClipRect(QRectF(0, 0, width_, height_), Qt::IntersectClip);
    DrawRules(painter, pageTop, first, end);
    qreal left = kMargin + kTableBorder;
    std::vector<qreal> headerTops;
    for (int line = 0; line < headerLines_; ++line)
        headerTops.push_back(pageTop + kMargin + kTableBorder + kCellBorder + kPadding + line * headerLineHeight_);
    painter.setFont(OnDevice(headerWidths_.Font(), dpi_, painter));
    for (const Column& column : columns_) {
        DrawCell(painter, left, headerTops, pageTop, column, column.caption, true);
        left += column.width + 2 * kCellBorder;
    }
    painter.setFont(OnDevice(widths_.Font(), dpi_, painter));
    for (std::size_t row = first; row < end; ++row) {
        const std::vector<qreal> tops = LineTops(row);
        left = kMargin + kTableBorder;
        for (const Column& column : columns_) {
            DrawCell(painter, left, tops, pageTop, column, Text(row, column), false);
            left += column.width + 2 * kCellBorder;
        }
    }
    painter.restore();
}

// A row that goes on from the page before begins under the header; one that goes on to the next
// page ends at the foot of the table.
void GridPages::DrawRules(QPainter& painter, qreal pageTop, std::size_t first, std::size_t end) const {
    std::vector<qreal> lefts{kMargin + kTableBorder};
    for (const Column& column : columns_) lefts.push_back(lefts.back() + column.width + 2 * kCellBorder);
    const qreal headerTop = kMargin + kTableBorder, headerBottom = headerTop + HeaderHeight(),
                foot = height_ - kMargin - kTableBorder;
    std::vector<std::pair<qreal, qreal>> boxes{{headerTop, headerBottom}};
    for (std::size_t row = first; row < end; ++row)
        boxes.emplace_back(std::max(tops_[row] - kCellBorder - pageTop, headerBottom),
                           std::min(ends_[row] - pageTop, foot));
    const qreal bottom = boxes.back().second;
    const QRectF table(kMargin, kMargin, lefts.back() + kTableBorder - kMargin, bottom + kTableBorder - kMargin);
    painter.fillRect(TopEdge(table), kLight);
    painter.fillRect(LeftEdge(table), kLight);
    painter.fillRect(BottomEdge(table), kDark);
    painter.fillRect(RightEdge(table), kDark);
    for (std::size_t column = 0; column + 1 < lefts.size(); ++column) {
        const QRectF cells(lefts[column], headerTop, lefts[column + 1] - lefts[column], bottom - headerTop);
        painter.fillRect(LeftEdge(cells), kDark);
        painter.fillRect(RightEdge(cells), kLight);
    }
    for (const auto& [top, bottomOfBox] : boxes) {
        const QRectF cells(lefts.front(), top, lefts.back() - lefts.front(), bottomOfBox - top);
        painter.fillRect(TopEdge(cells), kDark);
        painter.fillRect(BottomEdge(cells), kLight);
    }
}

// The lines of a cell's text that fall on the page, at the tops its row gives them: captions
// centred, values to the left.
void GridPages::DrawCell(QPainter& painter, qreal left, const std::vector<qreal>& tops, qreal pageTop,
                         const Column& column, const QString& text, bool header) const {
    if (text.isEmpty()) return;
    const TextWidths& widths = header ? headerWidths_ : widths_;
    const qreal x = left + kCellBorder + kPadding, width = ContentWidth(column);
    auto draw = [&](qreal indent, qreal top, const QString& line) {
        if (top >= pageTop && top < pageTop + height_)
            painter.drawText(QPointF(x + indent, top - pageTop + widths.Metrics().ascent()), line);
    };
    if (widths.Of(text) <= width) {
        draw(header ? (width - widths.Metrics().horizontalAdvance(text)) / 2 : 0, tops.front(), text);
        return;
    }
    QTextLayout layout(text, widths.Font());
    Wrap(layout, width, header ? Qt::AlignHCenter : Qt::AlignLeft);
    for (int line = 0; line < layout.lineCount() && line < static_cast<int>(tops.size()); ++line) {
        const QTextLine shown = layout.lineAt(line);
        draw(shown.x(), tops[static_cast<std::size_t>(line)], text.mid(shown.textStart(), shown.textLength()));
    }
}

void GridPages::Print(QPrinter& printer) {
    const int pages = LayOut(printer);
    QPainter painter(&printer);
    if (!painter.isActive()) return;
    for (int page = 0; page < pages; ++page) {
        if (printing) printing(page, pages);
        if (page > 0) printer.newPage();
        Draw(painter, page);
    }
    if (printing) printing(pages, pages);
}
