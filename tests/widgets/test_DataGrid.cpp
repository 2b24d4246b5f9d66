/*
 * Tests DataGrid against a table in a scratch database: each test gets its own folder, five
 * Animals rows and a shown 400 by 300 grid bound to them, then drives the grid through QTest mouse
 * clicks and key presses. Selections are read back from SelBookmarks, and for this query the
 * bookmarks equal the zero-based row numbers, as the expected vectors show. The last test replaces
 * the print preview prompt with a hook that records the pages the grid draws. It then compares
 * them, text by text, with the same table exported as HTML and paginated by QTextDocument.
 */
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QHeaderView>
#include <QPainter>
#include <QPrinter>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTextDocument>

#include <algorithm>
#include <filesystem>

#include "fixtures/PageRecorder.h"
#include "fixtures/ScratchHome.h"
#include "platform/Connection.h"
#include "platform/FileSystem.h"
#include "platform/Prompts.h"
#include "widgets/DataGrid.h"

namespace {

class DataGridTest : public ::testing::Test {
protected:
    // Each test gets a new folder, and TearDown removes it together with the database file inside
    // it.
    std::string folder = FileSystem::MakeTempFolder();
    Connection db;
    // Owned by the fixture: created in SetUp and deleted in TearDown while the connection is still
    // open.
    DataGrid* grid = nullptr;

    void SetUp() override {
        EnsureTestApplication();
        db.Open(folder + "/test.db", true);
        db.Execute("CREATE TABLE Animals (AnimalID INTEGER PRIMARY KEY, TagNumber TEXT, GenderID INTEGER)");
        // Row 2 (AnimalID 3) has a NULL GenderID; the value-item test expects that cell to show as
        // empty.
        db.Execute("INSERT INTO Animals VALUES (1, 'A', 1), (2, 'B', 2), (3, 'C', NULL), (4, 'D', 1), (5, 'E', 2)");
        grid = new DataGrid;
        grid->resize(400, 300);
        grid->show();
        Bind();
    }
    void TearDown() override {
        delete grid;
        db.Close();
        std::filesystem::remove_all(folder);
    }
    // Every call hands the grid a new recordset with new bookmarks, which is why rebinding empties
    // the selection.
    void Bind() { grid->SetRecordset(db.Query("SELECT * FROM Animals ORDER BY AnimalID")); }
    // Clicks the record selector of a row.
    void ClickSelector(int row, Qt::KeyboardModifiers keys = {}) {
        QHeaderView* selectors = grid->View().verticalHeader();
        // Aims at the middle of the row's section, in the coordinates of the vertical header's
        // viewport.
        const QPoint at(selectors->width() / 2,
                        selectors->sectionViewportPosition(row) + selectors->sectionSize(row) / 2);
        QTest::mouseClick(selectors->viewport(), Qt::LeftButton, keys, at);
    }
    // Keeps the order SelBookmarks gives, which the tests expect to be the order in which rows
    // were picked.
    std::vector<long> Selected() { return {grid->SelBookmarks().begin(), grid->SelBookmarks().end()}; }
};

}  // namespace

TEST_F(DataGridTest, RecordSelectorsSelectRowsInTheOrderPicked) {
    QSignalSpy mouseUps(grid, &DataGrid::MouseUp);
    ClickSelector(3);
    EXPECT_EQ(Selected(), std::vector<long>{3});
    ClickSelector(1, Qt::ControlModifier);
    ClickSelector(4, Qt::ControlModifier);
    EXPECT_EQ(Selected(), (std::vector<long>{3, 1, 4}));
    // Ctrl on a row that is already selected takes it out and leaves the order of the others
    // unchanged.
    ClickSelector(3, Qt::ControlModifier);
    EXPECT_EQ(Selected(), (std::vector<long>{1, 4}));
    ClickSelector(1);
    ClickSelector(3, Qt::ShiftModifier);
    EXPECT_EQ(Selected(), (std::vector<long>{1, 2, 3}));
    // The anchor stays at row 1, the last click without Shift, so the range lists 1 then 0 rather
    // than running from 3.
    ClickSelector(0, Qt::ShiftModifier);
    EXPECT_EQ(Selected(), (std::vector<long>{1, 0})) << "a range runs from the last row clicked";
    EXPECT_EQ(grid->CurrentRow(), 0);
    // Seven, one for each ClickSelector call; the cell click further down happens after this count
    // is checked.
    EXPECT_EQ(mouseUps.count(), 7);

    grid->SetSelectionColours(QColor(175, 255, 175), Qt::black);
    EXPECT_EQ(grid->Model().index(1, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(175, 255, 175));
    // Row 1 is selected and gets the colour; row 2 is not selected, so it has no background value
    // at all.
    EXPECT_FALSE(grid->Model().index(2, 1).data(Qt::BackgroundRole).isValid());

    // A click in a cell moves the current cell and leaves the selection.
    const QTableView& view = grid->View();
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(grid->Model().index(4, 1)).center());
    EXPECT_EQ(Selected(), (std::vector<long>{1, 0}));
    EXPECT_EQ(grid->CurrentRow(), 4);

    QSignalSpy posted(grid, &DataGrid::PostEvent);
    grid->PostMsg(1);
    EXPECT_EQ(posted.count(), 0) << "posted messages come from the event loop";
    QCoreApplication::processEvents();
    ASSERT_EQ(posted.count(), 1);
    EXPECT_EQ(posted[0][0].toInt(), 1);

    Bind();
    EXPECT_EQ(grid->SelCount(), 0) << "a new recordset has new bookmarks";
}

TEST_F(DataGridTest, HeldLayoutUnboundColumnsAndValueItemsSurviveANewRecordset) {
    RecordsetModel& model = grid->Model();
    // Animals has three columns, so the single unbound column becomes column 3.
    model.SetUnboundColumns(1);
    // Fills the unbound column from the tag in column 1, so row 5 (tag F) shows F!.
    model.SetShown(3, Qt::DisplayRole, [](const Recordset& rows, long row) {
        return QVariant(QString::fromStdString(rows.At(row, 1).ToString() + "!"));
    });
    model.setHeaderData(3, Qt::Horizontal, "Shout");
    grid->SetValueItems(2, {{Value(1), "Ewe"}, {Value(2), "Ram"}});
    QHeaderView* header = grid->View().horizontalHeader();
    header->setSectionHidden(0, true);
    header->resizeSection(1, 77);
    // Moves logical column 3 to visual position 1, which the test checks again after the rebind.
    grid->MoveColumn(3, 1);
    // Without this hold, the hidden column, the width of 77, the order and the header text would
    // not be expected to survive the Bind below.
    grid->HoldLayout();

    // GenderID 9 matches neither value item, so the expected cell shows the raw number.
    db.Execute("INSERT INTO Animals VALUES (6, 'F', 9)");
    Bind();
    EXPECT_EQ(model.columnCount(), 4);
    EXPECT_TRUE(header->isSectionHidden(0));
    EXPECT_EQ(header->sectionSize(1), 77);
    EXPECT_EQ(header->visualIndex(3), 1);
    EXPECT_EQ(model.headerData(3, Qt::Horizontal).toString(), "Shout");
    EXPECT_EQ(model.index(5, 3).data().toString(), "F!");
    EXPECT_EQ(model.index(1, 2).data().toString(), "Ram");
    EXPECT_EQ(model.index(5, 2).data().toString(), "9") << "a value no item names shows itself";
    EXPECT_EQ(model.index(2, 2).data().toString(), "");
    // The unbound column is read-only: it is not flagged editable and setData on it fails.
    EXPECT_FALSE(model.flags(model.index(0, 3)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.setData(model.index(0, 3), "x"));
}

TEST_F(DataGridTest, KeysSelectAsTheRecordSelectorsDo) {
    QSignalSpy byKeys(grid, &DataGrid::SelectedByKeys);
    QTableView& view = grid->View();
    grid->SetCurrentRow(1);
    // Space, Shift+Down twice and back up, then Ctrl moving alone and Ctrl+Space adding row 4
    // and taking row 1 out.
    const std::pair<Qt::Key, Qt::KeyboardModifier> keys[] = {
        {Qt::Key_Space, Qt::NoModifier},      {Qt::Key_Down, Qt::ShiftModifier},   {Qt::Key_Down, Qt::ShiftModifier},
        {Qt::Key_Up, Qt::ShiftModifier},      {Qt::Key_Down, Qt::ControlModifier}, {Qt::Key_Down, Qt::ControlModifier},
        {Qt::Key_Space, Qt::ControlModifier}, {Qt::Key_Up, Qt::ControlModifier},   {Qt::Key_Up, Qt::ControlModifier},
        {Qt::Key_Up, Qt::ControlModifier},    {Qt::Key_Space, Qt::ControlModifier}};
    for (const auto& [key, modifier] : keys) QTest::keyClick(&view, key, modifier);
    // Trace: Space selects {1}; Shift+Down twice gives {1,2,3}; Shift+Up gives {1,2}; the
    // Ctrl+Downs move to row 3 and Ctrl+Space adds it, giving bookmark 4 after 2; the Ctrl+Ups
    // return to row 0, where Ctrl+Space removes it, leaving {2,4}.
    EXPECT_EQ(Selected(), (std::vector<long>{2, 4}));
    // Shift+Space replaces the whole selection with a range to the current row, and here that
    // range holds one row.
    QTest::keyClick(&view, Qt::Key_Space, Qt::ShiftModifier);
    EXPECT_EQ(Selected(), std::vector<long>{1});
    // Seven is the number of selecting keys: Space, three Shift arrows, two Ctrl+Space and the
    // final Shift+Space.
    EXPECT_EQ(byKeys.count(), 7);
    EXPECT_FALSE(view.indexWidget(view.currentIndex())) << "Space starts no edit";
}

namespace {

using Page = std::vector<PageRecorder::Text>;

// The grid's table as it was printed before its pages were drawn a page at a time: its HTML file
// laid out as a rich-text document a page long, each page drawn through the whole document
// clipped to the page, the title in bold above. The texts that fall on each page.
std::vector<Page> DocumentPages(const DataGrid& grid, const std::string& html, const QPrinter& printer,
                                const QString& title) {
    QTextDocument table;
    table.setDefaultFont(grid.font());
    table.setHtml(QString::fromStdString(html));
    // Converts grid pixels to printer pixels; for example, 600 dpi over 96 gives 6.25.
    const double scale = printer.resolution() / static_cast<double>(grid.logicalDpiY());
    const QRectF area = printer.pageRect(QPrinter::DevicePixel);
    const QSizeF size(area.width() / scale, area.height() / scale);
    QFont bold = grid.font();
    bold.setBold(true);
    bold.setPixelSize(QFontInfo(grid.font()).pixelSize() + 2);
    const double titleHeight = QFontMetricsF(bold).height() * 2;
    // The title takes two bold lines at the top of each page, and the table gets the rest, never
    // less than one pixel.
    const QSizeF body(size.width(), std::max(1.0, size.height() - titleHeight));
    table.setPageSize(body);
    std::vector<Page> pages;
    for (int number = 0; number < table.pageCount(); ++number) {
        PageRecorder page(area.size().toSize(), printer.resolution());
        QPainter painter(&page);
        painter.scale(scale, scale);
        painter.setFont(bold);
        painter.drawText(QRectF(0, 0, size.width(), titleHeight), Qt::AlignHCenter | Qt::AlignTop, title);
        // Shifts the document up so that page number n's slice starts just under the title; for n
        // = 1, the document's y of body.height lands at titleHeight.
        painter.translate(0, titleHeight - number * body.height());
        QAbstractTextDocumentLayout::PaintContext context;
        // Only the slice of the document for this page is drawn, and the same rectangle clips the
        // painter.
        context.clip = QRectF(0, number * body.height(), body.width(), body.height());
        painter.setClipRect(context.clip);
        table.documentLayout()->draw(&painter, context);
        painter.end();
        // What the clip hid is no part of the page: all but the title, outside the page under it.
        std::erase_if(page.texts, [&](const PageRecorder::Text& text) {
            // The first recorded text is the title, drawn before the table; other texts whose y is
            // above the title band or below the page are dropped, measured in printer pixels.
            return &text != &page.texts.front() && (text.at.y() < titleHeight * scale || text.at.y() > area.height());
        });
        pages.push_back(page.texts);
    }
    return pages;
}

// A page's texts in reading order, each trimmed, with where it stands in the grid's pixels.
struct Placed {
    std::string text;
    double x, y;
};
std::vector<Placed> Reading(const Page& page, double scale) {
    std::vector<Placed> texts;
    for (const PageRecorder::Text& text : page)
        if (const QString shown = QString::fromStdString(text.text).trimmed(); !shown.isEmpty())
            texts.push_back({shown.toStdString(), text.at.x() / scale, text.at.y() / scale});
    std::sort(texts.begin(), texts.end(), [](const Placed& a, const Placed& b) {
        // Rounding y puts texts of one line together before sorting them by x; for example, 99.6
        // and 100.4 both become 100.
        return std::pair(std::lround(a.y), a.x) < std::pair(std::lround(b.y), b.x);
    });
    return texts;
}

}  // namespace

// Each page holds its own rows, cell for cell where the rich-text layout put them: the header row
// again on every page, a text too wide for its column wrapped between words (or within a word
// longer than the column) and its row grown, whitespace as HTML shows it, and a row that does not
// fit beginning the next page.
TEST_F(DataGridTest, PrintedPagesHoldTheCellsWhereTheRichTextLayoutPutThem) {
    db.Execute("CREATE TABLE Notes (ID INTEGER PRIMARY KEY, Tag TEXT, Note TEXT)");
    // Ninety rows cycle through note patterns: a long sentence with a double space, a word wider
    // than its column, a leading space with a newline, and plain Ewe.
    db.Execute(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<90) INSERT INTO Notes (Tag, Note) "
        "SELECT 'UK0123456 ' || printf('%05d', i), CASE i % 9 WHEN 1 THEN 'Moved to  the far north field by the "
        "river' WHEN 4 THEN 'Unbreakablewordwiderthanitscolumn' WHEN 6 THEN ' Lame' || char(10) || 'twice' ELSE "
        "'Ewe' END FROM n");
    grid->SetRecordset(db.Query("SELECT * FROM Notes ORDER BY ID"));
    // Narrow columns of 70 and 90 pixels force the tags and long notes to wrap.
    grid->View().horizontalHeader()->resizeSection(1, 70);
    grid->View().horizontalHeader()->resizeSection(2, 90);
    const std::string html = folder + "/grid.html";
    grid->ExportHtml(html, false);
    std::vector<Page> drawn, before;
    double scale = 1;
    // The hook receives the printer and the grid's pages, so both the new drawing and the old
    // document layout are measured on the same printer.
    auto previous = Prompts::SetPrintPreview([&](QPrinter& printer, Prompts::PrintPages& pages, const std::string&) {
        const int count = pages.LayOut(printer);
        for (int number = 0; number < count; ++number) {
            PageRecorder page(printer.pageRect(QPrinter::DevicePixel).size().toSize(), printer.resolution());
            QPainter painter(&page);
            pages.Draw(painter, number);
            painter.end();
            drawn.push_back(page.texts);
        }
        before = DocumentPages(*grid, FileSystem::ReadAll(html), printer, "Notes");
        scale = printer.resolution() / static_cast<double>(grid->logicalDpiY());
    });
    grid->PrintPreview("Notes", false, false);
    // Puts the previous prompt back before any ASSERT can end the test early.
    Prompts::SetPrintPreview(previous);
    ASSERT_GT(before.size(), 2u);
    ASSERT_EQ(drawn.size(), before.size());
    for (std::size_t page = 0; page < drawn.size(); ++page) {
        const std::vector<Placed> now = Reading(drawn[page], scale), was = Reading(before[page], scale);
        ASSERT_EQ(now.size(), was.size()) << "page " << page + 1;
        // Each text must match and lie within 0.2 grid pixels of where the rich-text layout placed
        // it.
        for (std::size_t at = 0; at < now.size(); ++at)
            EXPECT_TRUE(now[at].text == was[at].text && std::abs(now[at].x - was[at].x) < 0.2 &&
                        std::abs(now[at].y - was[at].y) < 0.2)
                << "page " << page + 1 << ": " << now[at].text << " at " << now[at].x << "," << now[at].y << " was "
                << was[at].text << " at " << was[at].x << "," << was[at].y;
    }
}
