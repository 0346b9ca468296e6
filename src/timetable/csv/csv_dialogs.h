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

    CsvExportOptions options() const;

    QCheckBox* chk_in_service_only = nullptr;
    QCheckBox* chk_split_station = nullptr;
    QCheckBox* chk_train_number = nullptr;
    QCheckBox* chk_operation_day = nullptr;
    QCheckBox* chk_operation_number = nullptr;
    QCheckBox* chk_car_count = nullptr;
    QCheckBox* chk_train_type = nullptr;
    QCheckBox* chk_named_number = nullptr;
    QCheckBox* chk_destination = nullptr;
    QCheckBox* chk_resolve_destination = nullptr;
    QCheckBox* chk_subsequent = nullptr;
    QCheckBox* chk_note = nullptr;
    QCheckBox* chk_include_pass = nullptr;
    QCheckBox* chk_show_seconds = nullptr;
    QCheckBox* chk_over24 = nullptr;
};

struct CsvImportChoice {
    CsvEncoding encoding = CsvEncoding::Utf8;
    bool delete_existing = false;
    bool skip_duplicate_numbers = false;
};

class ImportCsvSettingsDialog : public QDialog {
    Q_OBJECT

public:
    ImportCsvSettingsDialog(const QString& route_name, const QString& diagram_name,
                            const QString& direction_text, QWidget* parent = nullptr);

    CsvImportChoice choice() const;

    QLabel* lbl_target_info = nullptr;
    QComboBox* combo_encoding = nullptr;
    QCheckBox* chk_delete_existing = nullptr;
    QCheckBox* chk_skip_duplicate_number = nullptr;

    // The skip box has no effect while everything is deleted first.
    void _on_delete_existing_changed(int state);
};

} // namespace tramola
