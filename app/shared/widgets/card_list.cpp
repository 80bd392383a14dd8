#include "shared/widgets/card_list.h"

#include "core/localization/app_localization.h"
#include "shared/widgets/confirm_dialog.h"

#include "core/state/when_finished.h"
#include "core/theme/neumorphic_box.h"
#include "core/theme/neumorphic_theme.h"
#include "shared/widgets/app_icons.h"

#include <QKeyEvent>
#include <algorithm>
#include <utility>
#include <cstdlib>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QSet>
#include <QVBoxLayout>

namespace kesto {

namespace {
constexpr int dragStart = 8;  // pixels of sideways movement before a press becomes a swipe
const QColor swipeRed(0xFFE53935);
}  // namespace

CardRow::CardRow(QWidget* content, const QString& key, QWidget* parent) : NeumorphicBox(content, parent), m_key(key) {
    setObjectName(QStringLiteral("CardRow"));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setRadius(16);
    setInsets(QMargins(16, 12, 16, 12));
    content->setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSize CardRow::minimumSizeHint() const { return {0, NeumorphicBox::minimumSizeHint().height()}; }

// Under the box, as under a box that slides over the row: the delete mark a swipe uncovers and
// the focus ring.
void CardRow::paintEvent(QPaintEvent* event) {
    paintUnder();
    NeumorphicBox::paintEvent(event);
}

void CardRow::paintUnder() {
    const int offset = shift();
    if (offset == 0 && !hasFocus()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF surface = QRectF(rect()).adjusted(NeumorphicBox::shadowMargin, NeumorphicBox::shadowMargin,
                                                   -NeumorphicBox::shadowMargin, -NeumorphicBox::shadowMargin);
    if (offset != 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(swipeRed);
        p.drawRoundedRect(surface, 16, 16);
        // The bin sits at the end side, where the swipe started.
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const qreal x = rtl ? surface.left() + 24 : surface.right() - 24 - 24;
        paintAppIcon(p, AppIcon::Trash, QRectF(x, surface.center().y() - 12, 24, 24), Qt::white, 2.0);
    }
    if (hasFocus()) {
        QColor ring = NeumorphicTheme::colors().brand;
        ring.setAlpha(160);
        p.setPen(QPen(ring, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(surface.adjusted(-3, -3, 3, 3).translated(offset, 0), 18, 18);
    }
}

void CardRow::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return NeumorphicBox::mousePressEvent(event);
    m_pressed = true;
    m_dragging = false;
    m_pressAt = event->position().toPoint();
    setPressed(true);
}

void CardRow::mouseMoveEvent(QMouseEvent* event) {
    if (!m_pressed) return;
    const int dx = event->position().toPoint().x() - m_pressAt.x();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Only towards the start: left in left-to-right layouts, right in right-to-left ones.
    const int towardsStart = rtl ? std::max(0, dx) : std::min(0, dx);
    if (!m_deletable) return;
    if (!m_dragging && std::abs(towardsStart) >= dragStart) {
        m_dragging = true;
        setPressed(false);
    }
    if (m_dragging) setShift(towardsStart);
}

void CardRow::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_pressed || event->button() != Qt::LeftButton) return NeumorphicBox::mouseReleaseEvent(event);
    m_pressed = false;
    setPressed(false);
    if (m_dragging) {
        m_dragging = false;
        if (std::abs(shift()) >= width() * swipeThreshold)
            emit deleteRequested(m_key);
        else
            setShift(0);
        return;
    }
    if (rect().contains(event->position().toPoint())) emit activated(m_key);
}

void CardRow::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        emit activated(m_key);
        return;
    case Qt::Key_Delete:
        if (m_deletable) {
            emit deleteRequested(m_key);
            return;
        }
        break;
    default:
        break;
    }
    NeumorphicBox::keyPressEvent(event);
}

void CardRow::remove() { hide(); }

void CardRow::resetSwipe() { setShift(0); }

void CardRow::focusInEvent(QFocusEvent* event) {
    update();
    NeumorphicBox::focusInEvent(event);
}

void CardRow::focusOutEvent(QFocusEvent* event) {
    update();
    NeumorphicBox::focusOutEvent(event);
}

// Stacks the cards top to bottom. Neighbouring shadow bands overlap (they are mostly
// transparent), so cards sit closer than two full bands apart. A record whose card is not
// built yet (nullptr) takes the height of the built cards, and is built once it comes near
// the view.
class CardColumn : public QWidget {
public:
    static constexpr int overlap = 14;

    QList<CardRow*> rows;   // one per record; nullptr until built
    QList<int> tops;        // where each record's card starts, from the last place()
    // By the index they stand before, in order; nullptr until built (lazy headings).
    QList<QPair<int, QWidget*>> headings;
    QList<int> headingTops;
    int bottomPadding = 0;
    int estimate = 0;         // height of a card not built yet
    int headingEstimate = 0;  // height of a heading not built yet

    int heightOf(int i) const { return rows[i] ? rows[i]->sizeHint().height() : estimate; }
    bool skipped(int i) const { return rows[i] && rows[i]->isHidden(); }

    QSize sizeHint() const override { return {0, m_height}; }
    QSize minimumSizeHint() const override { return {0, m_height}; }

    void place() {
        qsizetype next = 0;
        int y = 0;
        bool afterCard = false;
        tops.resize(rows.size());
        headingTops.resize(headings.size());
        for (int i = 0; i <= rows.size(); ++i) {
            for (; next < headings.size() && headings[next].first <= i; ++next) {
                if (headings[next].first < i) continue;  // a negative index: not placed
                // A heading takes its full height below the last card's shadow band.
                QWidget* h = headings[next].second;
                if (afterCard) y += overlap;
                headingTops[next] = y;
                const int hh = h ? h->sizeHint().height() : headingEstimate;
                if (h) h->setGeometry(0, y, width(), hh);
                y += hh;
                afterCard = false;
            }
            if (i == rows.size()) break;
            tops[i] = y;
            if (skipped(i)) continue;
            const int h = heightOf(i);
            if (rows[i]) rows[i]->setGeometry(0, y, width(), h);
            y += h - overlap;
            afterCard = true;
        }
        m_height = (afterCard ? y + overlap : y) + bottomPadding;
        updateGeometry();
    }

protected:
    // The cards stand at the column's width: a column that only grew or shrank in height (as
    // it does after every place()) leaves them where they are.
    void resizeEvent(QResizeEvent* event) override {
        if (event->size().width() != event->oldSize().width()) place();
    }

private:
    int m_height = 0;
};

CardList::CardList(QWidget* parent) : QScrollArea(parent) {
    setObjectName(QStringLiteral("CardList"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_body = new CardColumn;
    // The cards stand from the top down: a column that grows or shrinks with the rows repaints
    // only what it gained, not every card still where it was.
    m_body->setAttribute(Qt::WA_StaticContents);
    setWidget(m_body);
    setFocusPolicy(Qt::NoFocus);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { buildNearView(); });
}

void CardList::setRows(const QList<CardRow*>& rows) { setRows(rows, {}); }

void CardList::setRows(const QList<CardRow*>& rows, const QList<Heading>& headings) {
    QStringList keys;
    keys.reserve(rows.size());
    for (CardRow* r : rows) keys << r->key();
    replace(keys, [rows](int i) { return rows[i]; }, headings, {});
    // Every card was given: all are placed now.
    for (int i = 0; i < rows.size(); ++i) build(i);
    dropSpares();
    m_body->place();
    fitScrollBar();
}

void CardList::setRows(const QStringList& keys, CardMaker make, const QList<Heading>& headings, CardStamp stamp) {
    replace(keys, std::move(make), headings, std::move(stamp));
    buildFirstAndNearView();
}

void CardList::setRows(const QStringList& keys, CardMaker make, const QList<int>& headingsAt, HeadingMaker makeHeading,
                       CardStamp stamp) {
    QList<Heading> headings;
    headings.reserve(headingsAt.size());
    for (int at : headingsAt) headings.append({at, nullptr});
    replace(keys, std::move(make), headings, std::move(stamp));
    m_makeHeading = std::move(makeHeading);
    // The headings at the top are built with the first cards.
    for (int h = 0; h < m_body->headings.size() && m_body->headings[h].first < builtUpFront(); ++h) buildHeading(h);
    buildFirstAndNearView();
}

void CardList::buildFirstAndNearView() {
    // A list that has no cards to take back (one just opened) builds the cards in view alone:
    // the margin beyond them comes with the first scroll, which builds what nears the view
    // anyway. A refresh builds the margin too, so the cards still listed there are kept.
    const bool wasViewOnly = std::exchange(m_viewOnly, m_spares.isEmpty());
    for (int i = 0; i < std::min<int>(builtUpFront(), int(m_keys.size())); ++i) build(i);
    m_body->place();
    // The width the cards will have, before the rest are built at it.
    fitScrollBar();
    buildNearView();
    dropSpares();
    fitScrollBar();
    m_viewOnly = wasViewOnly;
}

void CardList::buildHeading(int h) {
    QWidget*& slot = m_body->headings[h].second;
    if (slot || !m_makeHeading) return;
    slot = m_makeHeading(h);
    slot->setParent(m_body);
    slot->show();
    if (m_body->headingEstimate == 0) m_body->headingEstimate = slot->sizeHint().height();
}

void CardList::replace(const QStringList& keys, CardMaker make, const QList<Heading>& headings, CardStamp stamp) {
    // Hiding the old cards must not re-place the column once per card.
    const bool wasBuilding = std::exchange(m_building, true);
    for (const Heading& h : std::as_const(m_body->headings)) {
        if (!h.second) continue;
        h.second->hide();
        h.second->deleteLater();
    }
    m_body->headings = headings;
    std::stable_sort(m_body->headings.begin(), m_body->headings.end(),
                     [](const Heading& a, const Heading& b) { return a.first < b.first; });
    for (const Heading& h : std::as_const(m_body->headings)) {
        if (!h.second) continue;
        h.second->setParent(m_body);
        h.second->show();
    }
    m_makeHeading = {};
    m_body->headingEstimate = 0;
    QString focusedKey;
    for (CardRow* r : std::as_const(m_body->rows))
        if (r && r->hasFocus()) focusedKey = r->key();
    dropSpares();
    for (CardRow* r : std::as_const(m_body->rows)) {
        if (!r) continue;
        // A stamped card that is still on show may serve the same record in the new rows.
        if (stamp && r->stamp() && !r->isHidden() && !m_spares.contains(r->key())) {
            m_spares.insert(r->key(), r);
            continue;
        }
        r->hide();
        r->deleteLater();
    }
    m_keys = keys;
    // Spares that no record near the view will take back may show new records (see
    // setRebinder); the others are dropped once the cards in view are built anyway. Near the
    // view is reckoned at the height of the cards so far, twice over.
    m_free.clear();
    if (m_rebind && !m_spares.isEmpty()) {
        qsizetype first = 0, last = keys.size();
        if (m_body->estimate > 0) {
            const int span = nearSpan();
            first = std::max(0, (verticalScrollBar()->value() - 2 * span) / m_body->estimate);
            last = std::min<qsizetype>(keys.size(),
                                       (verticalScrollBar()->value() + viewport()->height() + 2 * span) / m_body->estimate + firstBuilt);
        }
        QSet<QString> wanted;
        for (qsizetype i = first; i < last; ++i)
            if (m_spares.contains(keys[i])) wanted.insert(keys[i]);
        for (auto it = m_spares.cbegin(); it != m_spares.cend(); ++it)
            if (!wanted.contains(it.key())) m_free.append(it.key());
    }
    m_make = std::move(make);
    m_stamp = std::move(stamp);
    m_body->rows = QList<CardRow*>(keys.size(), nullptr);
    m_body->estimate = 0;
    if (!focusedKey.isEmpty()) {
        const int at = int(m_keys.indexOf(focusedKey));
        if (at >= 0) build(at)->setFocus();
    }
    m_building = wasBuilding;
}

void CardList::dropSpares() {
    if (m_spares.isEmpty()) return;
    const bool wasBuilding = std::exchange(m_building, true);
    for (CardRow* r : std::as_const(m_spares)) {
        r->hide();
        r->deleteLater();
    }
    m_spares.clear();
    m_building = wasBuilding;
}

CardRow* CardList::build(int index) {
    CardRow*& slot = m_body->rows[index];
    if (slot) return slot;
    if (m_stamp) {
        const size_t stamp = m_stamp(index);
        const auto spare = m_spares.constFind(m_keys[index]);
        if (spare != m_spares.cend() && (*spare)->stamp() == stamp) {
            CardRow* kept = *spare;
            m_spares.erase(spare);
            return reuse(index, kept);
        }
        if (CardRow* kept = rebound(index, stamp)) return kept;
        CardRow* r = m_make(index);
        r->setStamp(stamp);
        return adopt(index, r);
    }
    return adopt(index, m_make(index));
}

CardRow* CardList::rebound(int index, size_t stamp) {
    if (!m_rebind) return nullptr;
    // The free card that stands where this record's card goes is taken first: it moves nothing,
    // so only what changed on it is drawn again (a card moved is drawn whole, twice over).
    const int at = m_body->tops.value(index, -1);
    for (qsizetype f = 0; f < m_free.size(); ++f) {
        const CardRow* card = m_spares.value(m_free[f]);
        if (card && card->y() == at) {
            m_free.swapItemsAt(f, m_free.size() - 1);
            break;
        }
    }
    while (!m_free.isEmpty()) {
        CardRow* card = m_spares.take(m_free.takeLast());
        if (!card) continue;  // taken back by its own record meanwhile
        if (!m_rebind(card, index)) {
            m_spares.insert(card->key(), card);  // dropped with the others
            return nullptr;
        }
        card->setKey(m_keys[index]);
        card->setStamp(stamp);
        return reuse(index, card);
    }
    return nullptr;
}

CardRow* CardList::reuse(int index, CardRow* card) {
    card->resetSwipe();
    m_body->rows[index] = card;
    if (m_body->estimate == 0) m_body->estimate = card->sizeHint().height();
    return card;
}

CardRow* CardList::adopt(int index, CardRow* r) {
    m_body->rows[index] = r;
    r->setParent(m_body);
    // Placed before it shows: a card shown at a new widget's size lays itself out (and cuts its
    // texts) there first, for nothing.
    r->ensurePolished();
    r->setGeometry(0, m_body->tops.value(index), m_body->width(), r->sizeHint().height());
    r->show();
    r->installEventFilter(this);
    connect(r, &CardRow::activated, this, &CardList::activated);
    connect(r, &CardRow::deleteRequested, this, [this, r] { askToDelete(r); });
    // The first card built gives the height the others stand in at.
    if (m_body->estimate == 0) m_body->estimate = r->sizeHint().height();
    return r;
}

// A quarter of a screen (at least a card or so) above and below the visible part, so that a
// scroll shows built cards; the cards are built as they come near.
int CardList::nearSpan() const { return std::max(viewport()->height() / 4, 100); }

// A list on show builds its first card to learn the height the others stand in at, and then
// what is near the view; one not shown yet does not know its view and builds a few.
int CardList::builtUpFront() const { return isVisible() && viewport()->height() > 0 ? 1 : firstBuilt; }

void CardList::buildNearView() {
    if (m_building || m_body->rows.isEmpty()) return;
    m_building = true;
    const int span = m_viewOnly ? 0 : nearSpan();
    const int top = verticalScrollBar()->value() - span;
    const int bottom = verticalScrollBar()->value() + viewport()->height() + span;
    // Built cards can turn out shorter than they stood in at, which brings more into view.
    for (int pass = 0; pass < 4; ++pass) {
        bool built = false;
        const QList<int>& tops = m_body->tops;
        // The first record whose card ends below `top` (the tops only grow down the list).
        const int first = std::max(0, int(std::upper_bound(tops.begin(), tops.end(), top) - tops.begin()) - 1);
        for (int i = first; i < m_body->rows.size() && tops.value(i) <= bottom; ++i) {
            if (m_body->rows[i]) continue;
            build(i);
            built = true;
        }
        if (m_makeHeading) {
            const QList<int>& headingTops = m_body->headingTops;
            const int firstHeading =
                std::max(0, int(std::upper_bound(headingTops.begin(), headingTops.end(), top) - headingTops.begin()) - 1);
            for (int h = firstHeading; h < m_body->headings.size() && headingTops.value(h) <= bottom; ++h) {
                if (m_body->headings[h].second) continue;
                buildHeading(h);
                built = true;
            }
        }
        if (!built) break;
        m_body->place();
    }
    m_building = false;
}

void CardList::fitScrollBar() {
    if (!isVisible()) return;
    QEvent relayout(QEvent::LayoutRequest);
    QScrollArea::event(&relayout);
}

void CardList::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    buildNearView();
}

QList<CardRow*> CardList::rows() const {
    QList<CardRow*> built;
    for (CardRow* r : std::as_const(m_body->rows))
        if (r) built << r;
    return built;
}

void CardList::setDeleteQuestion(const QString& title, const QString& message, const QString& confirmText) {
    m_deleteTitle = title;
    m_deleteMessage = message;
    m_deleteConfirm = confirmText;
}

void CardList::askToDelete(const QString& key) {
    if (CardRow* r = row(key)) askToDelete(r);
}

void CardList::askToDelete(CardRow* row) {
    if (m_deleteAtOnce) {
        const QString key = row->key();
        row->remove();
        emit swiped(key);
        return;
    }
    if (ConfirmDialog::of(this)) return;  // one question at a time
    QString title = m_deleteTitle.isEmpty() ? tx("delete_card_title") : m_deleteTitle;
    const QString name = row->accessibleName();
    title = title.contains(QLatin1String("%1")) ? title.arg(name.isEmpty() ? tx("this_item") : name) : title;
    const QString message = m_deleteMessage.isEmpty() ? tx("delete_card_message") : m_deleteMessage;
    const QPointer<CardRow> guard(row);
    const QPointer<CardList> self(this);
    const QString key = row->key();
    const QFuture<bool> answer =
        confirmAction(this, title, message, m_deleteConfirm.isEmpty() ? tx("delete") : m_deleteConfirm, true);
    whenFinished(answer, this, [guard, self, key](bool confirmed) {
        if (!guard || !self) return;
        if (!confirmed) {
            guard->resetSwipe();
            return;
        }
        guard->remove();
        emit self->swiped(key);
    });
}

void CardList::setBottomPadding(int pixels) {
    m_body->bottomPadding = pixels;
    m_body->place();
}

CardRow* CardList::row(const QString& key) {
    const int at = int(m_keys.indexOf(key));
    return at < 0 ? nullptr : placed(at);
}

CardRow* CardList::placed(int index) {
    if (CardRow* r = m_body->rows[index]) return r;
    CardRow* r = build(index);
    m_body->place();
    return r;
}

void CardList::focusFirst() { moveFocus(-1, 0); }

void CardList::moveFocus(int from, int to) {
    const int count = int(m_body->rows.size());
    if (count == 0) return;
    const int step = to > from ? 1 : -1;
    to = std::clamp(to, 0, count - 1);
    // A card that was swiped away is hidden: pass over it (only built cards can be).
    while (to >= 0 && to < count && m_body->skipped(to)) to += step;
    if (to < 0 || to >= count || to == from) return;
    CardRow* target = placed(to);
    target->setFocus(from < 0 ? Qt::TabFocusReason : Qt::OtherFocusReason);
    ensureWidgetVisible(target, 0, 0);
}

bool CardList::eventFilter(QObject* watched, QEvent* event) {
    // A swiped card hides itself: close the gap it leaves. (The scroll area's own parts, whose
    // events come here too, move no card.)
    if (event->type() == QEvent::HideToParent || event->type() == QEvent::ShowToParent) {
        if (!m_building && watched->parent() == m_body) m_body->place();
    }
    if (event->type() == QEvent::KeyPress) {
        const int index = int(m_body->rows.indexOf(static_cast<CardRow*>(watched)));
        if (index >= 0) {
            const int page = std::max(1, viewport()->height() / std::max(1, m_body->rows[index]->height()));
            switch (static_cast<QKeyEvent*>(event)->key()) {
            case Qt::Key_Down: moveFocus(index, index + 1); return true;
            case Qt::Key_Up: moveFocus(index, index - 1); return true;
            case Qt::Key_PageDown: moveFocus(index, index + page); return true;
            case Qt::Key_PageUp: moveFocus(index, index - page); return true;
            case Qt::Key_Home: moveFocus(index, 0); return true;
            case Qt::Key_End: moveFocus(index, int(m_body->rows.size()) - 1); return true;
            default: break;
            }
        }
    }
    return QScrollArea::eventFilter(watched, event);
}

}  // namespace kesto
