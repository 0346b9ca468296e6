#pragma once

#include <QWidget>

#include <functional>

namespace tramola {

// Runs long work (a save, a load) on a worker thread and waits for it while the window
// keeps painting; the user's input waits too. The busy cursor shows once the work has
// taken about half a second, and the window repaints when it ends. What `work` throws is
// thrown here. `work` must not touch anything that the GUI thread may change meanwhile:
// give it a copy.
void run_busy(QWidget* window, const std::function<void()>& work);

} // namespace tramola
