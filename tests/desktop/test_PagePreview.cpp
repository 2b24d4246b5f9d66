/*
 * Checks the print preview on a running X desktop. A 600-row, two-column grid of tags and notes is
 * measured into pages, and Prompts::PrintPreview opens a modal preview. Meanwhile a zero-delay
 * timer inspects the preview, saves a screenshot and presses Escape. The printing callback records
 * whether anything was printed, and it must stay unset.
 */
#include <QApplication>
#include <QPrinter>
#include <QStandardItemModel>
#include <QTimer>

#include "fixtures/XDesktop.h"
#include "widgets/DesktopPrompts.h"
#include "widgets/GridPages.h"

// The preview of a print of many pages opens within the laptop's screen, its title whole, its
// sheets drawn, and closes with Escape printing nothing.
TEST_F(XDesktopTest, PrintPreviewOpensWithinTheScreenAndClosesWithEscape) {
    XDesktop& x = *XDesktop::Running();
    QStandardItemModel model(600, 2);
    for (int row = 0; row < model.rowCount(); ++row) {
        model.setItem(row, 0, new QStandardItem(QStringLiteral("UK0123456 %1").arg(row, 5, 10, QChar(u'0'))));
        model.setItem(row, 1, new QStandardItem(row % 7 ? "Ewe" : "Moved to the far field by the river"));
    }
    std::vector<int> rows(600);
    for (int row = 0; row < 600; ++row) rows[row] = row;
    const QWidget screen;
    GridPages pages(model, {{0, 140, "Tag"}, {1, 120, "Note"}}, rows, screen.font(), screen.logicalDpiY(),
                    "Animal details for all animals in the grid");
    pages.Measure();
    bool printed = false;
    pages.printing = [&](long, long) { printed = true; };
    // The timer fires only once PrintPreview below has entered its modal loop, so the active modal
    // widget is the preview; a failed ASSERT here leaves only this lambda.
    QTimer::singleShot(0, [&] {
        QWidget* preview = QApplication::activeModalWidget();
        ASSERT_NE(preview, nullptr);
        ASSERT_TRUE(x.WaitFramed(*preview));
        EXPECT_TRUE(x.WorkArea().contains(x.Frame(*preview)));
        EXPECT_EQ(x.TitleCut(*preview), "");
        EXPECT_GT(x.Shown(*preview), 0.99);
        SaveScreenshot({preview}, "desktop-print-preview");
        x.Key("Escape");
    });
    QPrinter printer(QPrinter::HighResolution);
    Prompts::PrintPreview(printer, pages, "Animal details for all animals in the grid");
    EXPECT_FALSE(printed);
}
