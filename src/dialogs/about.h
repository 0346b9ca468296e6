#pragma once

#include <QDialog>

namespace tramola {

// The application's name, icon and version, and the libraries it runs on.
class AboutDialog : public QDialog {
    Q_OBJECT

public:
    explicit AboutDialog(QWidget* parent = nullptr);

    void _copy_to_clipboard();
    // Behind the three library buttons: the C++ runtime, Qt, and the compression library
    // that the project files go through.
    void _show_runtime_info();
    void _show_qt_info();
    void _show_binding_info();

    // The library buttons' captions and dialog texts, so that what they show can be checked.
    static QString runtime_name();
    static QString runtime_major_version();
    static QString runtime_details();
    static QString binding_name();
    static QString binding_major_version();
    static QString binding_license();
};

} // namespace tramola
