#include "features/banking/widgets/banking_parts.h"

#include "core/localization/app_localization.h"
#include "core/state/async_value.h"
#include "core/theme/neumorphic_theme.h"
#include "core/utils/app_exception.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace kesto {

QString bankTypeText(const QString& type) {
    const QString key = QStringLiteral("bank_type_") + type.toLower();
    const QString text = tx(key);
    return text.isEmpty() || text == key ? type.toUpper() : text;
}

QLabel* makeLabel(const QString& text, int pixelSize, bool bold, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont f = NeumorphicTheme::font();
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    label->setFont(f);
    return label;
}

void setLabelColor(QLabel* label, const QColor& color) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    label->setPalette(p);
}

void alignToStart(QLabel* label) {
    // Absolute: a label otherwise reads its alignment in the direction of its own text.
    label->setAlignment((isRTL() ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute | Qt::AlignVCenter);
}

void alignFieldLabels(QWidget* root) {
    for (QLabel* label : root->findChildren<QLabel*>())
        if (label->property("fieldText").toBool()) alignToStart(label);
    // Line edits too, or digits typed in a right-to-left form sit at the far side.
    for (QLineEdit* edit : root->findChildren<QLineEdit*>())
        edit->setAlignment((isRTL() ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute | Qt::AlignVCenter);
}

QLabel* fieldLabel(QWidget* parent) {
    auto* label = makeLabel({}, 14, true, parent);
    label->setProperty("fieldText", true);
    label->setContentsMargins(2, 6, 2, 0);
    return label;
}

QLabel* fieldError(QWidget* parent) {
    auto* error = makeLabel({}, 12, false, parent);
    error->setObjectName(QStringLiteral("fieldError"));
    error->setProperty("fieldText", true);
    error->setWordWrap(true);
    error->setContentsMargins(4, 0, 4, 0);
    setLabelColor(error, NeumorphicTheme::errorText());
    error->hide();
    return error;
}

void setFieldError(QLabel* error, const QString& text) {
    error->setText(text);
    error->setVisible(!text.isEmpty());
}

QProgressBar* thinProgressBar(QWidget* parent) {
    auto* bar = new QProgressBar(parent);
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedHeight(4);
    bar->setStyleSheet(QStringLiteral("QProgressBar { border: none; border-radius: 2px; background: %1; }"
                                      "QProgressBar::chunk { background: %2; border-radius: 2px; }")
                           .arg(NeumorphicTheme::colors().darkShadow.name(), NeumorphicTheme::colors().brand.name()));
    return bar;
}

QPushButton* formButton(const QColor& color, QWidget* parent) {
    auto* button = new QPushButton(parent);
    button->setFixedWidth(260);
    button->setMinimumHeight(46);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { color: white; background: %1; border: none; border-radius: 12px;"
                                         " font-weight: 700; font-size: 15px; padding: 10px 18px; }"
                                         "QPushButton:hover { background: %2; }"
                                         "QPushButton:disabled { background: %3; }")
                              .arg(color.name(), color.lighter(112).name(), color.lighter(135).name()));
    return button;
}

void placeLineEditPrefix(QLineEdit* edit, QLabel* prefix) {
    prefix->adjustSize();
    const QSize size = prefix->sizeHint();
    const bool rtl = edit->layoutDirection() == Qt::RightToLeft;
    prefix->move(rtl ? edit->width() - 12 - size.width() : 12, (edit->height() - size.height()) / 2);
    edit->setTextMargins(rtl ? 0 : size.width() + 2, 0, rtl ? size.width() + 2 : 0, 0);
}

namespace {

// Places the prefix again whenever its line edit changes size or direction.
class PrefixPlacer : public QObject {
public:
    PrefixPlacer(QLineEdit* edit, QLabel* prefix) : QObject(edit), m_edit(edit), m_prefix(prefix) {
        edit->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        const auto t = event->type();
        if (t == QEvent::Resize || t == QEvent::LayoutDirectionChange || t == QEvent::FontChange || t == QEvent::Show)
            placeLineEditPrefix(m_edit, m_prefix);
        return false;
    }

private:
    QLineEdit* m_edit;
    QLabel* m_prefix;
};

}  // namespace

void setLineEditPrefix(QLineEdit* edit, QLabel* prefix) {
    prefix->setParent(edit);
    prefix->setAttribute(Qt::WA_TransparentForMouseEvents);
    prefix->show();
    new PrefixPlacer(edit, prefix);
    placeLineEditPrefix(edit, prefix);
}

namespace {

// Paints the glyph and the chevron over its drop-down and keeps the padding that leaves room.
class ComboDecoration : public QWidget {
public:
    ComboDecoration(QComboBox* box, ComboGlyph glyph, bool iconItems)
        : QWidget(box), m_box(box), m_glyph(glyph), m_iconItems(iconItems) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        box->installEventFilter(this);
        connect(box, &QComboBox::currentIndexChanged, this, qOverload<>(&QWidget::update));
        place();
    }
    bool eventFilter(QObject*, QEvent* event) override {
        const auto t = event->type();
        if (t == QEvent::Resize || t == QEvent::LayoutDirectionChange || t == QEvent::Show) place();
        return false;
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor ink = NeumorphicTheme::colors().textSecondary;
        const bool rtl = m_box->layoutDirection() == Qt::RightToLeft;
        p.setBrush(Qt::NoBrush);
        // Chevron at the end side.
        const qreal cx = rtl ? 20 : width() - 20, cy = height() / 2.0;
        p.setPen(QPen(ink, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(QPointF(cx - 5, cy - 2.5), QPointF(cx, cy + 2.5));
        p.drawLine(QPointF(cx, cy + 2.5), QPointF(cx + 5, cy - 2.5));
        if (m_rtl && !m_iconItems) {
            const bool none = m_box->currentIndex() < 0;
            const QString text = none ? m_box->placeholderText() : m_box->currentText();
            const QRect area = rect().adjusted(34, 0, -glyphRoom(), 0);
            p.setFont(m_box->font());
            p.setPen(none ? NeumorphicTheme::colors().textSecondary : NeumorphicTheme::colors().textPrimary);
            p.drawText(area, Qt::AlignRight | Qt::AlignVCenter, p.fontMetrics().elidedText(text, Qt::ElideRight, area.width()));
        }
        if (m_glyph == ComboGlyph::None) return;
        p.setPen(QPen(ink, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QRectF r(rtl ? width() - 30 : 12, cy - 8, 16, 16);
        if (m_glyph == ComboGlyph::Globe) {
            p.drawEllipse(r);
            p.drawEllipse(QRectF(r.center().x() - r.width() * 0.22, r.top(), r.width() * 0.44, r.height()));
            p.drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
        } else {
            const qreal t = r.top() + r.height() * 0.3, b = r.top() + r.height() * 0.7;
            p.drawLine(QPointF(r.left(), t), QPointF(r.right(), t));
            p.drawLine(QPointF(r.right(), t), QPointF(r.right() - 4, t - 3.5));
            p.drawLine(QPointF(r.right(), b), QPointF(r.left(), b));
            p.drawLine(QPointF(r.left(), b), QPointF(r.left() + 4, b + 3.5));
        }
    }

private:
    void place() {
        setGeometry(m_box->rect());
        raise();
        const bool rtl = m_box->layoutDirection() == Qt::RightToLeft;
        if (m_styled && rtl == m_rtl) return;
        m_styled = true;
        m_rtl = rtl;
        // Room for the chevron on its side and for the glyph, when there is one, on the other.
        const int left = rtl ? 34 : glyphRoom(), right = rtl ? glyphRoom() : 34;
        QString sheet = QStringLiteral("QComboBox { padding-left: %1px; padding-right: %2px; }"
                                       "QComboBox::drop-down { border: none; width: 0; }"
                                       "QComboBox::down-arrow { image: none; width: 0; height: 0; }")
                            .arg(left)
                            .arg(right);
        // A styled box draws its text from the left even in right-to-left; there the
        // decoration draws it on the right instead (the list keeps its own colours).
        if (m_rtl && !m_iconItems)
            sheet += QStringLiteral("QComboBox { color: transparent; } QComboBox QAbstractItemView { color: palette(text); }");
        m_box->setStyleSheet(sheet);
    }
    int glyphRoom() const { return m_glyph == ComboGlyph::None ? 12 : 38; }
    QComboBox* m_box;
    ComboGlyph m_glyph;
    bool m_iconItems;
    bool m_styled = false;
    bool m_rtl = false;
};

}  // namespace

void decorateCombo(QComboBox* box, ComboGlyph glyph, bool iconItems) { new ComboDecoration(box, glyph, iconItems); }

}  // namespace kesto
