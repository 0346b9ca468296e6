/*
 * Builds short cell texts from project records and plain strings, without keeping any state.
 */
#include "grid_text.h"

#include <QSet>

#include <algorithm>
#include <climits>

namespace tramola::grid_text {

// Equal sizes alone do not prove a daily train, so each project diagram is also looked up in the
// list.
QString diagram_initials(const TramolaProject& project, const QStringList& diagram_ids) {
    const QStringList& all = project.diagrams_order;
    if (diagram_ids.size() == all.size()) {
        bool every = true;
        for (const QString& id : all)
            every = every && diagram_ids.contains(id);
        if (every)
            return QStringLiteral("(毎日)");
    }
    QStringList initials;
    for (const QString& id : diagram_ids)
        if (const Diagram* d = project.diagram(id))
            initials << d->diagram_initial;
    // Counts only initials of diagrams that were found: five give three and "..", four are shown
    // in full.
    if (initials.size() > 4)
        return initials.mid(0, 3).join(QString()) + QStringLiteral("..");
    return initials.join(QString());
}

QString train_type_text(const TrainType& type) {
    QString text =
        type.train_type_short_name.isEmpty() ? type.train_type_name : type.train_type_short_name;
    if (type.train_name && !type.train_name->isEmpty())
        text += QLatin1Char(' ') + *type.train_name;
    return text;
}

QString cut_with_dots(const QString& text, int max_chars) {
    qsizetype units = 0;
    int chars = 0;
    while (units < text.size() && chars < max_chars) {
        // A surrogate pair advances two units but counts as one character, so the cut never splits
        // it.
        units += text.at(units).isHighSurrogate() && units + 1 < text.size() &&
                         text.at(units + 1).isLowSurrogate()
                     ? 2
                     : 1;
        ++chars;
    }
    // Text of exactly max_chars characters ends here and gets no dots.
    if (units >= text.size())
        return text;
    return text.left(units) + QStringLiteral("..");
}

} // namespace tramola::grid_text
