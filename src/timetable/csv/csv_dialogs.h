/*
 * Declares the two modal dialogs that collect the settings of a CSV export or import, and the
 * struct that carries the import's answer. A caller constructs a dialog, runs it, and takes the
 * result by value from options() or choice(), so the result outlives the dialog. Export options
 * use the struct of csv_export.h, which also supplies the starting ticks.
 */
#pragma once

// The option dialogs of the CSV export and import. Their values are read once after the
// dialog was accepted and are never stored: every run starts from the defaults.

#include "core/csv/csv.h"
#include "csv_export.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;

namespace tramola {

class ExportCsvSettingsDialog : public QDialog {
    Q_OBJECT

public:
    explicit ExportCsvSettingsDialog(QWidget* parent = nullptr);

    // Reads the boxes at the moment of the call, so it must run while the dialog still exists.
    CsvExportOptions options() const;

    // The accessors lend out the widgets; the dialog is their Qt parent and deletes them. A tick
    // in this first box means that all trains are exported.
    QCheckBox* chk_in_service_only() const { return chk_in_service_only_; }
    QCheckBox* chk_split_station() const { return chk_split_station_; }
    QCheckBox* chk_train_number() const { return chk_train_number_; }
    QCheckBox* chk_operation_day() const { return chk_operation_day_; }
    QCheckBox* chk_operation_number() const { return chk_operation_number_; }
    QCheckBox* chk_car_count() const { return chk_car_count_; }
    QCheckBox* chk_train_type() const { return chk_train_type_; }
    QCheckBox* chk_named_number() const { return chk_named_number_; }
    QCheckBox* chk_destination() const { return chk_destination_; }
    QCheckBox* chk_resolve_destination() const { return chk_resolve_destination_; }
    QCheckBox* chk_subsequent() const { return chk_subsequent_; }
    QCheckBox* chk_note() const { return chk_note_; }
    QCheckBox* chk_include_pass() const { return chk_include_pass_; }
    QCheckBox* chk_show_seconds() const { return chk_show_seconds_; }
    QCheckBox* chk_over24() const { return chk_over24_; }

private:
    QCheckBox* chk_in_service_only_ = nullptr;
    QCheckBox* chk_split_station_ = nullptr;
    QCheckBox* chk_train_number_ = nullptr;
    QCheckBox* chk_operation_day_ = nullptr;
    QCheckBox* chk_operation_number_ = nullptr;
    QCheckBox* chk_car_count_ = nullptr;
    QCheckBox* chk_train_type_ = nullptr;
    QCheckBox* chk_named_number_ = nullptr;
    QCheckBox* chk_destination_ = nullptr;
    QCheckBox* chk_resolve_destination_ = nullptr;
    QCheckBox* chk_subsequent_ = nullptr;
    QCheckBox* chk_note_ = nullptr;
    QCheckBox* chk_include_pass_ = nullptr;
    QCheckBox* chk_show_seconds_ = nullptr;
    QCheckBox* chk_over24_ = nullptr;
};

// When filled by choice(), skip_duplicate_numbers is false whenever delete_existing is true.
struct CsvImportChoice {
    CsvEncoding encoding = CsvEncoding::Utf8;
    bool delete_existing = false;
    bool skip_duplicate_numbers = false;
};

class ImportCsvSettingsDialog : public QDialog {
    Q_OBJECT

public:
    // The three texts are only displayed as the import target; they do not select where the data
    // goes.
    ImportCsvSettingsDialog(const QString& route_name, const QString& diagram_name,
                            const QString& direction_text, QWidget* parent = nullptr);

    CsvImportChoice choice() const;

    QLabel* lbl_target_info() const { return lbl_target_info_; }
    QComboBox* combo_encoding() const { return combo_encoding_; }
    QCheckBox* chk_delete_existing() const { return chk_delete_existing_; }
    QCheckBox* chk_skip_duplicate_number() const { return chk_skip_duplicate_number_; }

private:
    // The skip box has no effect while everything is deleted first.
    void _on_delete_existing_changed(int state);

    QLabel* lbl_target_info_ = nullptr;
    QComboBox* combo_encoding_ = nullptr;
    QCheckBox* chk_delete_existing_ = nullptr;
    QCheckBox* chk_skip_duplicate_number_ = nullptr;
};

} // namespace tramola
