#include "features/invoices/widgets/invoice_status_style.h"

#include "core/localization/app_localization.h"
#include "core/theme/neumorphic_theme.h"

#include <QStringList>

namespace kesto {

namespace invoiceStyle {

// Status colours of the sales screens, kept in this one place.
namespace {
constexpr QRgb green = 0xFF2E9E4F;
constexpr QRgb blue = 0xFF2563EB;
constexpr QRgb red = 0xFFDC2626;
constexpr QRgb orange = 0xFFF08C00;
constexpr QRgb grey = 0xFF8A8F98;
constexpr QRgb amber = 0xFFFF8F00;
}  // namespace

QColor accentBlue() { return QColor::fromRgba(NeumorphicTheme::brandColor); }
QColor paidGreen() { return QColor::fromRgba(green); }
QColor cancelRed() { return QColor::fromRgba(red); }
QColor warningAmber() { return QColor::fromRgba(amber); }
// The light theme's ink is dark in both themes; the dark theme's own ink is too light for white text.
QColor scanSlate() { return NeumorphicPalette::light().textPrimary; }

QString localizedStatus(const QString& status) {
    static const QStringList known = {"draft", "sent", "paid", "overdue", "cancelled"};
    const QString lower = status.toLower();
    if (known.contains(lower)) return tx(lower).toUpper();
    return status.toUpper();
}

QColor detailStatusColor(const QString& status) {
    if (status == QStringLiteral("paid")) return QColor::fromRgba(green);
    if (status == QStringLiteral("sent")) return QColor::fromRgba(blue);
    if (status == QStringLiteral("overdue")) return QColor::fromRgba(red);
    if (status == QStringLiteral("cancelled")) {
        // Black at 54 % on light pages; on dark pages the same weight of white.
        QColor c = NeumorphicTheme::isDark() ? QColor(Qt::white) : QColor(Qt::black);
        c.setAlphaF(0.54f);
        return c;
    }
    return QColor::fromRgba(orange);
}

QColor listStatusColor(const QString& status) {
    if (status == QStringLiteral("draft")) return QColor::fromRgba(grey);
    return detailStatusColor(status);
}

}  // namespace invoiceStyle

}  // namespace kesto
