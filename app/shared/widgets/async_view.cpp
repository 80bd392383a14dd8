/*
 * Adds to StateStack a flag that tells an error from the empty state, as both are shown as a
 * message.
 */
#include "shared/widgets/async_view.h"

#include "core/localization/app_localization.h"

namespace kesto {

AsyncView::AsyncView(QWidget* content, std::optional<AppIcon> messageIcon, QWidget* parent)
    : StateStack(content, messageIcon, parent) {
    setObjectName(QStringLiteral("asyncView"));
    connect(this, &QStackedWidget::currentChanged, this, [this] { m_error = m_error && !message().isEmpty(); });
}

void AsyncView::showError(const QString& message) {
    showMessage(tx("error") + QStringLiteral(": ") + message);
    // Set after showMessage, since a page change during that call runs the handler that can clear
    // the flag.
    m_error = true;
}

void AsyncView::showEmpty() {
    m_error = false;
    showMessage(m_emptyText);
}

AsyncView::Shown AsyncView::shown() const {
    if (isBusy()) return Shown::Busy;
    if (isShowingContent()) return Shown::Content;
    return m_error ? Shown::Error : Shown::Empty;
}

}  // namespace kesto
