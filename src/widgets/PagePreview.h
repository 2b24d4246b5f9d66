#pragma once
#include <QDialog>

#include <string>

#include "platform/Prompts.h"

class QLabel;
class QPrinter;

// The desktop's print preview: the pages of a print one under another on their paper, at full
// size (100 percent) at first. A page is drawn only while it is in view, so that a print of
// thousands of pages opens at once and holds none of them. The keeper zooms, goes from page to
// page, and prints (through the print dialog, which may choose another printer or paper) or
// closes the preview; exec() gives Accepted when the pages are to be printed on the printer.
class PagePreview : public QDialog {
    Q_OBJECT
public:
    PagePreview(QPrinter& printer, Prompts::PrintPages& pages, const std::string& title, QWidget* parent = nullptr);

private:
    class Sheets;
    QPrinter& printer_;
    std::string title_;
    Sheets* sheets_;
    QLabel* pageShown_;
    void Print();
    void ShowPageNumber();
};
