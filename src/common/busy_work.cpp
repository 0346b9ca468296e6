/*
 * Moves a blocking job onto a temporary thread while a local event loop keeps the caller waiting,
 * then passes back any exception.
 */
#include "busy_work.h"

#include <QApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <exception>
#include <memory>

namespace tramola {

void run_busy(QWidget* window, const std::function<void()>& work) {
    std::exception_ptr failure;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    QEventLoop loop;
    // The signal is emitted on the worker, so quit is queued to this thread; work that ends before
    // exec starts still ends the loop.
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    bool busy = false;
    QTimer cursor;
    cursor.setSingleShot(true);
    QObject::connect(&cursor, &QTimer::timeout, [&] {
        busy = true;
        QApplication::setOverrideCursor(Qt::WaitCursor);
    });
    cursor.start(500);
    thread->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    thread->wait();
    if (busy) {
        QApplication::restoreOverrideCursor();
        if (window)
            window->repaint();
    }
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace tramola
