#include "features/splash/screens/splash_screen.h"

#include "core/routing/router_provider.h"
#include "core/theme/neumorphic_theme.h"
#include "features/splash/data/data_file_gate.h"
#include "features/splash/data/startup_routing.h"
#include "features/splash/widgets/data_file_problem_page.h"
#include "shared/widgets/app_logo.h"

#include <QEasingCurve>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVariantAnimation>

namespace kesto {

SplashScreen::SplashScreen(CellContainer& cells, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SplashScreen"));
    m_animation = new QVariantAnimation(this);
    m_animation->setDuration(1200);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        const qreal t = v.toReal();
        m_scale = 0.8 + 0.2 * QEasingCurve(QEasingCurve::OutBack).valueForProgress(t);
        m_opacity = QEasingCurve(QEasingCurve::InQuad).valueForProgress(t);
        update();
    });
    m_animation->start();

    QPointer<SplashScreen> self(this);
    CellContainer* container = &cells;
    StartupNavigation navigation;
    // Still there and still the shown page: a splash that was replaced stays quiet even
    // before its deletion comes round.
    navigation.mounted = [self, container] { return !self.isNull() && container->read(routerProvider)->isShowing(self); };
    navigation.go = [container](const QString& location, const QVariant& extra) {
        container->read(routerProvider)->go(location, extra);
    };
    // The pause runs on a timer of this page, not inside the check: a splash replaced before
    // it ends leaves no routing check waiting for ever (nor its frame behind at exit).
    const int delayMs = navigation.delayMs;
    navigation.delayMs = 0;
    // A data file that cannot be used is told on this page, in place of routing on.
    QTimer::singleShot(delayMs, this, [self, container, navigation = std::move(navigation)] {
        openDataFileThenRoute(*container, navigation, [self, container](const DataFileProblem& problem) {
            if (self) showDataFileProblem(*self, *container, problem);
        });
    });
}

void SplashScreen::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A white page in both themes, so the mark reads in the light theme's ink on it.
    const NeumorphicPalette& colors = NeumorphicPalette::light();
    p.fillRect(rect(), Qt::white);

    const qreal logoSide = 140, gap = 24;
    QFont title = font();
    title.setPixelSize(34);
    title.setBold(true);
    QFont tagline = font();
    tagline.setPixelSize(15);
    const qreal titleHeight = QFontMetricsF(title).height();
    const qreal taglineHeight = QFontMetricsF(tagline).height();
    const qreal columnHeight = logoSide + gap + titleHeight + 8 + taglineHeight;

    p.setOpacity(m_opacity);
    p.translate(width() / 2.0, height() / 2.0);
    p.scale(m_scale, m_scale);
    qreal y = -columnHeight / 2;
    paintAppLogo(p, QRectF(-logoSide / 2, y, logoSide, logoSide));
    y += logoSide + gap;
    p.setFont(title);
    p.setPen(colors.textPrimary);
    p.drawText(QRectF(-width() / 2.0, y, width(), titleHeight), Qt::AlignCenter, QStringLiteral("Kesto Vudevov"));
    y += titleHeight + 8;
    p.setFont(tagline);
    p.setPen(colors.textSecondary);
    p.drawText(QRectF(-width() / 2.0, y, width(), taglineHeight), Qt::AlignCenter, QStringLiteral("Business Money Manager"));
}

}  // namespace kesto
