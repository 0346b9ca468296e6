/*
 * Checks colour texts and substitutes a default where one is missing or, except for the editor's
 * reading in stored_color_or, malformed.
 */
#include "colors.h"

#include "project.h"

namespace tramola {

bool is_hex_color(const QString& text) {
    // The length test comes first, so the indexing here and below stays in range.
    if (text.size() != 7 || text[0] != QLatin1Char('#'))
        return false;
    for (qsizetype i = 1; i < 7; ++i) {
        const char16_t c = text[i].unicode();
        const bool hex =
            (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (!hex)
            return false;
    }
    return true;
}

QString checked_color(const QString& text, QLatin1String fallback) {
    return is_hex_color(text) ? text : QString(fallback);
}

QString stored_color_or(const QString& text, QLatin1String fallback) {
    // Not validated: "red" comes back as it is, while checked_color would give the fallback.
    return text.isEmpty() ? QString(fallback) : text;
}

QString line_color_of(const Line* line) {
    // A missing line reads as an empty text, which fails the check and so gives the default.
    return checked_color(line ? line->line_color : QString(), DEFAULT_LINE_COLOR);
}

QString main_color_of(const TrainType* type) {
    return checked_color(type ? type->main_color : QString(), DEFAULT_LINE_COLOR);
}

} // namespace tramola
