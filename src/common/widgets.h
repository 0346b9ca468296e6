#pragma once

#include "core/colors.h"
#include "core/settings.h"

#include <QLabel>
#include <QList>
#include <QString>
#include <QWidget>

class QBoxLayout;
class QDialog;
class QFrame;
class QHBoxLayout;
class QLayout;
class QListWidget;
class QPushButton;
class QVBoxLayout;

namespace tramola {

// A label that reports presses of the left mouse button.
class ClickableColorLabel : public QLabel {
    Q_OBJECT

public:
    explicit ClickableColorLabel(QWidget* parent = nullptr);

Q_SIGNALS:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

// A colour swatch and code button that open the colour dialog, and a row of the colours
// chosen most recently (kept in the settings store and shared by every picker).
class ColorPickerWidget : public QWidget {
    Q_OBJECT

public:
    explicit ColorPickerWidget(const QString& default_color = DEFAULT_LINE_COLOR,
                               QWidget* parent = nullptr);

    // Shows a colour and makes it current; emits nothing and leaves the recent colours alone.
    void set_color(const QString& color_hex);
    QString get_color() const { return color_; }
    // Enables or disables the picker together with its swatch, button and recent row.
    void setEnabled(bool enabled);
    void refresh_history();

Q_SIGNALS:
    void colorChanged(const QString& color);

private:
    void open_color_dialog();
    void apply_color(const QString& color_hex);
    void show_color();

    AppSettings settings_;
    QString color_;
    ClickableColorLabel* swatch_ = nullptr;
    QPushButton* color_button_ = nullptr;
    QFrame* history_frame_ = nullptr;
    QHBoxLayout* history_layout_ = nullptr;
    QList<ClickableColorLabel*> history_squares_;
};

// A preview of a train type's pen: colour, weight and style.
class LineSampleWidget : public QWidget {
    Q_OBJECT

public:
    explicit LineSampleWidget(QWidget* parent = nullptr);

    void set_line_properties(const QString& color_hex, const QString& weight, const QString& style);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString color_ = DEFAULT_LINE_COLOR;
    QString weight_ = QStringLiteral("normal");
    QString style_ = QStringLiteral("solid");
};

// A collapsible section with a clickable header.
class AccordionWidget : public QWidget {
    Q_OBJECT

public:
    explicit AccordionWidget(const QString& title = QString(), QWidget* parent = nullptr);

    void set_title(const QString& title);
    QString title() const;
    void set_content_widget(QWidget* widget);
    void set_content_layout(QLayout* layout);
    QWidget* content_widget() const { return content_; }
    QPushButton* header_button() const { return header_; }

    void toggle();
    void set_expanded(bool expanded);
    bool is_expanded() const { return expanded_; }

Q_SIGNALS:
    void toggled(bool expanded);

private:
    bool expanded_ = false;
    QVBoxLayout* layout_ = nullptr;
    QPushButton* header_ = nullptr;
    QWidget* content_ = nullptr;
};

// Pieces the editors build alike.

// The grey panel at an editor's left, `width` wide, with a line along its right edge when
// `bordered`; its contents go into `column` (margins 10, spacing 5).
struct SidePanel {
    QFrame* frame = nullptr;
    QVBoxLayout* column = nullptr;
};
SidePanel make_side_panel(QWidget* parent, const QString& object_name, int width,
                          bool bordered = true);

// The grey text shown in place of an editor's page while there is nothing to edit.
QLabel* make_placeholder_label(const QString& text, QWidget* parent);

// A single-selection list whose rows are reordered by dragging.
QListWidget* make_reorderable_list(QWidget* parent);
// Makes `list` such a list; returns it.
QListWidget* make_reorderable(QListWidget* list);

// How a dialog's row of the accepting button and "キャンセル" is laid out and answers Enter.
struct AcceptCancelRow {
    bool right_aligned = true;        // a stretch before the buttons
    bool accept_is_default = true;    // Enter presses the accepting button
    bool cancel_auto_default = false; // Enter on a focused "キャンセル" presses it
};

// The accepting button and "キャンセル" (which rejects) in a row added to `layout`; returns
// the accepting button, which the caller connects.
QPushButton* add_accept_cancel_row(QDialog* dialog, QBoxLayout* layout,
                                   const QString& accept_text = QStringLiteral("OK"),
                                   AcceptCancelRow style = {});

} // namespace tramola
