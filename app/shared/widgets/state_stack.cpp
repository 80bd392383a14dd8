/*
 * Switches one area between spinner, message and content, starting on the spinner. The current
 * page is the only state: the queries compare it with the page pointers.
 */
#include "shared/widgets/state_stack.h"

#include "shared/widgets/loading_spinner.h"
#include "shared/widgets/empty_state.h"

namespace kesto {

StateStack::StateStack(QWidget* content, std::optional<AppIcon> messageIcon, QWidget* parent)
    : QStackedWidget(parent), m_busy(new LoadingSpinner(this)), m_content(content), m_messageIcon(messageIcon) {
    addWidget(m_busy);
    addWidget(m_content);
    showBusy();
}

void StateStack::showBusy() { setCurrentWidget(m_busy); }

void StateStack::showMessage(const QString& text) {
    if (!m_message) {
        m_message = new EmptyState(m_messageIcon, this);
        // Pushes the content from index 1 to 2, which is harmless because pages are chosen by
        // pointer, not by index.
        insertWidget(1, m_message);
    }
    m_message->setText(text);
    setCurrentWidget(m_message);
}

void StateStack::showContent() { setCurrentWidget(m_content); }
bool StateStack::isBusy() const { return currentWidget() == m_busy; }
bool StateStack::isShowingContent() const { return currentWidget() == m_content; }
QString StateStack::message() const { return m_message && currentWidget() == m_message ? m_message->text() : QString(); }

}  // namespace kesto
