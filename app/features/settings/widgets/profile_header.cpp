/*
 * Shows the current business and turns clicks into signals; it changes no account itself. The
 * constructor builds the widgets once, and setCompany and setSavedCount later fill them in
 * independently of each other. Buttons and the chip are connected straight to the header's
 * signals, while the avatar and its badge are plain painted widgets whose mouse events reach the
 * header through an event filter. The owner decides what each signal does, with savedCount to tell
 * one business from several.
 */
#include "features/settings/widgets/profile_header.h"

#include "core/localization/app_localization.h"
#include "core/theme/neumorphic_box.h"
#include "core/theme/neumorphic_theme.h"
#include "shared/widgets/app_icons.h"
#include "shared/widgets/badges.h"
#include "shared/widgets/chip.h"
#include "shared/widgets/color_button.h"
#include "shared/widgets/icon_button.h"
#include "shared/widgets/text_label.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace kesto {

namespace {

// A null image stands for "no logo": painting then falls back to the storefront icon, and
// showsLogo makes the same test, so the two agree.
class Avatar : public QWidget {
public:
    explicit Avatar(QWidget* parent) : QWidget(parent) {
        setFixedSize(80, 80);
        setCursor(Qt::PointingHandCursor);
        setObjectName(QStringLiteral("profileAvatar"));
    }
    void setLogo(const std::optional<QString>& path) {
        // No path, an empty one, a missing file and a file Qt cannot decode all end in a null
        // image. The file is read only here, so a logo changed on disk appears after the next
        // call.
        m_image = (path && !path->isEmpty() && QFileInfo::exists(*path)) ? QImage(*path) : QImage();
        update();
    }
    bool showsLogo() const { return !m_image.isNull(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath circle;
        circle.addEllipse(QRectF(rect()));
        const QColor brand = NeumorphicTheme::colors().brand;
        p.fillPath(circle, NeumorphicTheme::withAlpha(brand, 0.12));
        if (!m_image.isNull()) {
            paintImageInCircle(p, m_image, QRectF(rect()));
        } else {
            QRectF box(0, 0, 38, 38);
            // The 38-pixel box centred in the 80-pixel avatar has its corner at (21, 21).
            box.moveCenter(QRectF(rect()).center());
            paintAppIcon(p, AppIcon::Storefront, box, brand, 2.0);
        }
    }

private:
    QImage m_image;
};

// The round "+" at the avatar's lower corner.
class PlusBadge : public QWidget {
public:
    explicit PlusBadge(QWidget* parent) : QWidget(parent) {
        setFixedSize(26, 26);
        setCursor(Qt::PointingHandCursor);
        setObjectName(QStringLiteral("avatarPlusBadge"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(NeumorphicTheme::colors().background, 2));
        p.setBrush(NeumorphicTheme::colors().brand);
        // The 2-pixel pen is centred on the outline, so half of it falls outside the ellipse;
        // shrinking by 1 on every side keeps the ring from being clipped.
        p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
        QRectF box(0, 0, 14, 14);
        box.moveCenter(QRectF(rect()).center());
        paintAppIcon(p, AppIcon::Plus, box, Qt::white, 2.2);
    }
};

}  // namespace

ProfileHeader::ProfileHeader(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("profileHeader"));
    auto* body = new QWidget;
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(20);

    auto* avatarBox = new QWidget;
    // Larger than the 80-pixel avatar so that the badge can stick out: it runs from 60 to 86 on
    // both axes, 6 pixels past the avatar's edge.
    avatarBox->setFixedSize(88, 88);
    auto* avatar = new Avatar(avatarBox);
    avatar->move(0, 0);
    m_avatar = avatar;
    // Created after the avatar under the same parent, so it is stacked above it and takes the
    // clicks where the two overlap.
    m_badge = new PlusBadge(avatarBox);
    m_badge->move(88 - 28, 88 - 28);
    m_avatar->installEventFilter(this);
    m_badge->installEventFilter(this);
    row->addWidget(avatarBox, 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(6);
    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(8);
    m_name = new TextLabel({}, 22, QFont::Bold);
    m_name->setObjectName(QStringLiteral("profileName"));
    m_name->setElided(true);
    nameRow->addWidget(m_name, 0);
    m_add = new IconButton(AppIcon::Plus, nullptr, 28);
    m_add->setObjectName(QStringLiteral("addBusinessButton"));
    m_add->setToolTip(QStringLiteral("Add 2nd or 3rd Business"));
    m_add->setIconColor(NeumorphicTheme::colors().brand);
    nameRow->addWidget(m_add);
    m_chip = new Chip({}, NeumorphicTheme::success());
    m_chip->setObjectName(QStringLiteral("accountsChip"));
    m_chip->setIcon(AppIcon::People);
    m_chip->setClickable(true);
    m_chip->hide();
    nameRow->addWidget(m_chip);
    // The stretch takes the spare width, which keeps the name, the "+" and the chip together at
    // the leading side.
    nameRow->addStretch(1);
    texts->addLayout(nameRow);
    m_email = new TextLabel({}, 14, QFont::Normal, TextLabel::Tone::Secondary);
    m_email->setObjectName(QStringLiteral("profileEmail"));
    texts->addWidget(m_email);
    auto* lastRow = new QHBoxLayout;
    lastRow->setSpacing(12);
    m_currency = new Chip;
    m_currency->setObjectName(QStringLiteral("currencyChip"));
    lastRow->addWidget(m_currency);
    lastRow->addStretch(1);
    m_edit = new ColorButton(QStringLiteral("Edit Profile"), NeumorphicTheme::colors().brand);
    m_edit->setObjectName(QStringLiteral("editProfileButton"));
    lastRow->addWidget(m_edit);
    texts->addLayout(lastRow);
    // The texts were made without a parent; joining the row, which is already installed on body,
    // makes body their parent and owner.
    row->addLayout(texts, 1);

    auto* surface = new NeumorphicBox(body, this);
    surface->setInsets({24, 20, 24, 20});
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(surface);

    connect(m_add, &IconButton::clicked, this, &ProfileHeader::addClicked);
    connect(m_edit, &ColorButton::clicked, this, &ProfileHeader::editClicked);
    connect(m_chip, &Chip::clicked, this, &ProfileHeader::switchClicked);
    // Comes last because it uses both the chip and the avatar; it sets the first tooltip and
    // leaves the chip hidden.
    setSavedCount(0);
}

void ProfileHeader::setCompany(const QString& name, const std::optional<QString>& email, const QString& currency,
                               const std::optional<QString>& logoPath) {
    m_name->setText(name);
    m_email->setText(email ? *email : tx("administrator"));
    m_currency->setText(currency);
    // The member is a plain QWidget pointer because Avatar is local to this source file; the cast
    // holds as long as the constructor stores an Avatar there.
    static_cast<Avatar*>(m_avatar)->setLogo(logoPath);
}

bool ProfileHeader::showsLogo() const { return static_cast<Avatar*>(m_avatar)->showsLogo(); }

// The switcher makes sense from two businesses on: with 1 the chip is hidden and the avatar's
// tooltip offers editing, with 3 the chip reads "3 Accounts" and the tooltip offers switching.
// Only the tooltip changes here; the avatar emits the same signal either way, so its receiver has
// to choose by the count.
void ProfileHeader::setSavedCount(int count) {
    m_saved = count;
    m_chip->setVisible(count > 1);
    m_chip->setText(QString::number(count) + QStringLiteral(" Accounts"));
    m_avatar->setToolTip(count > 1 ? QStringLiteral("Switch Account") : QStringLiteral("Edit Business Profile"));
}

// Acts on the release of the left button and returns true for the two watched widgets, which ends
// the event there. The badge emits the same signal as the "+" beside the name. Other events go on
// to the base class and reach the widgets as usual.
bool ProfileHeader::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == m_avatar) emit avatarClicked();
        if (watched == m_badge) emit addClicked();
        return watched == m_avatar || watched == m_badge;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace kesto
