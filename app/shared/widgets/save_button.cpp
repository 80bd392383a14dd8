#include "shared/widgets/save_button.h"

#include "core/routing/app_router.h"
#include "core/utils/app_exception.h"
#include "shared/widgets/snack_bar.h"

#include <QCoro/QCoroFuture>

namespace kesto {
namespace {

// The job is taken by value: the coroutine keeps its own copy while the button may be gone.
// Awaited as a named local: GCC 12 may destroy a temporary inside a co_await twice.
QCoro::Task<> awaitJob(SaveButton::Job job) {
    auto running = job();
    co_await running;
}

}  // namespace

SaveButton::SaveButton(const QString& text, const QColor& color, QWidget* parent) : ColorButton(text, color, parent) {
    setObjectName(QStringLiteral("saveButton"));
    connect(this, &QAbstractButton::clicked, this, &SaveButton::press);
}

void SaveButton::setJob(Job job) {
    m_task = [job = std::move(job)]() { return awaitJob(job); };
}

void SaveButton::setDone(AppRouter* router, std::function<void()> done) {
    m_router = router;
    m_done = std::move(done);
}

void SaveButton::leaveOnSuccess(AppRouter* router) {
    setDone(router, [router = QPointer<AppRouter>(router)] {
        if (router) router->pop();
    });
}

void SaveButton::press() {
    if (isBusy() || !isEnabled()) return;
    if (m_check && !m_check()) return;
    if (!m_task) return;
    run();
}

QCoro::Task<> SaveButton::run() {
    QPointer<SaveButton> self(this);
    setBusy(true);
    // Copied into the frame: the button may be deleted while the job runs.
    const Task task = m_task;
    try {
        QCoro::Task<> running = task();
        co_await std::move(running);
    } catch (...) {
        const QString text = failureText(std::current_exception());
        if (!self) co_return;
        setBusy(false);
        SnackBar::show(this, text, SnackBar::Kind::Error);
        emit failed(text);
        co_return;
    }
    if (!self) co_return;
    setBusy(false);
    emit succeeded();
    if (!self) co_return;
    if (m_done && m_router && m_router->isShowing(this)) m_done();
}

}  // namespace kesto
