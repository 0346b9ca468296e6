/*
 * Builds a fixed-size dialog with two tabs: one shows the icon, name and version with a copy
 * button, the other has three link-like buttons that open further dialogs. The constructor does
 * all the layout and wiring. The static text functions supply the captions of two of those buttons
 * and the texts of the dialogs behind them, so a change there reaches both places. Those two
 * dialogs are built anew on each click, while the Qt one is left to prompts().
 */
#include "about.h"

#include "common/prompts.h"
#include "core/version.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

#include <zlib.h>

namespace tramola {

namespace {

// A real button dressed as a hyperlink, so it keeps clicked(); the caller places it in a layout
// and connects it.
QPushButton* link_button(const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent;"
                                         " color: #0066CC; text-decoration: underline; }"));
    return button;
}

// The button is the dialog's child and closes it through accept(). The row itself has no parent
// yet: the caller must add it to a layout, which then takes ownership.
QHBoxLayout* ok_row(QDialog* dialog) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* ok = new QPushButton(QStringLiteral("OK"), dialog);
    ok->setFixedWidth(100);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    row->addWidget(ok);
    return row;
}

} // namespace

// No widget is kept in a member: each belongs to the dialog through its parent, and the handlers
// need only the static texts.
AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
    const QString app_name = QString::fromUtf8(APP_NAME);
    setWindowTitle(app_name + QStringLiteral(" について"));
    setFixedSize(540, 360);

    auto* outer = new QVBoxLayout(this);
    // Zero margins let the tabs reach the dialog's edges; each page sets its own margins instead.
    outer->setContentsMargins(0, 0, 0, 0);
    auto* tabs = new QTabWidget(this);
    outer->addWidget(tabs);

    auto* summary = new QWidget(tabs);
    auto* column = new QVBoxLayout(summary);
    column->setContentsMargins(40, 40, 40, 20);
    auto* icon = new QLabel(summary);
    // QIcon may return a smaller pixmap than the size asked for, and the centring keeps such a one
    // in the middle.
    icon->setPixmap(QIcon(QStringLiteral(":/assets/app_icon.ico")).pixmap(128, 128));
    icon->setAlignment(Qt::AlignCenter);
    column->addWidget(icon);
    auto* name = new QLabel(app_name, summary);
    name->setAlignment(Qt::AlignCenter);
    name->setStyleSheet(QStringLiteral("font-size: 24px; font-weight: bold;"));
    column->addWidget(name);
    auto* version =
        new QLabel(QStringLiteral("Version ") + QString::fromUtf8(APP_VERSION), summary);
    version->setAlignment(Qt::AlignCenter);
    version->setStyleSheet(QStringLiteral("font-size: 16px; color: #555555;"));
    column->addWidget(version);
    // Takes up the spare height, so the buttons stay at the bottom of the page.
    column->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* copy = new QPushButton(QStringLiteral("コピー(&C)"), summary);
    connect(copy, &QPushButton::clicked, this, &AboutDialog::_copy_to_clipboard);
    buttons->addWidget(copy);
    auto* ok = new QPushButton(QStringLiteral("OK"), summary);
    connect(ok, &QPushButton::clicked, this, &AboutDialog::accept);
    buttons->addWidget(ok);
    column->addLayout(buttons);
    tabs->addTab(summary, QStringLiteral("概要"));

    auto* libraries = new QWidget(tabs);
    auto* lib_column = new QVBoxLayout(libraries);
    lib_column->setContentsMargins(10, 10, 10, 10);
    auto* intro =
        new QLabel(QStringLiteral("このアプリケーションは以下のサードパーティライブラリを使用して"
                                  "動作しています。\n"
                                  "これらのライブラリはアプリケーション本体とは独立したライセンスの"
                                  "条件下で利用可能です。"),
                   libraries);
    intro->setWordWrap(true);
    lib_column->addWidget(intro);
    lib_column->addSpacing(20);
    auto* lib_row = new QHBoxLayout;
    lib_row->addStretch();
    // Where runtime_major_version() has no number to give, the caption is just the name and a
    // space.
    auto* runtime =
        link_button(runtime_name() + QLatin1Char(' ') + runtime_major_version(), libraries);
    connect(runtime, &QPushButton::clicked, this, &AboutDialog::_show_runtime_info);
    lib_row->addWidget(runtime);
    auto* qt = link_button(QStringLiteral("Qt 6"), libraries);
    connect(qt, &QPushButton::clicked, this, &AboutDialog::_show_qt_info);
    lib_row->addWidget(qt);
    auto* binding =
        link_button(binding_name() + QLatin1Char(' ') + binding_major_version(), libraries);
    connect(binding, &QPushButton::clicked, this, &AboutDialog::_show_binding_info);
    lib_row->addWidget(binding);
    lib_row->addStretch();
    lib_column->addLayout(lib_row);
    lib_column->addStretch();
    tabs->addTab(libraries, QStringLiteral("ライブラリ"));
}

// Replaces the clipboard's content with one line: a name N and a version 1.2 give "N v1.2".
void AboutDialog::_copy_to_clipboard() {
    QApplication::clipboard()->setText(QString::fromUtf8(APP_NAME) + QStringLiteral(" v") +
                                       QString::fromUtf8(APP_VERSION));
}

QString AboutDialog::runtime_name() {
    return QStringLiteral("libstdc++");
}

// The macro comes from libstdc++'s own headers and holds its major release number; with another
// standard library it is undefined and the result is a null string.
QString AboutDialog::runtime_major_version() {
#ifdef _GLIBCXX_RELEASE
    return QString::number(_GLIBCXX_RELEASE);
#else
    return QString();
#endif
}

QString AboutDialog::runtime_details() {
    return runtime_name() + QLatin1Char(' ') + QString::fromLatin1(__VERSION__) +
           QStringLiteral("\n\nCopyright (C) Free Software Foundation, Inc.\n\nライセンス:\n"
                          "GNU General Public License version 3 with the GCC Runtime Library "
                          "Exception, version 3.1");
}

QString AboutDialog::binding_name() {
    return QStringLiteral("zlib");
}

// zlibVersion() reports the library in use at run time, not the header compiled against. section()
// keeps what stands before the first dot, so "1.3.1" gives "1".
QString AboutDialog::binding_major_version() {
    const QString version = QString::fromLatin1(zlibVersion());
    return version.section(QLatin1Char('.'), 0, 0);
}

QString AboutDialog::binding_license() {
    return QStringLiteral("zlib License");
}

// exec() blocks until the dialog is closed, so it can live on the stack; its destructor then
// deletes the child widgets.
void AboutDialog::_show_runtime_info() {
    QDialog dialog(this);
    dialog.setWindowTitle(runtime_name() + QStringLiteral("について"));
    dialog.setFixedSize(480, 480);
    auto* column = new QVBoxLayout(&dialog);
    auto* scroll = new QScrollArea(&dialog);
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the label follow the width of the scroll area, which word wrap needs; a long text then
    // scrolls vertically.
    scroll->setWidgetResizable(true);
    auto* text = new QLabel(runtime_details(), scroll);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Keeps the text's line breaks and stops the label from guessing whether it holds markup.
    text->setTextFormat(Qt::PlainText);
    scroll->setWidget(text);
    column->addWidget(scroll);
    column->addLayout(ok_row(&dialog));
    dialog.exec();
}

// The box is given this dialog's own parent, which is null when the dialog was created without
// one.
void AboutDialog::_show_qt_info() {
    prompts().about_qt(parentWidget(), QStringLiteral("Qtについて"));
}

void AboutDialog::_show_binding_info() {
    QDialog dialog(this);
    dialog.setWindowTitle(binding_name() + QStringLiteral("について"));
    dialog.setFixedSize(480, 240);
    auto* column = new QVBoxLayout(&dialog);
    auto* text = new QLabel(QStringLiteral("ライセンス: ") + binding_license(), &dialog);
    text->setWordWrap(true);
    text->setTextFormat(Qt::PlainText);
    column->addWidget(text);
    column->addLayout(ok_row(&dialog));
    dialog.exec();
}

} // namespace tramola
