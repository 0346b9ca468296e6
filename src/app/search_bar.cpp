/*
 * Lays out a fixed-height strip with undo and redo at the left and the search field, counter and
 * step buttons at the right. Undo, redo and the step buttons start disabled, and the counter
 * starts empty. The bar decides nothing itself: its owner reaches the widgets through the
 * accessors and reports search results through set_counter and set_stepping_enabled.
 */
#include "search_bar.h"

#include "common/gui_utils.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tramola {

namespace {

QPushButton* make_flat_button(const QIcon& icon, QWidget* parent) {
    auto* button = new QPushButton(icon, QString(), parent);
    button->setFixedSize(30, 30);
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"
                                         " QPushButton:hover { background-color: #eeeeee; }"));
    return button;
}

} // namespace

SearchBar::SearchBar(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("timetableSearchBar"));
    setFixedHeight(40);
    // The selector names the object, so the background and border do not spread to child frames
    // such as the counter label.
    setStyleSheet(QStringLiteral("QFrame#timetableSearchBar { background-color: #f7f7f7;"
                                 " border-bottom: 1px solid #dddddd; }"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(5, 0, 5, 0);
    row->setSpacing(0);

    undo_ = make_flat_button(asset_icon(QStringLiteral("undo.png")), this);
    undo_->setToolTip(QStringLiteral("元に戻す"));
    undo_->setEnabled(false);
    redo_ = make_flat_button(asset_icon(QStringLiteral("undo.png"), true), this);
    redo_->setToolTip(QStringLiteral("やり直し"));
    redo_->setEnabled(false);
    row->addWidget(undo_);
    row->addWidget(redo_);
    row->addStretch();

    edit_ = new QLineEdit(this);
    edit_->setFixedSize(160, 30);
    edit_->setPlaceholderText(QStringLiteral("列車番号を検索"));
    counter_ = new QLabel(this);
    // A fixed width keeps the search field and step buttons in place while the counter text
    // changes.
    counter_->setFixedWidth(50);
    counter_->setAlignment(Qt::AlignCenter);
    set_counter(QString(), "#555555");
    prev_ = make_flat_button(asset_icon(QStringLiteral("left.png"), true), this);
    next_ = make_flat_button(asset_icon(QStringLiteral("left.png")), this);
    set_stepping_enabled(false);
    row->addWidget(edit_);
    row->addWidget(counter_);
    row->addWidget(prev_);
    row->addWidget(next_);
}

// A style sheet is replaced as a whole, so the font size is repeated with each colour.
void SearchBar::set_counter(const QString& text, const char* color) {
    counter_->setText(text);
    counter_->setStyleSheet(
        QStringLiteral("font-size: 12px; color: %1;").arg(QLatin1String(color)));
}

// Both buttons switch together: stepping wraps around, so one match is enough for either
// direction.
void SearchBar::set_stepping_enabled(bool enabled) {
    prev_->setEnabled(enabled);
    next_->setEnabled(enabled);
}

} // namespace tramola
