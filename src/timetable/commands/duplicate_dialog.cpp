/*
 * Asks for the conditions of a train duplication: a time offset, the subsequent trains, the number
 * increments and an optional time up to which the copying repeats. The constructor builds both
 * columns first, connects the signals next and sets the starting state last, because the slots use
 * widgets that the columns create. Nothing in the project is changed here; the caller runs the
 * dialog and reads the getters once it was accepted.
 */
#include "duplicate_dialog.h"

#include "common/prompts.h"
#include "common/widgets.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <array>
#include <utility>

namespace tramola {

namespace {

// Must equal the index of the last row of OFFSET_CHOICES, as button ids are indexes into that
// table. With ten rows the ids run from 0 to 9. If a row is added without raising this, the custom
// button gets another id and its spin box is never read.
constexpr int CUSTOM_ID = 9;

// Offset choices by button id; the last one ("カスタム") reads the custom spin box.
const std::array<std::pair<const char16_t*, int>, 10> OFFSET_CHOICES = {{
    {u"0分", 0},
    {u"10分", 10},
    {u"12分", 12},
    {u"15分", 15},
    {u"20分", 20},
    {u"30分", 30},
    {u"1時間", 60},
    {u"2時間", 120},
    {u"3時間", 180},
    {u"カスタム", 0},
}};

} // namespace

DuplicateTrainWithConditionsDialog::DuplicateTrainWithConditionsDialog(QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("条件を指定して列車を複製"));
    setFixedSize(540, 480);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(10, 10, 10, outer->contentsMargins().bottom());
    auto* halves = new QHBoxLayout;
    outer->addLayout(halves);

    halves->addLayout(build_offset_column(), 1);
    halves->addLayout(build_copy_column(), 1);

    outer->addSpacing(10);
    QPushButton* ok =
        add_accept_cancel_row(this, outer, QStringLiteral("OK"), {.cancel_auto_default = true});
    // Bound to this class's accept(), which can refuse and leave the dialog open.
    connect(ok, &QPushButton::clicked, this, &DuplicateTrainWithConditionsDialog::accept);

    // A switch in an exclusive group signals twice, for the button that goes off and for the one
    // that goes on. Only the second needs handling.
    connect(offset_group_, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            on_offset_changed();
    });
    connect(repeat_cb_, &QCheckBox::toggled, this,
            &DuplicateTrainWithConditionsDialog::on_repeat_toggled);
    connect(minute_spin_, &QSpinBox::valueChanged, this,
            &DuplicateTrainWithConditionsDialog::on_minute_changed);

    // Until a button is checked, checkedId() is -1. From here on the exclusive group keeps one
    // button checked.
    offset_group_->button(0)->setChecked(true);
    on_offset_changed();
    // The check box starts unticked and so sends no toggled signal; without this call the time
    // fields would start enabled.
    on_repeat_toggled(false);
}

// The offsets to choose from, the custom one below them.
QVBoxLayout* DuplicateTrainWithConditionsDialog::build_offset_column() {
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("指定時間後の列車として複製する"), this));
    offset_group_ = new QButtonGroup(this);
    offset_group_->setExclusive(true);
    for (int id = 0; id < int(OFFSET_CHOICES.size()); ++id) {
        if (id == CUSTOM_ID)
            left->addSpacing(10);
        auto* rb = new QRadioButton(QString::fromUtf16(OFFSET_CHOICES[id].first), this);
        offset_group_->addButton(rb, id);
        left->addWidget(rb);
    }
    custom_spin_ = new QSpinBox(this);
    // Negative minutes are allowed for a single duplication; accept() refuses 0 and below only
    // together with the repetition.
    custom_spin_->setRange(-360, 360);
    custom_spin_->setValue(0);
    custom_spin_->setSuffix(QStringLiteral(" 分"));
    left->addWidget(custom_spin_);
    left->addStretch();

    return left;
}

// Subsequent trains, number increments and the repetition.
QVBoxLayout* DuplicateTrainWithConditionsDialog::build_copy_column() {
    auto* right = new QVBoxLayout;
    subsequent_cb_ = new QCheckBox(QStringLiteral("連続する列車も複製"), this);
    right->addWidget(subsequent_cb_);
    right->addSpacing(30);
    right->addWidget(new QLabel(QStringLiteral("列車番号の増加量:"), this));
    train_num_spin_ = new QSpinBox(this);
    train_num_spin_->setRange(0, 99999);
    right->addWidget(train_num_spin_);
    right->addSpacing(10);
    right->addWidget(new QLabel(QStringLiteral("号数の増加量:"), this));
    named_num_spin_ = new QSpinBox(this);
    named_num_spin_->setRange(0, 999);
    right->addWidget(named_num_spin_);
    right->addSpacing(30);
    repeat_cb_ = new QCheckBox(QStringLiteral("指定時刻まで反復して複製"), this);
    right->addWidget(repeat_cb_);
    auto* until_row = new QHBoxLayout;
    hour_spin_ = new QSpinBox(this);
    // Hours go past 24 so that a time after midnight can still count as the same day: 25 hours 30
    // minutes becomes 91800 seconds.
    hour_spin_->setRange(0, 99);
    hour_spin_->setValue(24);
    hour_spin_->setSuffix(QStringLiteral(" 時"));
    minute_spin_ = new QSpinBox(this);
    // One step wider than real minutes at both ends. The values -1 and 60 exist only to reach
    // on_minute_changed(), which turns them into 59 or 0 and carries into the hour.
    minute_spin_->setRange(-1, 60);
    minute_spin_->setValue(0);
    minute_spin_->setSuffix(QStringLiteral(" 分"));
    until_label_ = new QLabel(QStringLiteral("始発まで"), this);
    until_row->addWidget(hour_spin_);
    until_row->addWidget(minute_spin_);
    until_row->addWidget(until_label_);
    right->addLayout(until_row);
    right->addStretch();

    return right;
}

// The custom button reads its spin box, the others read the table: id 6 gives 60 minutes. The 0
// stored in the custom row is never returned.
int DuplicateTrainWithConditionsDialog::get_offset_minutes() const {
    const int id = offset_group_->checkedId();
    if (id == CUSTOM_ID)
        return custom_spin_->value();
    // Also covers -1, the id when no button is checked, which must not index the table.
    if (id < 0 || id >= int(OFFSET_CHOICES.size()))
        return 0;
    return OFFSET_CHOICES[id].second;
}

bool DuplicateTrainWithConditionsDialog::should_duplicate_subsequent() const {
    return subsequent_cb_->isChecked();
}

int DuplicateTrainWithConditionsDialog::get_train_num_increment() const {
    return train_num_spin_->value();
}

int DuplicateTrainWithConditionsDialog::get_named_num_increment() const {
    return named_num_spin_->value();
}

bool DuplicateTrainWithConditionsDialog::is_repeat_until_enabled() const {
    return repeat_cb_->isChecked();
}

// Reads the fields even while they are disabled, so the value counts only if
// is_repeat_until_enabled() is true. The preset of 24 hours 0 minutes gives 86400.
int DuplicateTrainWithConditionsDialog::get_repeat_until_time_seconds() const {
    return hour_spin_->value() * 3600 + minute_spin_->value() * 60;
}

void DuplicateTrainWithConditionsDialog::accept() {
    // With a step of 0 or less, repeated copies would never get closer to the end time. Returning
    // without the base call keeps the dialog open with its entries, so the user can correct them.
    if (is_repeat_until_enabled() && get_offset_minutes() <= 0) {
        prompts().critical(this, QStringLiteral("エラー"),
                           QStringLiteral("時刻の増加量が0以下に設定されているときに列車を反復"
                                          "して複製することはできません"));
        return;
    }
    QDialog::accept();
}

void DuplicateTrainWithConditionsDialog::on_offset_changed() {
    // Disabling keeps the number, so it is still there when the user returns to the custom choice.
    custom_spin_->setEnabled(offset_group_->checkedId() == CUSTOM_ID);
}

void DuplicateTrainWithConditionsDialog::on_repeat_toggled(bool on) {
    hour_spin_->setEnabled(on);
    minute_spin_->setEnabled(on);
    until_label_->setEnabled(on);
}

// Carries between minutes and hours. Stepping down from 24:00 gives -1, which becomes 23:59;
// stepping up from 23:59 gives 60, which becomes 24:00. At hour 0 or 99 only the minutes wrap and
// the hour stays at its limit.
void DuplicateTrainWithConditionsDialog::on_minute_changed(int value) {
    if (value == -1) {
        {
            // Holds back the signal of this correction, so the slot is not entered again. The
            // inner scope lifts the block before the hour is changed.
            const QSignalBlocker block(minute_spin_);
            minute_spin_->setValue(59);
        }
        if (hour_spin_->value() > 0)
            hour_spin_->setValue(hour_spin_->value() - 1);
    } else if (value == 60) {
        {
            const QSignalBlocker block(minute_spin_);
            minute_spin_->setValue(0);
        }
        if (hour_spin_->value() < 99)
            hour_spin_->setValue(hour_spin_->value() + 1);
    }
}

} // namespace tramola
