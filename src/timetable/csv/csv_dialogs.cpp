/*
 * Builds the two option dialogs and turns the state of their widgets into plain structs. Each
 * constructor creates its controls in the order they appear on screen and connects OK to accept;
 * the caller runs the dialog and then calls options() or choice(). The export side takes its
 * starting ticks from a default CsvExportOptions, and the import side lets one box disable
 * another.
 */
#include "csv_dialogs.h"

#include "common/widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tramola {

ExportCsvSettingsDialog::ExportCsvSettingsDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("エクスポートオプション"));
    resize(320, 480);
    auto* layout = new QVBoxLayout(this);
    // The starting ticks come from the struct's own defaults, so changing a default there changes
    // the dialog as well.
    const CsvExportOptions defaults;
    // Each call appends its box to the layout, so the order of the calls below is the order the
    // user sees.
    const auto box = [&](const char16_t* label, bool on) {
        auto* b = new QCheckBox(QString::fromUtf16(label), this);
        b->setChecked(on);
        layout->addWidget(b);
        return b;
    };
    // A tick widens the export to trains that are not in service, which is why this box is paired
    // with all_trains in spite of its name.
    chk_in_service_only_ = box(u"営業列車以外も出力する", defaults.all_trains);
    chk_split_station_ = box(u"発/着の区別を駅名とは別の列に出力", defaults.split_station);
    chk_train_number_ = box(u"列車番号を出力", defaults.train_number);
    chk_operation_day_ = box(u"運転日を出力", defaults.operation_day);
    chk_operation_number_ = box(u"運用番号を出力", defaults.operation_number);
    chk_car_count_ = box(u"両数を出力", defaults.car_count);
    chk_train_type_ = box(u"種別・愛称を出力", defaults.train_type);
    chk_named_number_ = box(u"号数を出力", defaults.named_number);
    chk_destination_ = box(u"行き先を出力", defaults.destination);
    chk_resolve_destination_ =
        box(u"各列車の行き先に連続する列車の行き先を反映", defaults.resolve_destination);
    chk_subsequent_ = box(u"連続する列車を出力", defaults.subsequent);
    chk_note_ = box(u"備考を出力", defaults.note);
    chk_include_pass_ = box(u"通過・運転停車の時刻も出力する", defaults.include_pass);
    chk_show_seconds_ = box(u"発着時刻は秒まで出力する", defaults.show_seconds);
    chk_over24_ = box(u"24時以降の時刻表記を使用する", defaults.over24);
    QPushButton* ok = add_accept_cancel_row(this, layout, QStringLiteral("OK"),
                                            {.right_aligned = false, .cancel_auto_default = true});
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

// Each field is copied by hand from its box. An option added to the constructor needs its line
// here too, or the export keeps using the default whatever the user ticks.
CsvExportOptions ExportCsvSettingsDialog::options() const {
    CsvExportOptions o;
    o.all_trains = chk_in_service_only_->isChecked();
    o.split_station = chk_split_station_->isChecked();
    o.train_number = chk_train_number_->isChecked();
    o.operation_day = chk_operation_day_->isChecked();
    o.operation_number = chk_operation_number_->isChecked();
    o.car_count = chk_car_count_->isChecked();
    o.train_type = chk_train_type_->isChecked();
    o.named_number = chk_named_number_->isChecked();
    o.destination = chk_destination_->isChecked();
    o.resolve_destination = chk_resolve_destination_->isChecked();
    o.subsequent = chk_subsequent_->isChecked();
    o.note = chk_note_->isChecked();
    o.include_pass = chk_include_pass_->isChecked();
    o.show_seconds = chk_show_seconds_->isChecked();
    o.over24 = chk_over24_->isChecked();
    return o;
}

ImportCsvSettingsDialog::ImportCsvSettingsDialog(const QString& route_name,
                                                 const QString& diagram_name,
                                                 const QString& direction_text, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("インポートオプション"));
    resize(420, 280);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("インポート対象:"), this));
    lbl_target_info_ = new QLabel(route_name + QStringLiteral(" / ") + diagram_name +
                                      QLatin1Char(' ') + direction_text,
                                  this);
    QFont font = lbl_target_info_->font();
    font.setPixelSize(16);
    lbl_target_info_->setFont(font);
    lbl_target_info_->setIndent(10);
    layout->addWidget(lbl_target_info_);
    layout->addSpacing(20);

    layout->addWidget(new QLabel(QStringLiteral("CSVファイルの文字コード:"), this));
    combo_encoding_ = new QComboBox(this);
    // The encoding travels as item data, so choice() depends neither on the visible text nor on
    // the position. The first item added becomes the current one, which makes UTF-8 the
    // preselected encoding.
    combo_encoding_->addItem(QStringLiteral("UTF-8"), int(CsvEncoding::Utf8));
    combo_encoding_->addItem(QStringLiteral("Shift-JIS"), int(CsvEncoding::ShiftJis));
    layout->addWidget(combo_encoding_);
    layout->addSpacing(20);

    chk_delete_existing_ =
        new QCheckBox(QStringLiteral("既存の列車を全て削除してからインポート"), this);
    chk_skip_duplicate_number_ =
        new QCheckBox(QStringLiteral("既存の列車と列車番号が重複する列車を除外"), this);
    layout->addWidget(chk_delete_existing_);
    layout->addWidget(chk_skip_duplicate_number_);
    connect(chk_delete_existing_, &QCheckBox::stateChanged, this,
            &ImportCsvSettingsDialog::_on_delete_existing_changed);
    layout->addStretch();
    QPushButton* ok =
        add_accept_cancel_row(this, layout, QStringLiteral("OK"), {.cancel_auto_default = true});
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

// Disabling leaves the tick in place, so the earlier choice shows again once the delete box is
// cleared. choice() therefore cannot rely on the skip box alone.
void ImportCsvSettingsDialog::_on_delete_existing_changed(int state) {
    chk_skip_duplicate_number_->setEnabled(state == Qt::Unchecked);
}

CsvImportChoice ImportCsvSettingsDialog::choice() const {
    CsvImportChoice c;
    c.encoding = CsvEncoding(combo_encoding_->currentData().toInt());
    c.delete_existing = chk_delete_existing_->isChecked();
    // A disabled box can still be ticked: tick skip, then tick delete, and isChecked() stays true.
    // Deletion wins, so the result never asks for both.
    c.skip_duplicate_numbers = c.delete_existing ? false : chk_skip_duplicate_number_->isChecked();
    return c;
}

} // namespace tramola
