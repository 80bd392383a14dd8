/*
 * Loads the picture or picks the letter once, in the constructor, so painting never reads the disk
 * and a file changed later shows only in a new avatar.
 */
#include "features/auth/widgets/account_avatar.h"

#include "core/theme/neumorphic_theme.h"
#include "shared/widgets/badges.h"

#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>

namespace kesto {

AccountAvatar::AccountAvatar(const AccountProfile& profile, QWidget* parent, int side) : QWidget(parent) {
    setFixedSize(side, side);
    if (profile.avatarPath && !profile.avatarPath->isEmpty() && QFileInfo::exists(*profile.avatarPath))
        m_image = QImage(*profile.avatarPath);
    const QString name = profile.displayName.trimmed();
    // A name of only spaces gives "B", while "  anna" gives "A".
    m_letter = name.isEmpty() ? QStringLiteral("B") : name.left(1).toUpper();
}

void AccountAvatar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath circle;
    circle.addEllipse(QRectF(rect()));
    const QColor brand = NeumorphicTheme::colors().brand;
    // A file that exists but cannot be decoded leaves a null image and falls through to the
    // letter.
    if (!m_image.isNull()) {
        paintImageInCircle(p, m_image, QRectF(rect()));
        return;
    }
    p.fillPath(circle, NeumorphicTheme::withAlpha(brand, 0.15));
    QFont f = NeumorphicTheme::font();
    // Keeps the letter in proportion: 18 pixels at a side of 44, 13 at 32.
    f.setPixelSize(height() * 18 / 44);
    f.setBold(true);
    p.setFont(f);
    p.setPen(brand);
    p.drawText(rect(), Qt::AlignCenter, m_letter);
}

}  // namespace kesto
