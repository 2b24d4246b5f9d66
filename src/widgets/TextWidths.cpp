/*
 * Text widths are sums of advances, read from a 128-entry ASCII table built once or from the font
 * metrics for other characters.
 */
#include "widgets/TextWidths.h"

TextWidths::TextWidths(const QFont& font) : font_(font), metrics_(font) {
    for (char16_t c = 0; c < 0x80; ++c) ascii_[c] = metrics_.horizontalAdvance(QChar(c));
}

qreal TextWidths::Of(const QString& text) const {
    qreal width = 0;
    for (QChar c : text) width += c.unicode() < 0x80 ? ascii_[c.unicode()] : metrics_.horizontalAdvance(c);
    return width;
}

qreal TextWidths::Of(std::string_view utf8) const {
    qreal width = 0;
    for (char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        // At the first byte of 0x80 or above, the sum so far is dropped and the whole text is
        // decoded and measured as a QString.
        if (byte >= 0x80) return Of(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
        width += ascii_[byte];
    }
    return width;
}
