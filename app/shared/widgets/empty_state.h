// What a list shows when it has nothing to show: a centred message, optionally under a large
// faded icon.
#pragma once

#include "shared/widgets/app_icons.h"

#include <QLabel>
#include <QWidget>
#include <optional>

namespace kesto {

class TextLabel;

class EmptyState : public QWidget {
    Q_OBJECT
public:
    explicit EmptyState(std::optional<AppIcon> icon = std::nullopt, QWidget* parent = nullptr);
    void setText(const QString& text);
    QString text() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<AppIcon> m_icon;
    TextLabel* m_text;
};

// A centred text that fills its space ("No data available", an error), for a page whose
// body is rebuilt on each change.
QLabel* centredMessage(const QString& text, const QString& objectName = QStringLiteral("stateMessage"));

}  // namespace kesto
