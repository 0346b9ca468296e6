/*
 * Builds the small widgets and layout pieces that the editors and dialogs share. In the colour
 * picker, the swatch, the code button and the recent squares all end in apply_color, which stores
 * the colour, redraws and then signals, while set_color only redraws. The accordion keeps its
 * state in expanded_ and applies it to whatever content it holds at the time. The free functions
 * at the end create or configure standard widgets and hand them back to the caller.
 */
#include "widgets.h"

#include "gui_utils.h"
#include "prompts.h"

#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace tramola {

ClickableColorLabel::ClickableColorLabel(QWidget* parent) : QLabel(parent) {
    setCursor(Qt::PointingHandCursor);
}

void ClickableColorLabel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        Q_EMIT clicked();
    // The label is still in use after the signal, so a slot must not delete it directly;
    // refresh_history relies on deleteLater for this.
    QLabel::mousePressEvent(event);
}

// ---------------------------------------------------------------------------------------

ColorPickerWidget::ColorPickerWidget(const QString& default_color, QWidget* parent)
    : QWidget(parent), color_(default_color) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    swatch_ = new ClickableColorLabel(this);
    swatch_->setFixedSize(30, 30);
    swatch_->setStyleSheet(QStringLiteral("border: 1px solid #cccccc;"));
    color_button_ = new QPushButton(this);
    row->addWidget(swatch_);
    row->addWidget(color_button_);
    row->addStretch();
    column->addLayout(row);

    history_frame_ = new QFrame(this);
    history_frame_->setFrameShape(QFrame::StyledPanel);
    history_frame_->setFrameShadow(QFrame::Plain);
    history_frame_->setObjectName(QStringLiteral("colorHistoryFrame"));
    history_frame_->setStyleSheet(
        QStringLiteral("QFrame#colorHistoryFrame { border: 1px solid #cccccc;"
                       " border-radius: 4px; padding: 2px; }"));
    // The recent row starts as label and stretch; refresh_history counts on exactly these two
    // being there.
    history_layout_ = new QHBoxLayout(history_frame_);
    history_layout_->setContentsMargins(2, 2, 2, 2);
    history_layout_->setSpacing(2);
    history_layout_->addWidget(new QLabel(QStringLiteral("履歴:"), history_frame_));
    history_layout_->addStretch();
    column->addWidget(history_frame_);

    connect(swatch_, &ClickableColorLabel::clicked, this, &ColorPickerWidget::open_color_dialog);
    connect(color_button_, &QPushButton::clicked, this, &ColorPickerWidget::open_color_dialog);

    // Both calls use the child widgets and the history layout, so they come after everything is
    // built.
    show_color();
    refresh_history();
}

void ColorPickerWidget::set_color(const QString& color_hex) {
    color_ = color_hex;
    show_color();
}

// QWidget::setEnabled is not virtual: this one hides it, and a call through a QWidget pointer runs
// the base version only.
void ColorPickerWidget::setEnabled(bool enabled) {
    QWidget::setEnabled(enabled);
    swatch_->setEnabled(enabled);
    color_button_->setEnabled(enabled);
    history_frame_->setEnabled(enabled);
}

void ColorPickerWidget::refresh_history() {
    // A square may be the sender of the click that got us here: delete it later.
    for (ClickableColorLabel* square : std::as_const(history_squares_)) {
        // Deletion waits for the event loop, so the old square leaves the layout now; otherwise it
        // would shift the insert positions below. Hiding it keeps it from showing until it is
        // gone.
        history_layout_->removeWidget(square);
        square->hide();
        square->deleteLater();
    }
    // The list's size also gives the insert position, so it has to restart at 0: the first new
    // square goes to layout index 1, the second to 2, and the stretch moves right.
    history_squares_.clear();

    // Read from the store every time. A picker that is already open shows colours added by another
    // one only after its own next refresh.
    const QStringList colors = settings_.load_recent_colors();
    for (const QString& color : colors) {
        auto* square = new ClickableColorLabel(history_frame_);
        square->setFixedSize(20, 20);
        square->setStyleSheet(QStringLiteral("border: 1px solid #cccccc;"));
        square->setPixmap(create_color_square_pixmap(color, 20));
        square->setToolTip(color);
        // The colour is captured by value, because the list it comes from ends with this function.
        connect(square, &ClickableColorLabel::clicked, this, [this, color] {
            if (isEnabled())
                apply_color(color);
        });
        // after the "履歴:" label, before the stretch
        history_layout_->insertWidget(1 + history_squares_.size(), square);
        history_squares_.append(square);
    }
}

void ColorPickerWidget::open_color_dialog() {
    if (!isEnabled())
        return;
    // An empty colour opens the dialog on white; color_ itself stays empty unless a colour is
    // chosen.
    const QColor initial(color_.isEmpty() ? QStringLiteral("#ffffff") : color_);
    const QColor chosen = prompts().color(this, initial);
    // An invalid colour means nothing was chosen: the current colour, the recent list and the
    // listeners are left alone.
    if (chosen.isValid())
        apply_color(chosen.name(QColor::HexRgb));
}

// The common path for a colour the user picks, in the dialog or from a recent square. The store is
// updated before refresh_history reads it back, and the signal goes out last, so a listener
// calling get_color() already sees the new colour.
void ColorPickerWidget::apply_color(const QString& color_hex) {
    settings_.add_recent_color(color_hex);
    color_ = color_hex;
    show_color();
    refresh_history();
    Q_EMIT colorChanged(color_hex);
}

void ColorPickerWidget::show_color() {
    swatch_->setPixmap(create_color_square_pixmap(color_, 30));
    color_button_->setText(color_);
}

// ---------------------------------------------------------------------------------------

LineSampleWidget::LineSampleWidget(QWidget* parent) : QWidget(parent) {
    // paintEvent takes its coordinates from this size: the sample line runs from x = 10 to 110 at
    // y = 15.
    setFixedSize(120, 30);
}

void LineSampleWidget::set_line_properties(const QString& color_hex, const QString& weight,
                                           const QString& style) {
    color_ = color_hex;
    weight_ = weight;
    style_ = style;
    // Schedules a repaint; the pen is built from the stored texts in paintEvent.
    update();
}

void LineSampleWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(QPen(QColor(0xcc, 0xcc, 0xcc), 1));
    // A one-pixel outline covers one pixel more than the given width and height, so 119 by 29 just
    // fills the 120 by 30 widget.
    painter.drawRect(0, 0, width() - 1, height() - 1);

    painter.setPen(line_pen(color_, weight_, style_));
    painter.drawLine(10, height() / 2, width() - 10, height() / 2);
}

// ---------------------------------------------------------------------------------------

AccordionWidget::AccordionWidget(const QString& title, QWidget* parent) : QWidget(parent) {
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);

    header_ = new QPushButton(title, this);
    header_->setIcon(asset_icon(QStringLiteral("accordion.png")));
    // right to left puts the chevron at the right end of the header
    header_->setLayoutDirection(Qt::RightToLeft);
    header_->setCursor(Qt::PointingHandCursor);
    header_->setStyleSheet(
        QStringLiteral("QPushButton { border: 1px solid #cccccc; border-radius: 0px;"
                       " background-color: #eeeeee; text-align: left; padding: 6px 10px;"
                       " font-size: 13px; font-weight: bold; }"
                       " QPushButton:hover { background-color: #dddddd; }"));
    connect(header_, &QPushButton::clicked, this, &AccordionWidget::toggle);
    layout_->addWidget(header_);

    content_ = new QWidget(this);
    // Matches expanded_, which starts false.
    content_->hide();
    layout_->addWidget(content_);
}

void AccordionWidget::set_title(const QString& title) {
    header_->setText(title);
}

QString AccordionWidget::title() const {
    return header_->text();
}

// Takes over `widget` and schedules the previous content for deletion, so callers must not keep
// using the old one. Null leaves the section without content. Passing the current content again
// returns early, since it would otherwise be deleted while still in use.
void AccordionWidget::set_content_widget(QWidget* widget) {
    if (widget == content_)
        return;
    if (content_) {
        // Taken out at once because deleteLater leaves the old widget alive until control returns
        // to the event loop.
        layout_->removeWidget(content_);
        content_->hide();
        content_->deleteLater();
    }
    content_ = widget;
    if (content_) {
        // into the layout first: showing a widget without a parent would open a window
        layout_->addWidget(content_);
        content_->setVisible(expanded_);
    }
}

void AccordionWidget::set_content_layout(QLayout* layout) {
    // QWidget::setLayout does not replace an existing layout, so this works once for each content
    // widget, and only while that widget has no layout of its own. Without content the call does
    // nothing with `layout`.
    if (content_)
        content_->setLayout(layout);
}

void AccordionWidget::toggle() {
    set_expanded(!expanded_);
}

// Does not compare with the old state: setting the same value again still emits toggled. Listeners
// run after expanded_ and the content's visibility have changed, but before the header icon does.
void AccordionWidget::set_expanded(bool expanded) {
    expanded_ = expanded;
    if (content_)
        content_->setVisible(expanded);
    Q_EMIT toggled(expanded);
    header_->setIcon(asset_icon(QStringLiteral("accordion.png"), false, expanded));
}

SidePanel make_side_panel(QWidget* parent, const QString& object_name, int width, bool bordered) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(object_name);
    frame->setAttribute(Qt::WA_StyledBackground);
    frame->setFixedWidth(width);
    // The id selector keeps the background and border off the widgets inside the panel, so
    // `object_name` has to be usable as a style sheet id. Both arguments are filled in by one arg
    // call, so a percent sign in the name is not taken for a place marker.
    frame->setStyleSheet(
        QStringLiteral("#%1 { background-color: #f7f7f7;%2 }")
            .arg(object_name,
                 bordered ? QStringLiteral(" border-right: 1px solid #dddddd;") : QString()));
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(5);
    return {frame, column};
}

QLabel* make_placeholder_label(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color: #888888; font-size: 18px;"));
    return label;
}

QListWidget* make_reorderable_list(QWidget* parent) {
    return make_reorderable(new QListWidget(parent));
}

QListWidget* make_reorderable(QListWidget* list) {
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    // InternalMove limits dragging to moves within this list; rows are neither copied nor
    // exchanged with other widgets.
    list->setDragDropMode(QAbstractItemView::InternalMove);
    list->setDefaultDropAction(Qt::MoveAction);
    return list;
}

QPushButton* add_accept_cancel_row(QDialog* dialog, QBoxLayout* layout, const QString& accept_text,
                                   AcceptCancelRow style) {
    auto* row = new QHBoxLayout();
    if (style.right_aligned)
        row->addStretch();
    auto* accept = new QPushButton(accept_text, dialog);
    if (style.accept_is_default)
        accept->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("キャンセル"), dialog);
    // Push buttons in a dialog are auto-default from the start, so a focused one answers Enter.
    // Turning that off leaves Enter to the default button.
    if (!style.cancel_auto_default)
        cancel->setAutoDefault(false);
    // Only the cancelling button is connected here; until the caller connects the returned one,
    // pressing it does nothing.
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    row->addWidget(accept);
    row->addWidget(cancel);
    layout->addLayout(row);
    return accept;
}

} // namespace tramola
