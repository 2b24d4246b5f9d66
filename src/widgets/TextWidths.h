#pragma once
#include <QFont>
#include <QFontMetricsF>
#include <QString>

#include <array>
#include <string_view>

// The widths of texts in one font, found fast: the sum of their characters' advances (those up
// to 0x7f from a table made once), which never falls short of the text as drawn. What fits a
// column to its widest text, or tells a cell that fits its column from one that wraps, among
// 200,000 rows at a time.
class TextWidths {
public:
    explicit TextWidths(const QFont& font);
    const QFont& Font() const { return font_; }
    const QFontMetricsF& Metrics() const { return metrics_; }
    qreal Of(const QString& text) const;
    qreal Of(std::string_view utf8) const;

private:
    QFont font_;
    QFontMetricsF metrics_;
    std::array<qreal, 0x80> ascii_{};
};
