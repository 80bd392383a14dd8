/*
 * Builds a search box from a painted glyph, a line edit that draws its own hint and a clear
 * button, set in a pressed box. Typing passes through the edit's textEdited signal, which updates
 * the cross and emits textChanged. The cross and Escape both go through clear(), so listeners hear
 * of an emptied field in the same way. The hint is painted over the empty edit from a shared
 * shaped line, or cut to fit when that line is too wide.
 */
#include "shared/widgets/search_field.h"

#include "core/theme/neumorphic_box.h"
#include "core/theme/neumorphic_theme.h"
#include "shared/widgets/cached_paint.h"
#include "shared/widgets/icon_button.h"
#include "shared/widgets/input_style.h"
#include "shared/widgets/shaped_line.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyleOptionFrame>
#include <QTextLayout>

namespace kesto {
namespace {

class SearchGlyph : public QWidget {
public:
    explicit SearchGlyph(QWidget* parent) : QWidget(parent) { setFixedSize(22, 22); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QColor ink = NeumorphicTheme::colors().textSecondary;
        // The colour is part of the key, so a picture kept for one theme is not reused after the
        // text colour changes.
        paintCached(p, *this, QStringLiteral("search-glyph:") + keyPart(ink.rgba()), [this, ink](QPainter& q) {
            paintAppIcon(q, AppIcon::Search, QRectF(rect()).adjusted(1, 1, -1, -1), ink, 2.0);
        });
    }
};

// A line edit that draws its hint from the kept shaping of the hint's text. QLineEdit lays its
// placeholder out afresh at every paint (measured, cut to fit and shaped), which was a tenth of
// drawing a list page. Drawn where and as QLineEdit draws its placeholder.
class HintEdit : public QLineEdit {
public:
    explicit HintEdit(QWidget* parent) : QLineEdit(parent) {}
    QString hint() const { return m_hint; }
    void setHint(const QString& hint) {
        if (hint == m_hint) return;
        m_hint = hint;
        // The hint is never set as the placeholder text, so assistive tools are given it here.
        setAccessibleDescription(hint);
        update();
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        // The base class paints the frame, text and cursor first; the hint goes on top.
        QLineEdit::paintEvent(event);
        // As QLineEdit: while nothing is typed, and not in a centred field that has the focus.
        if (m_hint.isEmpty() || !text().isEmpty() || ((alignment() & Qt::AlignHCenter) && hasFocus())) return;
        QStyleOptionFrame panel;
        initStyleOption(&panel);
        const QRect r = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this).marginsRemoved(textMargins());
        const QFontMetrics fm = fontMetrics();
        const ShapedLine line = drawnAsShapedLine(m_hint) ? shapedLine(m_hint, font(), this) : ShapedLine{};
        const int width = r.width() - 2 * horizontalMargin;
        // A hint wider than the field takes the drawText() branch below, since a shaped line can't
        // be shortened with an ellipsis.
        const bool shaped = line.layout && line.advance <= width;
        const int lineHeight = std::max(shaped ? qRound(line.height) : fm.boundingRect(m_hint).height(), fm.height());
        int top = r.y() + (r.height() - lineHeight + 1) / 2;
        if (alignment() & Qt::AlignTop)
            top = r.y() + verticalMargin;
        else if (alignment() & Qt::AlignBottom)
            top = r.y() + r.height() - lineHeight - verticalMargin;
        const QRect lineRect(r.x() + horizontalMargin, top, width, lineHeight);
        // The hint's own direction decides, not the widget's, so a right-to-left hint starts at
        // the right even in a left-to-right window.
        const Qt::LayoutDirection direction = m_hint.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
        const Qt::Alignment aligned = QStyle::visualAlignment(direction, alignment());
        QPainter p(this);
        p.setClipRect(r);
        p.setPen(palette().placeholderText().color());
        p.setLayoutDirection(direction);
        if (shaped) {
            // QRect::right() is the last pixel inside, hence the + 1 for right alignment: with
            // left 2, width 100 and advance 60, x is 101 + 1 - 60 = 42 and the line ends at 102.
            qreal x = lineRect.left();
            if (aligned & Qt::AlignRight)
                x = lineRect.right() + 1 - line.advance;
            else if (aligned & Qt::AlignHCenter)
                x = lineRect.left() + (lineRect.width() - line.advance) / 2;
            line.layout->lineAt(0).draw(&p, QPointF(x, lineRect.top() + (lineRect.height() - line.height) / 2));
        } else {
            p.drawText(lineRect, int(aligned), fm.elidedText(m_hint, Qt::ElideRight, lineRect.width()));
        }
    }

private:
    // QLineEdit's own margins around its text.
    static constexpr int horizontalMargin = 2;
    static constexpr int verticalMargin = 1;
    QString m_hint;
};

}  // namespace

SearchField::SearchField(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SearchField"));
    auto* inner = new QWidget;
    auto* row = new QHBoxLayout(inner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(new SearchGlyph(inner));
    m_edit = new HintEdit(inner);
    m_edit->setObjectName(QStringLiteral("searchEdit"));
    makeBorderless(m_edit);
    // Lets eventFilter() see Escape before the edit does.
    m_edit->installEventFilter(this);
    row->addWidget(m_edit, 1);
    m_clear = new IconButton(AppIcon::Close, inner, 30);
    m_clear->setObjectName(QStringLiteral("searchClear"));
    m_clear->setToolTip(QStringLiteral("Clear"));
    m_clear->setAccessibleName(QStringLiteral("Clear"));
    // Reachable by Tab, but a click leaves the focus in the edit, so the user can type on after
    // clearing.
    m_clear->setFocusPolicy(Qt::TabFocus);
    m_clear->setVisible(false);
    row->addWidget(m_clear);
    inner->setMinimumHeight(38);

    m_surface = new NeumorphicBox(inner, this);
    m_surface->setPressed(true);
    m_surface->setRadius(15);
    m_surface->setInsets(QMargins(14, 4, 8, 4));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_surface);
    // Giving the SearchField the focus puts the cursor in the edit.
    setFocusProxy(m_edit);

    // textEdited fires for the user's edits only, so a setText() through lineEdit() emits no
    // textChanged and leaves the cross as it was.
    connect(m_edit, &QLineEdit::textEdited, this, [this](const QString& t) {
        showClear();
        emit textChanged(t);
    });
    connect(m_clear, &QToolButton::clicked, this, &SearchField::clear);
}

QString SearchField::text() const { return m_edit->text(); }
// The cast holds because the constructor creates m_edit as a HintEdit. That type is local to this
// source, so the header knows it only as a QLineEdit.
void SearchField::setHint(const QString& hint) { static_cast<HintEdit*>(m_edit)->setHint(hint); }
QString SearchField::hint() const { return static_cast<HintEdit*>(m_edit)->hint(); }

void SearchField::setBlankCountsAsEmpty(bool blankIsEmpty) {
    m_blankIsEmpty = blankIsEmpty;
    showClear();
}

// For a text of two spaces the cross shows by default, but stays hidden once blanks count as
// empty.
void SearchField::showClear() {
    const QString t = m_edit->text();
    m_clear->setVisible(m_blankIsEmpty ? !t.trimmed().isEmpty() : !t.isEmpty());
}

// QLineEdit::clear() doesn't emit textEdited, so the cross and the signal are handled here. The
// edit is emptied first, so a slot that calls text() already gets the empty string. The signal
// goes out even if the field was empty before.
void SearchField::clear() {
    m_edit->clear();
    m_clear->setVisible(false);
    emit textChanged(QString());
}

bool SearchField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Only an Escape that clears something is consumed. In an empty field the key goes on, so
        // it can still serve the page or dialog around it.
        if (key->key() == Qt::Key_Escape && !m_edit->text().isEmpty()) {
            clear();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace kesto
