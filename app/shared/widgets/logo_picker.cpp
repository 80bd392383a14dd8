/*
 * Shows a picked image in a circle, or a sign inviting one, and checks a newly picked file before
 * accepting it. pickImage() runs the dialog, tests the file with the documents' own loader and
 * hands it to setImagePath(), whose m_image then decides which of the two paintEvent() draws.
 */
#include "shared/widgets/logo_picker.h"

#include "core/localization/app_localization.h"
#include "core/platform/platform.h"
#include "core/services/document_paint.h"
#include "core/theme/neumorphic_theme.h"
#include "shared/widgets/app_icons.h"
#include "shared/widgets/badges.h"
#include "shared/widgets/snack_bar.h"

#include <QPainter>
#include <QPainterPath>

namespace kesto {

LogoPicker::LogoPicker(int diameter, const QString& caption, QWidget* parent) : TapSurface(parent), m_caption(caption) {
    setFixedSize(diameter, diameter);
    setObjectName(QStringLiteral("logoPicker"));
    setAccessibleName(caption.isEmpty() ? QStringLiteral("Logo") : caption);
}

void LogoPicker::setImagePath(const QString& path) {
    m_image = path.isEmpty() ? QImage() : QImage(path);
    update();
}

// Returns nothing both for a cancel and for a refused file; only the latter shows a message. The
// test comes before setImagePath(), so a refused file leaves the earlier image in place.
std::optional<QString> LogoPicker::pickImage(const QString& dialogTitle) {
    const std::optional<QString> path = Platform::fileDialogs().pickImage(dialogTitle);
    // A file the documents cannot read would show nothing here and fail every export later.
    if (path && !docpaint::loadLogo(*path)) {
        const QString types = docpaint::logoImageSuffixes().join(QStringLiteral(", ")).toUpper();
        SnackBar::show(this, tx("logo_unreadable").arg(types), SnackBar::Kind::Error);
        return std::nullopt;
    }
    if (path) setImagePath(*path);
    return path;
}

void LogoPicker::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QColor brand = NeumorphicTheme::colors().brand;
    // The inset leaves room for the ring, whose widest pen of 2.5 reaches 1.25 outside the circle
    // and would otherwise be clipped.
    const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
    QPainterPath circle;
    circle.addEllipse(box);
    p.fillPath(circle, NeumorphicTheme::withAlpha(brand, NeumorphicTheme::isDark() ? 0.22 : 0.10));
    if (!m_image.isNull()) {
        paintImageInCircle(p, m_image, box);
    } else {
        const qreal icon = box.width() * 0.3;
        const qreal captionHeight = m_caption.isEmpty() ? 0 : 20;
        QRectF iconBox(0, 0, icon, icon);
        // Moves the icon up by half the caption's height to keep the pair roughly centred. At a
        // diameter of 120 the box is 116 and the icon 34.8; with a caption its centre rises from
        // 60 to 50, and the words start at 69.4.
        iconBox.moveCenter(QPointF(box.center().x(), box.center().y() - captionHeight / 2));
        // The link tone reads on the dark surface too.
        const QColor ink = NeumorphicTheme::link();
        paintAppIcon(p, AppIcon::AddPhoto, iconBox, ink, 2.0);
        if (!m_caption.isEmpty()) {
            QFont f = font();
            f.setPixelSize(13);
            f.setBold(true);
            p.setFont(f);
            p.setPen(ink);
            p.drawText(QRectF(box.left(), iconBox.bottom() + 2, box.width(), captionHeight), Qt::AlignCenter, m_caption);
        }
    }
    // The ring is stronger while the picker has the keyboard focus.
    const bool ring = hasFocusRing();
    // Drawn last, so it lies over the edge of the image.
    p.setPen(QPen(NeumorphicTheme::withAlpha(brand, ring ? 0.9 : 0.35), ring ? 2.5 : 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(circle);
}

}  // namespace kesto
