// The cards of the read-only settings pages: a raised card with an optional icon and a bold
// title (and subtitle), then paragraphs and bullet lines; and the gradient banner at the top of
// such a page.
#pragma once

#include "shared/widgets/app_icons.h"

#include <QColor>
#include <QWidget>
#include <optional>

class QVBoxLayout;

namespace kesto {

class TextLabel;

class InfoCard : public QWidget {
    Q_OBJECT
public:
    InfoCard(const QString& title, const QString& subtitle = {}, std::optional<AppIcon> icon = std::nullopt,
             QColor accent = {}, QWidget* parent = nullptr);
    TextLabel* addParagraph(const QString& text);
    // A line with a small round dot at the reading side.
    void addBullet(const QString& text);
    void addWidget(QWidget* widget);
    QVBoxLayout* body() const { return m_body; }

private:
    QVBoxLayout* m_body;
    QColor m_accent;
};

// The banner: two colours of a gradient, white icon, title and lines, and a small white pill
// under them when a badge is given (named "bannerBadge").
class GradientBanner : public QWidget {
    Q_OBJECT
public:
    GradientBanner(QColor from, QColor to, AppIcon icon, const QString& title, const QStringList& lines,
                   const std::optional<QString>& badge = std::nullopt, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_from;
    QColor m_to;
};

}  // namespace kesto
