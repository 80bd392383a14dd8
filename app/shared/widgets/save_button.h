// The main button of a form. A press runs the form's check, then its job; while the job runs
// the button is busy and further presses (click, Enter, Space) do nothing. A failure shows in a
// red snack bar and the button is ready again. On success the done step runs only while the
// form is still the shown page: a save that ends after the user (or the lock) moved elsewhere
// never takes the new page away.
//
//   auto* save = new SaveButton(tx("save"), color);
//   save->setCheck([this] { return validate(); });
//   save->setTask([this]() -> QCoro::Task<> { co_await repository->create(...); });
//   save->leaveOnSuccess(router);           // pops the form; or setDone(router, [..] {...})
#pragma once

#include "shared/widgets/color_button.h"

#include <QCoro/QCoroTask>
#include <QFuture>
#include <QPointer>
#include <functional>

namespace kesto {

class AppRouter;

class SaveButton : public ColorButton {
    Q_OBJECT
public:
    using Job = std::function<QFuture<void>()>;
    using Task = std::function<QCoro::Task<>()>;

    explicit SaveButton(const QString& text, const QColor& color, QWidget* parent = nullptr);

    // Runs before the job; false (a field shows why) stops the press there.
    void setCheck(std::function<bool()> check) { m_check = std::move(check); }
    void setJob(Job job);
    void setTask(Task task) { m_task = std::move(task); }
    // Runs after a successful job while `router` still shows the page this button is on.
    void setDone(AppRouter* router, std::function<void()> done);
    // The usual done step: back to the page below.
    void leaveOnSuccess(AppRouter* router);

    // As a click: check, then the job. Ignored while busy.
    void press();

signals:
    void succeeded();
    void failed(const QString& message);

private:
    QCoro::Task<> run();

    std::function<bool()> m_check;
    Task m_task;
    QPointer<AppRouter> m_router;
    std::function<void()> m_done;
};

}  // namespace kesto
