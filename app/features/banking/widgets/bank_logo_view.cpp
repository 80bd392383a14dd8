/*
 * Draws a bank's logo in a circle and keeps each view in step with the shared loader. setLogoUrl()
 * takes an image that is ready at once; otherwise the loader's finished signal leads to take().
 * While m_logo is null the painter draws the bank icon.
 */
#include "features/banking/widgets/bank_logo_view.h"

#include "core/theme/neumorphic_theme.h"
#include "features/banking/data/bank_logo_loader.h"
#include "shared/widgets/app_icons.h"

#include <QPainter>
#include <QPainterPath>

namespace kesto {

void paintBankLogo(QPainter& p, const QRectF& box, const QImage& logo, qreal iconSize) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath circle;
    circle.addEllipse(box);
    if (!logo.isNull()) {
        // Logos are often drawn for a white page: give them one.
        p.fillPath(circle, Qt::white);
        p.setClipPath(circle);
        // The whole logo is fitted, not cropped to fill: 200 x 100 in a 49-wide box becomes 49 x
        // 24.5, centred, and the clip cuts only what passes the circle.
        const QSizeF fitted = QSizeF(logo.size()).scaled(box.size(), Qt::KeepAspectRatio);
        const QRectF target(box.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
        p.drawImage(target, logo);
    } else {
        QColor tint(bankBlue);
        tint.setAlpha(NeumorphicTheme::isDark() ? 46 : 28);
        p.fillPath(circle, tint);
        const QRectF icon(box.center() - QPointF(iconSize / 2, iconSize / 2), QSizeF(iconSize, iconSize));
        // The last argument grows with the icon, 26 giving 2.0, and stays at 1.6 below about 21.
        paintAppIcon(p, AppIcon::Bank, icon, QColor(bankBlue), std::max(1.6, iconSize / 13.0));
    }
    p.restore();
}

BankLogoView::BankLogoView(int diameter, int iconSize, QWidget* parent) : QWidget(parent), m_iconSize(iconSize) {
    setFixedSize(diameter, diameter);
    // Lets clicks through to the card underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(&BankLogoLoader::shared(), &BankLogoLoader::finished, this, [this](const QString& address, bool) {
        // The loader serves all views, so answers for other addresses, including one this view has
        // since dropped, are ignored.
        if (address == m_address) take(address);
    });
}

void BankLogoView::setLogoUrl(const std::optional<QString>& address) {
    m_address = address.value_or(QString());
    // Cleared first, so the former bank's logo is not shown while the new one loads.
    m_logo = {};
    if (!m_address.isEmpty() && BankLogoLoader::shared().request(m_address) == BankLogoLoader::State::Ready) take(m_address);
    update();
}

void BankLogoView::take(const QString& address) {
    m_logo = BankLogoLoader::shared().image(address);
    update();
}

void BankLogoView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The half-pixel inset keeps the smoothed edge inside the widget.
    paintBankLogo(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_logo, m_iconSize);
}

}  // namespace kesto
