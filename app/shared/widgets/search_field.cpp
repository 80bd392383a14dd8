#include "shared/widgets/search_field.h"

#include "core/theme/neumorphic_box.h"
#include "core/theme/neumorphic_theme.h"
#include "shared/widgets/icon_button.h"
#include "shared/widgets/input_style.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

namespace kesto {
namespace {

class SearchGlyph : public QWidget {
public:
    explicit SearchGlyph(QWidget* parent) : QWidget(parent) { setFixedSize(22, 22); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        paintAppIcon(p, AppIcon::Search, QRectF(rect()).adjusted(1, 1, -1, -1), NeumorphicTheme::colors().textSecondary, 2.0);
    }
};

}  // namespace

SearchField::SearchField(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SearchField"));
    auto* inner = new QWidget;
    auto* row = new QHBoxLayout(inner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(new SearchGlyph(inner));
    m_edit = new QLineEdit(inner);
    m_edit->setObjectName(QStringLiteral("searchEdit"));
    makeBorderless(m_edit);
    m_edit->installEventFilter(this);
    row->addWidget(m_edit, 1);
    m_clear = new IconButton(AppIcon::Close, inner, 30);
    m_clear->setObjectName(QStringLiteral("searchClear"));
    m_clear->setToolTip(QStringLiteral("Clear"));
    m_clear->setAccessibleName(QStringLiteral("Clear"));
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
    setFocusProxy(m_edit);

    connect(m_edit, &QLineEdit::textEdited, this, [this](const QString& t) {
        showClear();
        emit textChanged(t);
    });
    connect(m_clear, &QToolButton::clicked, this, &SearchField::clear);
}

QString SearchField::text() const { return m_edit->text(); }
void SearchField::setHint(const QString& hint) { m_edit->setPlaceholderText(hint); }

void SearchField::setBlankCountsAsEmpty(bool blankIsEmpty) {
    m_blankIsEmpty = blankIsEmpty;
    showClear();
}

void SearchField::showClear() {
    const QString t = m_edit->text();
    m_clear->setVisible(m_blankIsEmpty ? !t.trimmed().isEmpty() : !t.isEmpty());
}

void SearchField::clear() {
    m_edit->clear();
    m_clear->setVisible(false);
    emit textChanged(QString());
}

bool SearchField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && !m_edit->text().isEmpty()) {
            clear();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace kesto
