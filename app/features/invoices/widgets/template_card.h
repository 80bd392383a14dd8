// One card of the invoice-template grid: a schematic thumbnail of the A4 invoice in the
// template's colour, its name and category; selected cards wear the colour as border and glow.
#pragma once

#include "core/services/invoice_template.h"
#include "shared/widgets/tap_surface.h"

#include <QVariantAnimation>
#include <QWidget>

namespace kesto {

class TemplateCard : public TapSurface {
    Q_OBJECT
public:
    static constexpr int animationMs = 200;
    // Width : height of a card.
    static constexpr double aspect = 0.7;

    explicit TemplateCard(const InvoiceTemplateInfo& info, QWidget* parent = nullptr);
    const InvoiceTemplateInfo& info() const { return m_info; }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }

    // The thumbnail alone, in `rect` (also used for checks of its colours).
    static void paintMiniPreview(QPainter& p, const QRectF& rect, const InvoiceTemplateInfo& info);

signals:
    void tapped();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    InvoiceTemplateInfo m_info;
    bool m_selected = false;
    QVariantAnimation m_animation;  // 0 unselected .. 1 selected
};

// Two columns 12 apart, each card 0.7 as wide as it is tall; as tall as its content.
class TemplateGrid : public QWidget {
    Q_OBJECT
public:
    static constexpr int spacing = 12;
    explicit TemplateGrid(QWidget* parent = nullptr);
    const QList<TemplateCard*>& cards() const { return m_cards; }
    void setSelected(InvoiceTemplate t);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

signals:
    void templateTapped(InvoiceTemplate t);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QList<TemplateCard*> m_cards;
};

}  // namespace kesto
