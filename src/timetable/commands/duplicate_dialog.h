/*
 * Declares a dialog whose input lives solely in its widgets: the getters read them at the time of
 * the call, so they can be used after exec for as long as the dialog object exists.
 */
#pragma once

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QSpinBox;

class QVBoxLayout;

namespace tramola {

// Collects the conditions of "条件を指定して列車を複製"; it changes nothing itself. The grid
// view passes the accepted values to duplicate_trains.
class DuplicateTrainWithConditionsDialog : public QDialog {
    Q_OBJECT

public:
    explicit DuplicateTrainWithConditionsDialog(QWidget* parent = nullptr);

    // May be 0 or negative; it is above 0 for certain only when the dialog was accepted with
    // repetition enabled.
    int get_offset_minutes() const;
    bool should_duplicate_subsequent() const;
    int get_train_num_increment() const;
    int get_named_num_increment() const;
    bool is_repeat_until_enabled() const;
    // Counted from 0:00 and allowed to pass 24 hours. It returns the fields' value even when
    // repetition is off, so ask is_repeat_until_enabled first.
    int get_repeat_until_time_seconds() const;

    // Widgets exposed for tests that drive the dialog.
    QButtonGroup* offset_group() const { return offset_group_; }
    QSpinBox* custom_offset_spin() const { return custom_spin_; }
    QCheckBox* subsequent_check() const { return subsequent_cb_; }
    QSpinBox* train_num_spin() const { return train_num_spin_; }
    QSpinBox* named_num_spin() const { return named_num_spin_; }
    QCheckBox* repeat_check() const { return repeat_cb_; }
    QSpinBox* repeat_hour_spin() const { return hour_spin_; }
    QSpinBox* repeat_minute_spin() const { return minute_spin_; }

public Q_SLOTS:
    void accept() override;

private:
    // Both builders return a layout without a parent, which the caller must add to its own. They
    // also fill the pointers below, so they run before any connection is made.
    QVBoxLayout* build_offset_column();
    QVBoxLayout* build_copy_column();
    void on_offset_changed();
    void on_repeat_toggled(bool on);
    void on_minute_changed(int value);

    // These are null until the builders run. The widgets get the dialog as parent, and Qt deletes
    // them with it.
    QButtonGroup* offset_group_ = nullptr;
    QSpinBox* custom_spin_ = nullptr;
    QCheckBox* subsequent_cb_ = nullptr;
    QSpinBox* train_num_spin_ = nullptr;
    QSpinBox* named_num_spin_ = nullptr;
    QCheckBox* repeat_cb_ = nullptr;
    QSpinBox* hour_spin_ = nullptr;
    QSpinBox* minute_spin_ = nullptr;
    QLabel* until_label_ = nullptr;
};

} // namespace tramola
