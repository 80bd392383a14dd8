// The body of a screen fed by an AsyncValue: the spinner while it loads (unless old data is
// still there to show), the error as "Error: <failure>", the empty state when the data holds
// nothing, else the content.
//
//   auto* body = new AsyncView(list, AppIcon::People);
//   body->setEmptyText(tx("no_contacts_found"));
//   cells.listen(customersStreamProvider(id), this, [=](const auto& v) {
//       body->show(v, [](const auto& rows) { return rows.isEmpty(); });
//   });
#pragma once

#include "core/state/async_value.h"
#include "core/utils/app_exception.h"
#include "shared/widgets/state_stack.h"

#include <functional>
#include <type_traits>

namespace kesto {

class AsyncView : public StateStack {
    Q_OBJECT
public:
    enum class Shown { Busy, Error, Empty, Content };

    explicit AsyncView(QWidget* content, std::optional<AppIcon> messageIcon = std::nullopt, QWidget* parent = nullptr);

    void setEmptyText(const QString& text) { m_emptyText = text; }
    QString emptyText() const { return m_emptyText; }

    template <typename T>
    void show(const AsyncValue<T>& value, std::type_identity_t<std::function<bool(const T&)>> isEmpty = {}) {
        if (value.hasError()) {
            showError(failureText(value.error()));
            return;
        }
        const T* data = value.valueOrNull();
        if (!data) {
            showBusy();
            return;
        }
        if (isEmpty && isEmpty(*data)) {
            showEmpty();
            return;
        }
        showContent();
    }

    // For a page that draws a record only once it has arrived: the error, else the content
    // once something is drawn (a reload keeps it in view), else the spinner.
    template <typename T>
    void showDrawn(const AsyncValue<T>& value, bool drawn) {
        if (value.hasError())
            showError(failureText(value.error()));
        else if (drawn)
            showContent();
        else
            showBusy();
    }

    // "Error: <message>" in the screen's language.
    void showError(const QString& message);
    void showEmpty();
    Shown shown() const;

private:
    QString m_emptyText;
    bool m_error = false;
};

}  // namespace kesto
