#include "core/theme/neumorphic_box.h"

#include "core/theme/neumorphic_theme.h"

#include <QEvent>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPaintEvent>
#include <QPixmapCache>
#include <QVBoxLayout>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace kesto {

namespace {

// Three box passes approximate a Gaussian. The CSS-style blur radius is mapped to a sigma
// small enough for the shadow to fade out inside the shadow band.
int passRadius(qreal blur, qreal dpr) { return std::max(1, int(std::lround(blur * 0.22 * dpr))); }

void boxBlurLine(uchar* data, int count, int stride, int r, std::vector<int>& buffer) {
    buffer.resize(size_t(count));
    for (int i = 0; i < count; ++i) buffer[size_t(i)] = data[i * stride];
    const int window = 2 * r + 1;
    int sum = 0;
    for (int i = -r; i <= r; ++i) sum += buffer[size_t(std::clamp(i, 0, count - 1))];
    for (int i = 0; i < count; ++i) {
        data[i * stride] = uchar(sum / window);
        const int out = std::clamp(i - r, 0, count - 1);
        const int in = std::clamp(i + r + 1, 0, count - 1);
        sum += buffer[size_t(in)] - buffer[size_t(out)];
    }
}

// Blurs an 8-bit alpha mask in place.
void blurMask(QImage& mask, int r) {
    std::vector<int> buffer;
    const int w = mask.width(), h = mask.height();
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y) boxBlurLine(mask.scanLine(y), w, 1, r, buffer);
        uchar* bits = mask.bits();
        const int stride = int(mask.bytesPerLine());
        for (int x = 0; x < w; ++x) boxBlurLine(bits + x, h, stride, r, buffer);
    }
}

// A blurred shadow of `shape` (or, inset, of everything outside it) moved by `offset`.
QImage shadowImage(const QSize& size, qreal dpr, const QPainterPath& shape, const NeumorphicBox::Shadow& s) {
    QImage mask(size, QImage::Format_Alpha8);
    mask.fill(0);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(dpr, dpr);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        if (s.inset) {
            QPainterPath outside;
            outside.addRect(QRectF(-50, -50, size.width() / dpr + 100, size.height() / dpr + 100));
            outside = outside.subtracted(shape.translated(s.offset));
            p.drawPath(outside);
        } else {
            p.drawPath(shape.translated(s.offset));
        }
    }
    blurMask(mask, passRadius(s.blurRadius, dpr));
    QImage out(size, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.drawImage(0, 0, mask);
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(out.rect(), s.color);
    return out;
}

// The box's column, its child standing `shift` pixels sideways of where the column places it
// (see setShift). The child is moved after placing: a box layout keeps what it places inside
// its own rect.
class ShiftedColumn : public QVBoxLayout {
public:
    using QVBoxLayout::QVBoxLayout;
    void setGeometry(const QRect& r) override {
        QVBoxLayout::setGeometry(r);
        // A column with nothing to change leaves the child where the last shift put it.
        if (QWidget* child = this->child(); child && child->pos() != m_placed) m_rest = child->pos();
        place();
    }
    void setShift(int dx) {
        m_shift = dx;
        place();
    }
    int shift() const { return m_shift; }

private:
    QWidget* child() const {
        QLayoutItem* item = count() > 0 ? itemAt(0) : nullptr;
        return item ? item->widget() : nullptr;
    }
    void place() {
        QWidget* child = this->child();
        if (!child) return;
        if (m_rest.x() == std::numeric_limits<int>::min()) m_rest = child->pos();
        m_placed = m_rest + QPoint(m_shift, 0);
        child->move(m_placed);
    }
    int m_shift = 0;
    QPoint m_rest{std::numeric_limits<int>::min(), 0};
    QPoint m_placed{std::numeric_limits<int>::min(), 0};
};

QMargins lerp(const QMargins& a, const QMargins& b, qreal t) {
    auto mix = [t](int x, int y) { return int(std::lround(x + (y - x) * t)); };
    return {mix(a.left(), b.left()), mix(a.top(), b.top()), mix(a.right(), b.right()), mix(a.bottom(), b.bottom())};
}

}  // namespace

NeumorphicBox::NeumorphicBox(QWidget* child, QWidget* parent) : QWidget(parent), m_layout(new ShiftedColumn(this)) {
    setAttribute(Qt::WA_TranslucentBackground, false);
    m_layout->setSpacing(0);
    applyInsets(m_target.insets);
    m_from = m_target;
    if (child) setChild(child);
}

QVariantAnimation& NeumorphicBox::animation() {
    if (m_animation) return *m_animation;
    m_animation = new QVariantAnimation(this);
    m_animation->setDuration(animationMs);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setEasingCurve(QEasingCurve::InOutQuad);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        applyInsets(lerp(m_from.insets, m_target.insets, v.toReal()));
        update();
    });
    connect(m_animation, &QVariantAnimation::finished, this, [this] {
        m_from = m_target;
        update();
    });
    return *m_animation;
}

void NeumorphicBox::setChild(QWidget* child) {
    if (m_child == child) return;
    if (m_child) delete m_child.data();
    m_child = child;
    if (child) m_layout->addWidget(child);
}

void NeumorphicBox::setShift(int dx) {
    if (dx == shift()) return;
    static_cast<ShiftedColumn*>(m_layout)->setShift(dx);
    update();
}

int NeumorphicBox::shift() const { return static_cast<const ShiftedColumn*>(m_layout)->shift(); }

void NeumorphicBox::applyInsets(const QMargins& insets) {
    m_layout->setContentsMargins(insets + QMargins(shadowMargin, shadowMargin, shadowMargin, shadowMargin));
}

void NeumorphicBox::change(const std::function<void(Look&)>& edit) {
    // An animation under way starts again from where the eye is now: the target it was heading to.
    if (isAnimating()) m_from = m_target;
    edit(m_target);
    if (!isVisible()) {
        if (m_animation) m_animation->stop();
        m_from = m_target;
        applyInsets(m_target.insets);
        update();
        return;
    }
    animation().stop();
    animation().start();
}

void NeumorphicBox::setRadius(qreal radius) {
    if (radius == m_target.radius) return;
    m_target.radius = radius;
    m_from.radius = radius;  // the outline is not animated
    update();
}

void NeumorphicBox::setInsets(const QMargins& insets) {
    if (insets != m_target.insets) change([&](Look& l) { l.insets = insets; });
}

void NeumorphicBox::setPressed(bool pressed) {
    if (pressed != m_target.pressed) change([&](Look& l) { l.pressed = pressed; });
}

void NeumorphicBox::setShape(Shape shape) {
    if (shape == m_target.shape) return;
    m_target.shape = shape;
    m_from.shape = shape;
    update();
}

void NeumorphicBox::setColor(std::optional<QColor> color) {
    if (color != m_target.color) change([&](Look& l) { l.color = color; });
}

int NeumorphicBox::cornerOf(const Look& look) {
    return shadowMargin + int(std::ceil(std::max<qreal>(look.radius, 0))) + cornerReach;
}

QColor NeumorphicBox::colorOf(const Look& look) { return look.color.value_or(NeumorphicTheme::colors().background); }

std::array<NeumorphicBox::Shadow, 2> NeumorphicBox::shadowsOf(const Look& look) {
    const auto& c = NeumorphicTheme::colors();
    if (look.pressed)
        return {Shadow{c.lightShadow, {2, 2}, blurRadius, true}, Shadow{c.darkShadow, {-2, -2}, blurRadius, true}};
    return {Shadow{c.lightShadow, {-6, -6}, blurRadius, false}, Shadow{c.darkShadow, {6, 6}, blurRadius, false}};
}

QColor NeumorphicBox::surfaceColor() const { return colorOf(m_target); }
std::array<NeumorphicBox::Shadow, 2> NeumorphicBox::shadows() const { return shadowsOf(m_target); }

QRectF NeumorphicBox::surfaceRectOf(Shape shape, const QSizeF& size) {
    QRectF r = QRectF(QPointF(0, 0), size).adjusted(shadowMargin, shadowMargin, -shadowMargin, -shadowMargin);
    if (shape == Shape::Circle) {
        const qreal d = std::min(r.width(), r.height());
        r = QRectF(r.center().x() - d / 2, r.center().y() - d / 2, d, d);
    }
    return r;
}

QRectF NeumorphicBox::surfaceRect() const { return surfaceRectOf(m_target.shape, size()); }

QPainterPath NeumorphicBox::pathOf(const Look& look, const QSizeF& size) {
    QPainterPath path;
    const QRectF r = surfaceRectOf(look.shape, size);
    if (look.shape == Shape::Circle) {
        path.addEllipse(r);
    } else {
        const qreal radius = std::min(look.radius, std::min(r.width(), r.height()) / 2);
        path.addRoundedRect(r, radius, radius);
    }
    return path;
}

QPainterPath NeumorphicBox::surfacePath() const { return pathOf(m_target, size()); }

namespace {

// The run of rows down the middle column that is `surface` alone, around the middle row.
std::pair<int, int> solidRun(const QImage& image, const QColor& surface) {
    const int x = image.width() / 2, middle = image.height() / 2;
    const QRgb solid = surface.rgba();
    if (surface.alpha() != 255 || image.pixel(x, middle) != solid) return {0, 0};
    int top = middle, bottom = middle + 1;
    while (top > 0 && image.pixel(x, top - 1) == solid) --top;
    while (bottom < image.height() && image.pixel(x, bottom) == solid) ++bottom;
    return {top, bottom};
}

// The images of looks in the pixmap cache (which may have let one go since), by what they show,
// with their solid runs.
struct Drawing {
    QPixmapCache::Key key;
    std::pair<int, int> solid;
};
// What an image shows: found by its numbers (a new box asks once for its image, and a text
// key of nine numbers cost it more than the lookup).
struct LookKey {
    int width = 0, height = 0;
    qreal dpr = 0, radius = 0;  // a circle has the radius -1
    bool pressed = false;
    QRgb surface = 0, light = 0, dark = 0;
    bool operator==(const LookKey&) const = default;
};
size_t qHash(const LookKey& k, size_t seed = 0) {
    return qHashMulti(seed, k.width, k.height, k.dpr, k.radius, k.pressed, k.surface, k.light, k.dark);
}
QHash<LookKey, Drawing>& drawings() {
    static QHash<LookKey, Drawing> drawn;
    return drawn;
}

// `image` with the `span` columns (or rows) after `corner` replaced by `middle` copies of the
// first of them.
QImage widenMiddle(const QImage& image, int corner, int span, int middle, Qt::Orientation along) {
    const int w = image.width(), h = image.height();
    if (along == Qt::Horizontal) {
        QImage out(w - span + middle, h, image.format());
        for (int y = 0; y < h; ++y) {
            const auto* from = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            auto* to = reinterpret_cast<QRgb*>(out.scanLine(y));
            std::copy(from, from + corner, to);
            std::fill(to + corner, to + corner + middle, from[corner]);
            std::copy(from + corner + span, from + w, to + corner + middle);
        }
        return out;
    }
    QImage out(w, h - span + middle, image.format());
    const auto row = size_t(image.bytesPerLine());
    for (int y = 0; y < out.height(); ++y) {
        const int source = y < corner ? y : y < corner + middle ? corner : y - middle + span;
        std::memcpy(out.scanLine(y), image.constScanLine(source), row);
    }
    return out;
}

}  // namespace

QPixmap NeumorphicBox::renderLook(const Look& look, const QSizeF& logical, qreal dpr, std::pair<int, int>* solidRows,
                                  QPixmapCache::Key* cacheKey) {
    const QSize size = (logical * dpr).toSize();
    if (size.isEmpty()) return {};
    const QColor surface = colorOf(look);
    const auto shadows = shadowsOf(look);
    const LookKey key{size.width(), size.height(), dpr, look.shape == Shape::Circle ? -1.0 : look.radius, look.pressed,
                      surface.rgba(), shadows[0].color.rgba(), shadows[1].color.rgba()};
    QPixmap cached;
    if (const auto hit = drawings().constFind(key); hit != drawings().cend() && QPixmapCache::find(hit->key, &cached)) {
        if (solidRows) *solidRows = hit->solid;
        if (cacheKey) *cacheKey = hit->key;
        return cached;
    }

    // A side longer than its two corners is rendered one pixel longer than they are and its middle
    // widened by copies (whole device pixels only): a blur of the whole would cost several times
    // as much, and along a straight side every pixel is the same.
    const qreal corner = cornerOf(look), pieced = 2 * corner + 1;
    const bool whole = dpr == std::round(dpr);
    const bool wideMiddle = whole && look.shape != Shape::Circle && logical.width() > pieced;
    const bool tallMiddle = whole && look.shape != Shape::Circle && logical.height() > pieced;
    QImage canvas = renderWhole(look, QSizeF(wideMiddle ? pieced : logical.width(), tallMiddle ? pieced : logical.height()), dpr);
    const int d = int(dpr);
    if (wideMiddle) canvas = widenMiddle(canvas, int(corner) * d, d, int(logical.width() - 2 * corner) * d, Qt::Horizontal);
    if (tallMiddle) canvas = widenMiddle(canvas, int(corner) * d, d, int(logical.height() - 2 * corner) * d, Qt::Vertical);
    const std::pair<int, int> run = solidRun(canvas, surface);
    if (solidRows) *solidRows = run;
    QPixmap pixmap = QPixmap::fromImage(std::move(canvas));
    pixmap.setDevicePixelRatio(dpr);
    if (drawings().size() > 1000) drawings().clear();
    const Drawing drawing{QPixmapCache::insert(pixmap), run};
    drawings().insert(key, drawing);
    if (cacheKey) *cacheKey = drawing.key;
    return pixmap;
}

QImage NeumorphicBox::renderWhole(const Look& look, const QSizeF& logical, qreal dpr) {
    const QSize size = (logical * dpr).toSize();
    const QColor surface = colorOf(look);
    const auto shadows = shadowsOf(look);
    const QPainterPath shape = pathOf(look, logical);
    QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        QPainter p(&canvas);
        p.setRenderHint(QPainter::Antialiasing);
        if (!look.pressed) {
            for (const auto& s : shadows) p.drawImage(0, 0, shadowImage(size, dpr, shape, s));
            p.scale(dpr, dpr);
            p.fillPath(shape, surface);
        } else {
            p.save();
            p.scale(dpr, dpr);
            p.fillPath(shape, surface);
            p.restore();
            QImage clip(size, QImage::Format_ARGB32_Premultiplied);
            clip.fill(Qt::transparent);
            {
                QPainter q(&clip);
                q.setRenderHint(QPainter::Antialiasing);
                q.scale(dpr, dpr);
                q.fillPath(shape, Qt::black);
            }
            QImage inner(size, QImage::Format_ARGB32_Premultiplied);
            inner.fill(Qt::transparent);
            {
                QPainter q(&inner);
                for (const auto& s : shadows) q.drawImage(0, 0, shadowImage(size, dpr, shape, s));
                // Keep only what falls inside the surface (a full-size mask also clears outside).
                q.setCompositionMode(QPainter::CompositionMode_DestinationIn);
                q.drawImage(0, 0, clip);
            }
            p.drawImage(0, 0, inner);
        }
    }
    return canvas;
}

void NeumorphicBox::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    const int dx = shift();
    p.translate(dx, 0);
    const QRect exposed = event->rect().translated(-dx, 0);
    if (isAnimating()) {
        // Cross-fade the two looks over a solid surface of the blended colour.
        const qreal t = m_animation->currentValue().toReal();
        const QColor a = colorOf(m_from), b = colorOf(m_target);
        const QColor mixed = QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                                              a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(surfacePath(), mixed);
        p.setOpacity(1.0 - t);
        drawLook(p, m_from, exposed);
        p.setOpacity(t);
        drawLook(p, m_target, exposed);
    } else {
        drawLook(p, m_target, exposed);
    }
}

// Along a straight side, a blurred rounded rectangle is the same at every point, so a few images
// of a look (radius, pressed, colours) serve boxes of every size: the corners are drawn as they
// are and the middle (up to `middleRun` pixels long) is copied as often as the side needs.
// Copies, not one pixel stretched: the raster engine's scaled path costs several times a plain
// copy. A side too short for two corners is rendered at its own length, and a circle at its own
// size.
void NeumorphicBox::drawLook(QPainter& p, const Look& look, const QRect& exposed) const {
    const qreal dpr = devicePixelRatioF();
    const QSizeF logical = size();
    const int corner = cornerOf(look);
    const qreal pieced = 2 * corner + 1;
    if (look.shape == Shape::Circle || (logical.width() < pieced && logical.height() < pieced)) {
        p.drawPixmap(0, 0, renderLook(look, logical, dpr));
        return;
    }
    struct Run {
        qreal at, length, from;  // on the widget (logical); where it starts in the image (its pixels)
    };
    // The runs of one side: the side whole, or a corner, the middle in runs of the image's
    // middle, and the other corner. `middle` gets the widget's middle (empty for a whole side).
    auto runsOf = [&](qreal length, qreal& protoLength, std::pair<qreal, qreal>& middle) -> QList<Run> {
        if (length < pieced) {
            protoLength = length;
            middle = {0, 0};
            return {{0, length, 0}};
        }
        // The image's middle: as long as this side needs, in steps of powers of two (a card's
        // short sides need a few pixels), and never more than `middleRun`.
        const qreal c = corner;
        const int run = int(std::min<quint32>(middleRun, std::bit_ceil(quint32(std::ceil(length - 2 * c)))));
        protoLength = 2 * corner + run;
        middle = {c, length - c};
        QList<Run> runs{{0, c, 0}};
        for (qreal at = c; at < length - c; at += run) runs.append({at, std::min<qreal>(run, length - c - at), c * dpr});
        runs.append({length - c, c, (c + run) * dpr});
        return runs;
    };
    QSizeF protoSize;
    std::pair<qreal, qreal> middleX, middleY;
    const QList<Run> columns = runsOf(logical.width(), protoSize.rwidth(), middleX);
    const QList<Run> rows = runsOf(logical.height(), protoSize.rheight(), middleY);
    // Where the image this box drew last stands in the pixmap cache, with what it was drawn for:
    // finding it by what it shows costs a key built of nine numbers, many times a look's
    // compare. The box holds no image of its own: the cache's limit holds for every box.
    const auto shadows = shadowsOf(look);
    const Drawn drawn{(protoSize * dpr).toSize(), dpr, look.radius, look.pressed, colorOf(look).rgba(),
                      shadows[0].color.rgba(), shadows[1].color.rgba()};
    QPixmap proto;
    if (!(m_drawnFor == drawn) || !QPixmapCache::find(m_drawnKey, &proto)) {
        proto = renderLook(look, protoSize, dpr, &m_drawnSolid, &m_drawnKey);
        m_drawnFor = drawn;
    }
    const std::pair<int, int> solid = m_drawnSolid;
    if (proto.isNull()) return;
    // Down the middle column, the rows of the image that are the surface colour alone (most of
    // a card's area) are filled with it, not copied from the image. Whole device pixels only.
    const QColor surface = colorOf(look);
    const bool fills = middleX.second > middleX.first && solid.second > solid.first && dpr == std::round(dpr);
    // Only what the paint exposes: a piece clipped away still costs the raster engine its setup.
    const QRectF shown = exposed;
    auto draw = [&](const Run& c, const Run& r, qreal from, qreal to) {  // rows from..to of run r
        const QRectF target(c.at, from, c.length, to - from);
        if (to > from && target.intersects(shown))
            p.drawPixmap(target, proto, QRectF(c.from, r.from + (from - r.at) * dpr, c.length * dpr, (to - from) * dpr));
    };
    for (const Run& r : rows) {
        // The part of this run that is solid in the middle column, in whole widget pixels.
        qreal y0 = r.at + r.length, y1 = y0;
        if (fills) {
            const qreal s0 = std::max<qreal>(r.from, solid.first), s1 = std::min<qreal>(r.from + r.length * dpr, solid.second);
            if (s1 > s0) {
                y0 = std::ceil(r.at + (s0 - r.from) / dpr);
                y1 = std::max(y0, std::floor(r.at + (s1 - r.from) / dpr));
            }
        }
        const QRectF fill(middleX.first, y0, middleX.second - middleX.first, y1 - y0);
        if (y1 > y0 && fill.intersects(shown)) p.fillRect(fill, surface);
        for (const Run& c : columns) {
            const bool inMiddle = c.at >= middleX.first && c.at < middleX.second;
            if (!inMiddle || y1 <= y0) {
                draw(c, r, r.at, r.at + r.length);
            } else {
                draw(c, r, r.at, y0);
                draw(c, r, y1, r.at + r.length);
            }
        }
    }
}

void NeumorphicBox::changeEvent(QEvent* event) {
    // The theme switched: the palette colours read at paint time changed.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) update();
    QWidget::changeEvent(event);
}

}  // namespace kesto
