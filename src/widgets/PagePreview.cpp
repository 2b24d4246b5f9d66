/*
 * Shows a print's pages in a dialog. Sheets lays the pages out once for the printer when it is
 * built and sizes its scroll bars to the sheets stacked with gaps. On each paint it asks the pages
 * to draw only the sheets that reach into the viewport, scaled from the printer's pixels to the
 * screen's by the zoom. The dialog's buttons zoom and step through the pages by way of Sheets,
 * which reports each scroll through moved so that the page label follows. Print hands the printer
 * to the print dialog.
 */
#include "widgets/PagePreview.h"

#include <QAbstractScrollArea>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>

#include "widgets/WindowRules.h"

namespace {

constexpr int kGap = 12;  // round and between the sheets, in the screen's pixels
// Each zoom step multiplies or divides by 1.25 within 10 to 400 percent: from 1, six steps in give
// about 3.81 and the seventh is held at 4.
constexpr double kZoomStep = 1.25, kLeastZoom = 0.1, kMostZoom = 4;

}  // namespace

// The sheets of paper one under another, each page drawn on its sheet when the sheet comes into
// view. Only the scroll bars know the whole length.
class PagePreview::Sheets : public QAbstractScrollArea {
public:
    Sheets(QPrinter& printer, Prompts::PrintPages& pages) : printer_(printer), pages_(pages) {
        // At least one sheet is kept, so the clamps in Current and GoTo always have a range even
        // when LayOut gives no pages.
        count_ = std::max(1, pages_.LayOut(printer_));
        viewport()->setBackgroundRole(QPalette::Dark);
        viewport()->setAutoFillBackground(true);
        setFocusPolicy(Qt::StrongFocus);
    }
    std::function<void()> moved;

    int Count() const { return count_; }
    // The page whose sheet fills the middle of the view.
    int Current() const {
        // With a pitch of 1000 and a viewport 600 high, a scroll of 1700 puts the middle at 2000,
        // which is page 2, the third sheet.
        const int middle = verticalScrollBar()->value() + viewport()->height() / 2;
        return std::clamp(middle / Pitch(), 0, count_ - 1);
    }
    // A page's offset of page times Pitch leaves its sheet one gap below the viewport's top; the
    // scroll bar also clamps to its own range.
    void GoTo(int page) { verticalScrollBar()->setValue(std::clamp(page, 0, count_ - 1) * Pitch()); }
    void Zoom(double factor) {
        // The middle page is taken before the zoom changes Pitch and scrolled back to afterwards,
        // since every offset scales with the zoom.
        const int page = Current();
        zoom_ = std::clamp(zoom_ * factor, kLeastZoom, kMostZoom);
        UpdateBars();
        GoTo(page);
        viewport()->update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(viewport());
        const QSizeF sheet = Sheet();
        const double scale = Scale();
        const QRectF paper = printer_.paperRect(QPrinter::DevicePixel),
                     printable = printer_.pageRect(QPrinter::DevicePixel);
        const int top = verticalScrollBar()->value(), left = horizontalScrollBar()->value();
        // The sheet is centred when it is narrower than the viewport, or else one gap from its
        // left edge, then shifted by the horizontal scroll.
        const double x = std::max(double(kGap), (viewport()->width() - sheet.width()) / 2) - left;
        // Drawing starts at the sheet whose band holds the scroll position and stops at the first
        // sheet that begins below the viewport, so only sheets in view are drawn.
        for (int page = std::max(0, top / Pitch()); page < count_; ++page) {
            const double y = kGap + double(page) * Pitch() - top;
            if (y > viewport()->height()) break;
            painter.fillRect(QRectF(x, y, sheet.width(), sheet.height()), Qt::white);
            painter.save();
            // The origin moves to the printable area's corner on the paper, so Draw works in the
            // page rectangle's device pixels, clipped to it.
            painter.translate(x + (printable.left() - paper.left()) * scale,
                              y + (printable.top() - paper.top()) * scale);
            painter.scale(scale, scale);
            painter.setClipRect(QRectF(QPointF(0, 0), printable.size()));
            pages_.Draw(painter, page);
            painter.restore();
        }
    }
    void resizeEvent(QResizeEvent* event) override {
        QAbstractScrollArea::resizeEvent(event);
        UpdateBars();
    }
    void scrollContentsBy(int, int) override {
        // The whole viewport is repainted because paintEvent places every sheet from the scroll
        // values.
        viewport()->update();
        if (moved) moved();
    }

private:
    QPrinter& printer_;
    Prompts::PrintPages& pages_;
    int count_ = 1;
    double zoom_ = 1;

    // The screen's pixels to a printer's pixel.
    double Scale() const { return zoom_ * logicalDpiY() / printer_.resolution(); }
    QSizeF Sheet() const { return printer_.paperRect(QPrinter::DevicePixel).size() * Scale(); }
    // The pitch is one sheet plus one gap, rounded up and at least 1, so the divisions in Current
    // and paintEvent never divide by zero.
    int Pitch() const { return std::max(1, static_cast<int>(std::ceil(Sheet().height())) + kGap); }
    void UpdateBars() {
        const QSizeF sheet = Sheet();
        // The content is one gap above each sheet plus a final gap: 3 pages with a pitch of 1000
        // in a viewport 600 high give a range of 0 to 2412.
        verticalScrollBar()->setRange(0, std::max(0, count_ * Pitch() + kGap - viewport()->height()));
        verticalScrollBar()->setPageStep(viewport()->height());
        verticalScrollBar()->setSingleStep(std::max(1, Pitch() / 20));
        horizontalScrollBar()->setRange(
            0, std::max(0, static_cast<int>(std::ceil(sheet.width())) + 2 * kGap - viewport()->width()));
        horizontalScrollBar()->setPageStep(viewport()->width());
    }
};

PagePreview::PagePreview(QPrinter& printer, Prompts::PrintPages& pages, const std::string& title, QWidget* parent)
    : QDialog(parent), printer_(printer), title_(title) {
    if (!title.empty()) setWindowTitle(QString::fromStdString(title));
    sheets_ = new Sheets(printer, pages);
    auto* buttons = new QHBoxLayout;
    auto button = [&](const char* caption, const std::function<void()>& clicked) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        // With no default button, Enter presses only the button that has the focus.
        WindowRules::MakeNoDefault(b);
        connect(b, &QPushButton::clicked, this, clicked);
        buttons->addWidget(b);
    };
    button("&Print...", [this] { Print(); });
    button("Zoom &In", [this] { sheets_->Zoom(kZoomStep); });
    button("Zoom &Out", [this] { sheets_->Zoom(1 / kZoomStep); });
    button("Pre&vious Page", [this] { sheets_->GoTo(sheets_->Current() - 1); });
    button("&Next Page", [this] { sheets_->GoTo(sheets_->Current() + 1); });
    pageShown_ = new QLabel(this);
    buttons->addWidget(pageShown_);
    buttons->addStretch();
    button("&Close", [this] { reject(); });
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(sheets_, 1);
    sheets_->moved = [this] { ShowPageNumber(); };
    // The scroll value is still 0 here, so the label starts at page 1.
    ShowPageNumber();
    resize(1000, 750);
    sheets_->setFocus();
}

void PagePreview::ShowPageNumber() {
    pageShown_->setText(QStringLiteral("Page %1 of %2").arg(sheets_->Current() + 1).arg(sheets_->Count()));
}

// The print dialog may choose another printer, paper or orientation: the pages are laid out
// again for it when they are printed.
void PagePreview::Print() {
    // A cancelled print dialog leaves the preview open.
    if (Prompts::PrintDialog(printer_, title_)) accept();
}
