// The body of a screen that waits for data: a spinner while loading, a centred message (an
// error, "nothing here"), or the content itself. The message is made when first shown: most
// stacks go from the spinner to their content and never need one (a screen holds several).
#pragma once

#include "shared/widgets/app_icons.h"

#include <QStackedWidget>
#include <optional>

namespace kesto {

class LoadingSpinner;
class EmptyState;

class StateStack : public QStackedWidget {
    Q_OBJECT
public:
    // `messageIcon` is drawn large and faded above the message.
    explicit StateStack(QWidget* content, std::optional<AppIcon> messageIcon = std::nullopt, QWidget* parent = nullptr);

    void showBusy();
    void showMessage(const QString& text);
    void showContent();

    bool isBusy() const;
    bool isShowingContent() const;
    // The message shown, or empty when the spinner or the content is shown.
    QString message() const;

private:
    LoadingSpinner* m_busy;
    EmptyState* m_message = nullptr;
    QWidget* m_content;
    std::optional<AppIcon> m_messageIcon;
};

}  // namespace kesto
