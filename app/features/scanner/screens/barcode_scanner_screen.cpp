/*
 * Builds the scanner page and joins camera, frame decoder and barcode gun to one scan session.
 * Frames go two ways: to the view that paints them and to the decoder, whose captures reach the
 * session's onDetect, while typed and gun codes enter through onManualCode. The session answers
 * with changed, which refreshes the banner and basket figures, or with finished, which ends the
 * page. Back, Done and the session's result share m_ended, so the page emits finished at most
 * once. The camera is started at the end of the constructor, when everything its signals touch
 * exists, and stopped in the destructor.
 */
#include "features/scanner/screens/barcode_scanner_screen.h"
#include "core/theme/neumorphic_theme.h"
#include "core/utils/currency_utils.h"

#include "core/platform/platform.h"
#include "features/scanner/data/barcode_decoder.h"
#include "features/scanner/widgets/barcode_gun_listener.h"
#include "shared/widgets/icon_button.h"

#include <QDialog>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace kesto {

namespace {

// QColor's constructor from an RGB number ignores the alpha byte, so these are opaque; a
// translucent shade needs setAlphaF, as the aiming border shows.
const QColor blue(0xFF2563EB);
const QColor green(0xFF059669);
const QColor amber(0xFFFF6F00);
const QColor totalGreen(0xFF10B981);
const QColor dialogGrey(0xFF212121);
// Side of the aiming square. The texts of the notice derive their fixed widths from it (258 and
// 246), so a change here wraps them anew.
constexpr int aimSide = 270;

// The app's font is set in pixels (its point size reads -1), fonts made elsewhere in points.
void enlarge(QFont& f, qreal factor) {
    // Pixel sizes are whole numbers: 14 px enlarged by 1.3 gives 18.2 and is set as 18. Point
    // sizes keep their fraction.
    if (f.pixelSize() > 0)
        f.setPixelSize(int(std::lround(f.pixelSize() * factor)));
    else
        f.setPointSizeF(f.pointSizeF() * factor);
}

// Callers with an icon append a second QPushButton rule with a larger padding-left. It has to come
// after this one, since of two equally specific rules the later wins.
QString buttonStyle(const QColor& background) {
    return QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 8px;"
                          " padding: 10px 18px; font-weight: 600; }"
                          "QPushButton:hover { background: %2; }")
        .arg(background.name(), background.lighter(115).name());
}

// A small line icon drawn in place (keyboard, torch, camera switch, camera off, cart, check).
class LineIcon : public QWidget {
public:
    enum Kind { Keyboard, Torch, SwitchCamera, CameraOff, Cart, Check, Warning, Scanner };
    LineIcon(Kind kind, QColor color, int size, QWidget* parent = nullptr)
        : QWidget(parent), m_kind(kind), m_color(color) {
        setFixedSize(size, size);
        // Icons lie on top of buttons as child widgets; mouse events pass through them to the
        // button.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // Static, so that ScannerBanner can draw a sign without a child widget. Shapes are given as
    // fractions of r and mapped by at(): for a 20 by 20 rectangle at (1, 1), at(0.5, 0.36) is (11,
    // 8.2). The save and restore pair keeps pen, brush and render hint from leaking into the
    // caller's painter.
    static void paint(QPainter& p, Kind kind, const QRectF& r, const QColor& color) {
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        // The stroke is a twelfth of the width but never thinner than 1.5: an icon of 22 px, drawn
        // in its inner 20, gets about 1.67 and one of 64 px about 5.2.
        QPen pen(color, std::max(1.5, r.width() / 12.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        const double w = r.width(), h = r.height();
        const QPointF o = r.topLeft();
        auto at = [&](double x, double y) { return o + QPointF(x * w, y * h); };
        switch (kind) {
        case Keyboard: {
            p.drawRoundedRect(QRectF(at(0.08, 0.25), at(0.92, 0.78)), w * 0.08, w * 0.08);
            // With a round cap a point comes out as a dot as wide as the pen. The keys run from x
            // 0.24 to 0.75 in rows at 0.40 and 0.54.
            for (int row = 0; row < 2; ++row)
                for (int col = 0; col < 4; ++col) p.drawPoint(at(0.24 + col * 0.17, 0.40 + row * 0.14));
            p.drawLine(at(0.30, 0.66), at(0.70, 0.66));
            break;
        }
        case Torch: {
            QPolygonF bolt;
            bolt << at(0.58, 0.06) << at(0.22, 0.56) << at(0.48, 0.56) << at(0.40, 0.94) << at(0.78, 0.42) << at(0.52, 0.42);
            p.drawPolygon(bolt);
            break;
        }
        case SwitchCamera: {
            p.drawRoundedRect(QRectF(at(0.08, 0.28), at(0.92, 0.84)), w * 0.08, w * 0.08);
            p.drawLine(at(0.36, 0.28), at(0.42, 0.16));
            p.drawLine(at(0.42, 0.16), at(0.58, 0.16));
            p.drawLine(at(0.58, 0.16), at(0.64, 0.28));
            // Arc angles count in sixteenths of a degree, counter-clockwise from three o'clock.
            // The two arcs cover 30 to 180 and 210 to 360 degrees, which leaves two gaps of 30.
            p.drawArc(QRectF(at(0.32, 0.40), at(0.68, 0.74)), 30 * 16, 150 * 16);
            p.drawArc(QRectF(at(0.32, 0.40), at(0.68, 0.74)), 210 * 16, 150 * 16);
            break;
        }
        case CameraOff: {
            p.drawRoundedRect(QRectF(at(0.06, 0.30), at(0.70, 0.80)), w * 0.06, w * 0.06);
            QPolygonF lens;
            lens << at(0.70, 0.46) << at(0.94, 0.32) << at(0.94, 0.78) << at(0.70, 0.64);
            p.drawPolygon(lens);
            p.drawLine(at(0.08, 0.10), at(0.92, 0.94));
            break;
        }
        case Cart: {
            p.drawLine(at(0.06, 0.16), at(0.20, 0.16));
            QPolygonF basket;
            basket << at(0.20, 0.16) << at(0.30, 0.64) << at(0.82, 0.64) << at(0.92, 0.30) << at(0.24, 0.30);
            // A polyline is not closed, so no stroke runs from the last point back to the handle;
            // that point, at x 0.24, already lies beside the left side of the basket.
            p.drawPolyline(basket);
            p.drawEllipse(at(0.36, 0.82), w * 0.06, w * 0.06);
            p.drawEllipse(at(0.76, 0.82), w * 0.06, w * 0.06);
            break;
        }
        case Check: {
            p.drawEllipse(QRectF(at(0.06, 0.06), at(0.94, 0.94)));
            QPolygonF tick;
            tick << at(0.28, 0.52) << at(0.44, 0.68) << at(0.74, 0.36);
            p.drawPolyline(tick);
            break;
        }
        case Warning: {
            QPolygonF tri;
            // The first point is repeated at the end because drawPolyline does not close the
            // outline itself.
            tri << at(0.5, 0.08) << at(0.94, 0.88) << at(0.06, 0.88) << at(0.5, 0.08);
            p.drawPolyline(tri);
            p.drawLine(at(0.5, 0.36), at(0.5, 0.60));
            p.drawPoint(at(0.5, 0.74));
            break;
        }
        case Scanner: {
            p.drawLine(at(0.08, 0.30), at(0.08, 0.08));
            p.drawLine(at(0.08, 0.08), at(0.30, 0.08));
            p.drawLine(at(0.70, 0.08), at(0.92, 0.08));
            p.drawLine(at(0.92, 0.08), at(0.92, 0.30));
            p.drawLine(at(0.92, 0.70), at(0.92, 0.92));
            p.drawLine(at(0.92, 0.92), at(0.70, 0.92));
            p.drawLine(at(0.30, 0.92), at(0.08, 0.92));
            p.drawLine(at(0.08, 0.92), at(0.08, 0.70));
            for (double x : {0.26, 0.38, 0.46, 0.58, 0.66, 0.76}) p.drawLine(at(x, 0.30), at(x, 0.70));
            break;
        }
        }
        p.restore();
    }

protected:
    // A disabled button's icon is faded, so it does not look as if it could be pressed.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QColor color = m_color;
        // A child widget is disabled together with its parent, so setEnabled on the button is
        // enough to fade the icon.
        if (!isEnabled()) color.setAlphaF(0.3f);
        paint(p, m_kind, QRectF(rect()).adjusted(1, 1, -1, -1), color);
    }

private:
    Kind m_kind;
    QColor m_color;
};

// The button shows no text, so the tooltip doubles as its name for screen readers. The icon is a
// child widget and not a QIcon, which lets it follow the button's enabled state by itself.
QToolButton* actionButton(LineIcon::Kind kind, const QString& tooltip, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setToolTip(tooltip);
    b->setAccessibleName(tooltip);
    b->setFixedSize(40, 40);
    b->setAutoRaise(true);
    b->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 20px; }"
                                    "QToolButton:hover { background: rgba(255,255,255,0.12); }"
                                    "QToolButton:disabled { background: transparent; }"));
    auto* icon = new LineIcon(kind, Qt::white, 22, b);
    // Centres the icon: (40 - 22) / 2 = 9.
    icon->move(9, 9);
    return b;
}

}  // namespace

// The camera picture (cropped to fill) with the aiming square on top.
class ScannerCameraView : public QWidget {
public:
    using QWidget::QWidget;
    // QImage shares its pixels, so keeping the frame copies none. update() only schedules a
    // repaint: frames that arrive before it runs replace each other and the last one is drawn.
    void setFrame(const QImage& frame) {
        m_frame = frame;
        update();
    }
    // Set while the page uses the camera and cleared for good by showUnavailable. The page reads
    // it as well: the torch button is enabled only while it holds, and the destructor stops the
    // camera only then.
    bool live = false;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::black);
        if (live && !m_frame.isNull()) {
            // Expanding scales by the larger ratio, so the picture covers the view and its
            // overhang is clipped. A 640 by 480 frame in a view of 400 by 600 becomes 800 by 600
            // and starts at x = (400 - 800) / 2 = -200, losing 200 on either side.
            const QSize scaled = m_frame.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
            const QRect target(QPoint((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled);
            p.drawImage(target, m_frame);
        }
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF aim((width() - aimSide) / 2.0, (height() - aimSide) / 2.0, aimSide, aimSide);
        QColor border = blue;
        border.setAlphaF(0.5);
        p.setPen(QPen(border, 1.5));
        p.drawRoundedRect(aim, 16, 16);
        p.setPen(QPen(blue, 5, Qt::SolidLine, Qt::RoundCap));
        const double m = 34;
        // Draws two arms of length m from the corner point c; dx and dy are 1 or -1 and point into
        // the square. The bottom right corner takes -1, -1, so its arms run left and up. The
        // points passed in sit 4 px inside the thin border.
        auto corner = [&](QPointF c, double dx, double dy) {
            p.drawLine(c, c + QPointF(dx * m, 0));
            p.drawLine(c, c + QPointF(0, dy * m));
        };
        corner(aim.topLeft() + QPointF(4, 4), 1, 1);
        corner(aim.topRight() + QPointF(-4, 4), -1, 1);
        corner(aim.bottomLeft() + QPointF(4, -4), 1, -1);
        corner(aim.bottomRight() + QPointF(-4, -4), -1, -1);
    }

private:
    QImage m_frame;
};

// The answer of the last scan: green with a check, or amber with a warning sign.
class ScannerBanner : public QWidget {
public:
    explicit ScannerBanner(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        m_effect = new QGraphicsOpacityEffect(this);
        setGraphicsEffect(m_effect);
        // The fade drives a graphics effect because windowOpacity acts on top-level windows alone
        // and the banner is a child.
        m_fade = new QPropertyAnimation(m_effect, "opacity", this);
        m_fade->setDuration(250);
        hide();
    }
    // Runs at every refresh. With a message the banner fades in, without one it fades out and then
    // hides. Both start from the opacity reached so far, so an answer that comes during a fade
    // turns it round without a jump. m_message is kept while fading out, so the text stays
    // readable until the banner is gone.
    void showMessage(const std::optional<QString>& message, bool success) {
        if (!message) {
            // Already hidden, as on the page's first refresh, so there is no fade to run.
            if (!isVisible()) return;
            m_fade->stop();
            m_fade->setStartValue(m_effect->opacity());
            m_fade->setEndValue(0.0);
            // Bound to this one fade: a lasting connection would also hide the banner at the end
            // of the next fade-in.
            connect(m_fade, &QPropertyAnimation::finished, this, &QWidget::hide, Qt::SingleShotConnection);
            m_fade->start();
            return;
        }
        m_message = *message;
        m_success = success;
        // An interrupted fade-out leaves its hide connected, as stop() does not emit finished.
        // Without this line the hide would fire when the fade-in completes and take the new
        // message away.
        disconnect(m_fade, &QPropertyAnimation::finished, this, nullptr);
        m_fade->stop();
        if (!isVisible()) {
            // Opacity goes to zero before show(), or the banner would flash up at its former
            // strength.
            m_effect->setOpacity(0.0);
            show();
        }
        m_fade->setStartValue(m_effect->opacity());
        m_fade->setEndValue(1.0);
        m_fade->start();
        raise();
        update();
    }
    QString message() const { return m_message; }
    bool success() const { return m_success; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_success ? green : amber);
        p.drawRoundedRect(QRectF(rect()), 12, 12);
        LineIcon::paint(p, m_success ? LineIcon::Check : LineIcon::Warning, QRectF(14, (height() - 24) / 2.0, 24, 24), Qt::white);
        QFont f = font();
        f.setBold(true);
        enlarge(f, 1.1);
        p.setFont(f);
        p.setPen(Qt::white);
        // The text starts at 50, which is the icon's 14 + 24 and a gap of 12; the width less 64
        // leaves a margin of 14 on the right.
        p.drawText(QRectF(50, 0, width() - 64, height()), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap, m_message);
    }

private:
    QGraphicsOpacityEffect* m_effect;
    QPropertyAnimation* m_fade;
    QString m_message;
    bool m_success = true;
};

BarcodeScannerScreen::BarcodeScannerScreen(Options options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options)) {
    setObjectName(QStringLiteral("barcodeScannerScreen"));
    // A plain widget leaves its background unpainted unless it is told to fill it with the
    // palette's Window colour, set to black below.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);

    // Session and decoder are children of the page and are destroyed with it. Both have to exist
    // before the connections further down.
    m_session = new BarcodeScanSession(m_options.continuous, m_options.onScan, m_options.itemCount, m_options.total, this);
    m_decoder = new FrameDecoder(this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* bar = new QWidget(this);
    bar->setFixedHeight(56);
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(8, 0, 8, 0);
    barRow->setSpacing(6);
    // The page's one bar holds its way back (an overlay adds no strip of its own above it).
    auto* back = new IconButton(AppIcon::ArrowBack, bar);
    back->setObjectName(QStringLiteral("scannerBack"));
    back->setIconColor(QColor(Qt::white));
    back->setMirroredInRtl(true);
    back->setToolTip(QStringLiteral("Back"));
    back->setAccessibleName(QStringLiteral("Back"));
    connect(back, &QToolButton::clicked, this, [this] {
        // Once the page has ended, a second click or a code still on its way must not emit
        // finished again.
        if (m_ended) return;
        m_ended = true;
        emit finished({});
    });
    barRow->addWidget(back);
    auto* title = new QLabel(m_options.title, bar);
    QFont tf = title->font();
    enlarge(tf, 1.3);
    tf.setBold(true);
    title->setFont(tf);
    title->setStyleSheet(QStringLiteral("color: white;"));
    barRow->addWidget(title, 1);
    auto* keyboard = actionButton(LineIcon::Keyboard, QStringLiteral("Type Code Manually"), bar);
    m_torchButton = actionButton(LineIcon::Torch, QStringLiteral("Toggle Flash"), bar);
    auto* flip = actionButton(LineIcon::SwitchCamera, QStringLiteral("Switch Camera"), bar);
    flip->setObjectName(QStringLiteral("switchCamera"));
    m_torchButton->setObjectName(QStringLiteral("toggleFlash"));
    m_flipButton = flip;
    barRow->addWidget(keyboard);
    barRow->addWidget(m_torchButton);
    barRow->addWidget(flip);
    column->addWidget(bar);

    m_body = new QWidget(this);
    column->addWidget(m_body, 1);
    // The body has no layout, as its children lie over each other. The filter sees its resizes and
    // layoutOverlays then places them by hand.
    m_body->installEventFilter(this);
    m_camera = new ScannerCameraView(m_body);

    // What shows when the camera cannot start, whatever the reason.
    m_unavailable = new QWidget(m_body);
    {
        auto* v = new QVBoxLayout(m_unavailable);
        v->setSpacing(14);
        v->addStretch(1);
        auto* icon = new LineIcon(LineIcon::CameraOff, NeumorphicTheme::swatch(NeumorphicTheme::Swatch::Slate), 64, m_unavailable);
        v->addWidget(icon, 0, Qt::AlignHCenter);
        auto* head = new QLabel(QStringLiteral("Camera unavailable on this device"), m_unavailable);
        QFont hf = head->font();
        enlarge(hf, 1.1);
        hf.setBold(true);
        head->setFont(hf);
        head->setWordWrap(true);
        head->setFixedWidth(aimSide - 12);
        head->setMinimumHeight(head->heightForWidth(aimSide - 12));
        head->setStyleSheet(QStringLiteral("color: white;"));
        head->setAlignment(Qt::AlignCenter);
        v->addWidget(head, 0, Qt::AlignHCenter);
        auto* hint = new QLabel(
            QStringLiteral("You can enter the barcode manually or scan using a USB/Bluetooth barcode scanner."), m_unavailable);
        hint->setWordWrap(true);
        hint->setAlignment(Qt::AlignCenter);
        // A wrapped label placed with an alignment gets its one-line width and a height
        // for it, which cuts the text off; a fixed width (inside the aiming square) gives
        // the height of all its lines.
        hint->setFixedWidth(aimSide - 24);
        hint->setMinimumHeight(hint->heightForWidth(aimSide - 24));
        hint->setStyleSheet(QStringLiteral("color: #B0B7C3;"));
        v->addWidget(hint, 0, Qt::AlignHCenter);
        auto* enter = new QPushButton(QStringLiteral("Enter Code Manually"), m_unavailable);
        enter->setObjectName(QStringLiteral("enterCodeManually"));
        // The icon takes x 14 to 34, so the text begins at 40, leaving a gap of 6.
        enter->setStyleSheet(buttonStyle(blue) + QStringLiteral("QPushButton { padding-left: 40px; }"));
        enter->setCursor(Qt::PointingHandCursor);
        auto* enterIcon = new LineIcon(LineIcon::Keyboard, Qt::white, 20, enter);
        enterIcon->move(14, 10);
        connect(enter, &QPushButton::clicked, this, &BarcodeScannerScreen::openManualEntry);
        v->addSpacing(6);
        v->addWidget(enter, 0, Qt::AlignHCenter);
        v->addStretch(1);
        m_unavailable->hide();
    }

    m_banner = new ScannerBanner(m_body);

    m_bottom = new QWidget(m_body);
    m_bottom->setObjectName(QStringLiteral("scannerPanel"));
    // Makes a plain QWidget paint the background its style sheet gives it.
    m_bottom->setAttribute(Qt::WA_StyledBackground);
    // The panel alone: an unnamed rule would paint every icon inside it (the Done check) dark.
    m_bottom->setStyleSheet(QStringLiteral("QWidget#scannerPanel { background: rgba(17,24,39,0.92); border-radius: 14px; }"));
    {
        auto* row = new QHBoxLayout(m_bottom);
        row->setContentsMargins(18, 12, 12, 12);
        // The count and total labels are made in this branch alone, which is why refresh() checks
        // them before use.
        if (m_options.continuous) {
            auto* texts = new QVBoxLayout;
            auto* countRow = new QHBoxLayout;
            countRow->addWidget(new LineIcon(LineIcon::Cart, Qt::white, 22, m_bottom));
            m_countLabel = new QLabel(m_bottom);
            m_countLabel->setStyleSheet(QStringLiteral("color: white; font-weight: 600; background: transparent;"));
            countRow->addWidget(m_countLabel, 1);
            texts->addLayout(countRow);
            m_totalLabel = new QLabel(m_bottom);
            m_totalLabel->setStyleSheet(QStringLiteral("color: %1; font-weight: 700; background: transparent;").arg(totalGreen.name()));
            texts->addWidget(m_totalLabel);
            row->addLayout(texts, 1);
            auto* done = new QPushButton(QStringLiteral("Done"), m_bottom);
            done->setObjectName(QStringLiteral("done"));
            done->setStyleSheet(buttonStyle(blue) + QStringLiteral("QPushButton { padding-left: 38px; }"));
            auto* doneIcon = new LineIcon(LineIcon::Check, Qt::white, 20, done);
            doneIcon->move(12, 10);
            // Camera codes do not end continuous mode, so this is its regular way out, with an
            // empty result like Back.
            connect(done, &QPushButton::clicked, this, [this] {
                if (m_ended) return;
                m_ended = true;
                emit finished({});
            });
            row->addWidget(done);
        } else {
            row->addWidget(new LineIcon(LineIcon::Scanner, Qt::white, 22, m_bottom));
            auto* hint = new QLabel(QStringLiteral("Point camera at product barcode or QR code"), m_bottom);
            hint->setObjectName(QStringLiteral("cameraHint"));
            hint->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
            row->addWidget(hint, 1);
        }
    }

    connect(keyboard, &QToolButton::clicked, this, &BarcodeScannerScreen::openManualEntry);
    BarcodeCamera& camera = Platform::barcodeCamera();
    // The torch is known once the camera runs; until then, and without one, it is off.
    m_torchButton->setEnabled(false);
    // m_torchOn records what was last asked of the camera; switching cameras and the destructor
    // rely on it to know whether a light has to be put out.
    connect(m_torchButton, &QToolButton::clicked, this, [this] {
        m_torchOn = !m_torchOn;
        Platform::barcodeCamera().setTorch(m_torchOn);
    });
    // Switching needs at least two cameras.
    flip->setEnabled(camera.isAvailable() && camera.cameraCount() > 1);
    connect(flip, &QToolButton::clicked, this, [this] {
        BarcodeCamera& c = Platform::barcodeCamera();
        // The torch goes off before the switch, while the call still reaches the camera that has
        // it lit. The button stays disabled until the new camera has been asked, as it may have no
        // torch.
        if (m_torchOn) c.setTorch(false);
        m_torchOn = false;
        m_torchButton->setEnabled(false);
        c.switchCamera();
        // A failure reported during the switch clears live through showUnavailable, and the button
        // then has to stay off.
        if (m_camera->live) m_torchButton->setEnabled(c.torchSupported());
    });

    connect(m_session, &BarcodeScanSession::changed, this, &BarcodeScannerScreen::refresh);
    connect(m_session, &BarcodeScanSession::finished, this, [this](const QString& code) {
        if (m_ended) return;
        m_ended = true;
        emit finished(code);
    });
    connect(m_decoder, &FrameDecoder::detected, m_session, &BarcodeScanSession::onDetect);
    // A USB or Bluetooth gun types its code: taken as if typed into the manual entry.
    auto* gun = new BarcodeGunListener(this);
    // With a callback in continuous mode, gun codes skip the busy and repeat checks of onDetect:
    // the same article scanned twice in a row calls onScan twice, even within the repeat window.
    connect(gun, &BarcodeGunListener::scanned, m_session, [this](const QString& code) { m_session->onManualCode(code); });

    if (camera.isAvailable()) {
        // Set before start(), so that a failure signalled from inside that call can clear it
        // again.
        m_camera->live = true;
        m_decoder->attach(camera);
        // The view is the context object, so the connection ends when the view is destroyed.
        connect(&camera, &BarcodeCamera::frameReady, m_camera, [this](const QImage& f) { m_camera->setFrame(f); });
        connect(&camera, &BarcodeCamera::failed, this, [this](const QString&) { showUnavailable(); });
        connect(&camera, &BarcodeCamera::started, this, [this] {
            // A start reported after a failure must not bring the torch button back, hence the
            // check.
            if (m_camera->live) m_torchButton->setEnabled(Platform::barcodeCamera().torchSupported());
        });
        camera.start();
    } else {
        showUnavailable();
    }
    // Fills in the opening count and total, as the session emits nothing until a code has been
    // answered.
    refresh();
}

// The child widgets are still alive while this body runs, so m_camera can be read. If the page
// never had a camera, or lost it to a failure, there is nothing to put out or stop.
BarcodeScannerScreen::~BarcodeScannerScreen() {
    if (m_camera->live) {
        BarcodeCamera& camera = Platform::barcodeCamera();
        if (m_torchOn) camera.setTorch(false);
        camera.stop();
        // QObject would drop these connections too, but only in its own destructor, after this
        // class's members are gone. Until then a camera signal could still run a lambda that uses
        // them.
        disconnect(&camera, nullptr, this, nullptr);
    }
}

bool BarcodeScannerScreen::cameraShown() const { return m_camera->live; }

// Called from the constructor when there is no camera, and by the camera's failed signal at any
// later time, so it must bear being run twice. With live cleared the view paints black instead of
// the last frame; manual entry and the gun go on working.
void BarcodeScannerScreen::showUnavailable() {
    m_camera->live = false;
    m_camera->update();
    m_torchButton->setEnabled(false);
    m_flipButton->setEnabled(false);
    // No camera, nothing to point: the hint panel would contradict the notice. The basket
    // panel stays, with its Done.
    if (!m_options.continuous) m_bottom->hide();
    m_unavailable->show();
    layoutOverlays();
}

// Reads the whole state from the session and takes no arguments, so one slot serves any change.
// When only the figures changed, the banner is handed its present message again.
void BarcodeScannerScreen::refresh() {
    m_banner->showMessage(m_session->feedbackMessage(), m_session->feedbackSuccess());
    if (m_countLabel) m_countLabel->setText(QString::number(m_session->itemCount()) + QStringLiteral(" Items In Cart"));
    if (m_totalLabel)
        m_totalLabel->setText(QStringLiteral("Total: ") + CurrencyUtils::formatPlain(m_options.currency, m_session->total()));
}

// Blocks in the dialog's own event loop until it is closed. Both Add and Return in the field
// accept it; Cancel leaves the session untouched.
void BarcodeScannerScreen::openManualEntry() {
    QDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("Manual Code Entry"));
    dialog.setObjectName(QStringLiteral("manualCodeDialog"));
    dialog.setStyleSheet(QStringLiteral("QDialog { background: %1; border-radius: 14px; }"
                                        "QLabel { color: white; }"
                                        "QLineEdit { background: #2C2C2C; color: white; border: 1px solid #424242;"
                                        " border-radius: 8px; padding: 8px; }"
                                        "QLineEdit:focus { border-color: %2; }")
                             .arg(dialogGrey.name(), blue.name()));
    auto* v = new QVBoxLayout(&dialog);
    v->setContentsMargins(22, 20, 22, 16);
    v->setSpacing(14);
    auto* head = new QHBoxLayout;
    head->addWidget(new LineIcon(LineIcon::Keyboard, blue, 24, &dialog));
    auto* title = new QLabel(QStringLiteral("Manual Code Entry"), &dialog);
    QFont f = title->font();
    f.setBold(true);
    enlarge(f, 1.2);
    title->setFont(f);
    head->addWidget(title, 1);
    v->addLayout(head);
    auto* field = new QLineEdit(&dialog);
    field->setObjectName(QStringLiteral("manualCode"));
    field->setPlaceholderText(QStringLiteral("Enter barcode or SKU code"));
    field->setMinimumWidth(320);
    v->addWidget(field);
    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), &dialog);
    cancel->setStyleSheet(QStringLiteral("QPushButton { color: #B0B7C3; background: transparent; border: none; padding: 8px 14px; font-weight: 600; }"));
    auto* add = new QPushButton(QStringLiteral("Add"), &dialog);
    add->setObjectName(QStringLiteral("add"));
    add->setStyleSheet(buttonStyle(blue));
    add->setDefault(true);
    actions->addWidget(cancel);
    actions->addWidget(add);
    v->addLayout(actions);
    connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    connect(add, &QPushButton::clicked, &dialog, &QDialog::accept);
    connect(field, &QLineEdit::returnPressed, &dialog, &QDialog::accept);
    field->setFocus();
    if (dialog.exec() != QDialog::Accepted) return;
    // The dialog lives on the stack, so its field can still be read after exec() returns.
    // onManualCode trims the text and ignores a blank one, so Add on an empty field just closes
    // the dialog.
    m_session->onManualCode(field->text());
}

bool BarcodeScannerScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_body && event->type() == QEvent::Resize) layoutOverlays();
    // The resize is only watched, not consumed: the base class result lets the body handle it as
    // usual.
    return QWidget::eventFilter(watched, event);
}

// Places the overlays from the body's present size and fixes their stacking. The camera view is
// not raised and stays lowest; above it come the notice, the banner and the panel, so Done stays
// within reach while the notice fills the whole area.
void BarcodeScannerScreen::layoutOverlays() {
    const QRect area = m_body->rect();
    m_camera->setGeometry(area);
    m_unavailable->setGeometry(area);
    // The clamp keeps the width from going negative while the body is narrower than the two
    // margins of 20.
    m_banner->setGeometry(20, 20, std::max(0, area.width() - 40), 56);
    const int panelHeight = m_options.continuous ? 86 : 56;
    // The panel keeps 20 px on either side up to a width of 560: a body 400 wide gives 360 at x
    // 20, one 800 wide gives 560 at x 120. In a body 600 high the basket panel starts at 600 - 86
    // - 24 = 490.
    const int panelWidth = std::min(area.width() - 40, 560);
    m_bottom->setGeometry((area.width() - panelWidth) / 2, area.height() - panelHeight - 24, panelWidth, panelHeight);
    m_unavailable->raise();
    m_banner->raise();
    m_bottom->raise();
}

}  // namespace kesto
