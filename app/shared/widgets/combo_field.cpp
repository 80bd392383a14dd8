#include "shared/widgets/combo_field.h"

#include "core/theme/neumorphic_theme.h"
#include "shared/widgets/app_icons.h"
#include "shared/widgets/icon_glyph.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace kesto {
namespace {

// The chevron at the end side; a click on it opens the list as a click on the text does.
class Chevron : public QWidget {
public:
    explicit Chevron(QComboBox* box) : m_box(box) {
        setFixedSize(20, 20);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        paintAppIcon(p, AppIcon::ChevronDown, QRectF(rect()).adjusted(2, 2, -2, -2), NeumorphicTheme::colors().textSecondary, 2);
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && m_box->isEnabled()) m_box->showPopup();
    }

private:
    QComboBox* m_box;
};

// Draws its text itself at the reading side (the style puts a combo's text at the left even in
// right-to-left layouts); the field's surface is its frame.
class ReadingSideCombo : public QComboBox {
public:
    using QComboBox::QComboBox;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const bool placeholder = currentIndex() < 0;
        const QString text = placeholder ? placeholderText() : currentText();
        const QColor ink = placeholder || !isEnabled() ? NeumorphicTheme::colors().textSecondary : NeumorphicTheme::colors().textPrimary;
        p.setPen(ink);
        p.setFont(font());
        const QRect box = rect().adjusted(2, 0, -2, 0);
        const Qt::Alignment side = (layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
        p.drawText(box, int(side | Qt::AlignAbsolute), fontMetrics().elidedText(text, Qt::ElideRight, box.width()));
        if (hasFocus()) {
            QColor ring = NeumorphicTheme::colors().brand;
            ring.setAlpha(120);
            p.setPen(QPen(ring, 1));
            const int y = height() - 2;
            p.drawLine(box.left(), y, box.right(), y);
        }
    }
};

}  // namespace

void ComboField::styleComboPopup(QComboBox* box) {
    // A plain list with a styled delegate: the theme's style draws its items, where the default
    // menu-like delegate would draw Qt's own look.
    auto* view = new QListView(box);
    view->setObjectName(QStringLiteral("comboPopup"));
    box->setView(view);
    box->setItemDelegate(new QStyledItemDelegate(box));
}

ComboField::ComboField(const QString& label, QWidget* parent) : FieldFrame(label, parent) {
    m_combo = new ReadingSideCombo;
    m_combo->setObjectName(QStringLiteral("comboBox"));
    // The surface is the frame: the box draws only its text.
    m_combo->setFrame(false);
    m_combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_combo->setMinimumContentsLength(8);
    m_combo->setMinimumHeight(30);
    m_combo->setCursor(Qt::PointingHandCursor);
    styleComboPopup(m_combo);
    row()->addWidget(m_combo, 1);
    row()->addWidget(new Chevron(m_combo));
    setFocusProxy(m_combo);
    connect(m_combo, &QComboBox::currentIndexChanged, this, [this](int i) {
        setError({});
        emit currentIndexChanged(i);
    });
    connect(m_combo, &QComboBox::activated, this, &ComboField::activated);
}

void ComboField::addItem(const QString& text, const QVariant& data) { m_combo->addItem(text, data); }
void ComboField::clear() { m_combo->clear(); }
int ComboField::count() const { return m_combo->count(); }
int ComboField::currentIndex() const { return m_combo->currentIndex(); }
void ComboField::setCurrentIndex(int index) { m_combo->setCurrentIndex(index); }
QString ComboField::currentText() const { return m_combo->currentText(); }
QVariant ComboField::currentData() const { return m_combo->currentData(); }

bool ComboField::setCurrentData(const QVariant& data) {
    const int i = m_combo->findData(data);
    if (i < 0) return false;
    m_combo->setCurrentIndex(i);
    return true;
}

void ComboField::setChoices(const QStringList& values, const QString& stored) {
    clear();
    if (!stored.isEmpty() && !values.contains(stored)) addItem(stored, stored);
    for (const QString& value : values) addItem(value, value);
    if (!setCurrentData(stored)) setCurrentIndex(0);
}

void ComboField::setPlaceholder(const QString& text) { m_combo->setPlaceholderText(text); }

void ComboField::setLeadingIcon(AppIcon icon) {
    delete m_leadingIcon;
    // The kit's glyph (color_button.cpp has a private one of the same name in a unity build).
    m_leadingIcon = new ::kesto::IconGlyph(icon, 22, [] { return NeumorphicTheme::colors().textSecondary; });
    m_leadingIcon->setObjectName(QStringLiteral("leadingIcon"));
    row()->setSpacing(10);
    row()->insertWidget(0, m_leadingIcon);
}

}  // namespace kesto
