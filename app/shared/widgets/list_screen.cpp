#include "shared/widgets/list_screen.h"

#include "core/localization/app_localization.h"
#include "shared/widgets/async_view.h"
#include "shared/widgets/card_list.h"
#include "shared/widgets/color_button.h"
#include "shared/widgets/screen_header.h"
#include "shared/widgets/search_field.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kesto {

ListScreen::ListScreen(CellContainer& cells, std::optional<AppIcon> emptyIcon, QWidget* parent)
    : QWidget(parent), m_cells(cells) {
    setLayoutDirection(textDirection());
    m_header = new ScreenHeader(this);
    auto* content = new QWidget;
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(8, 0, 8, 8);
    m_column->setSpacing(0);
    m_search = new SearchField(content);
    m_search->setHint(tx("search"));
    m_column->addWidget(m_search);
    m_list = new CardList;
    m_listView = new AsyncView(m_list, emptyIcon);
    m_listView->setObjectName(QStringLiteral("listView"));
    m_column->addWidget(m_listView, 1);

    // Lists read best at a bounded width; the column stays centred in wide windows.
    auto* centred = new QWidget;
    auto* centring = new QHBoxLayout(centred);
    centring->setContentsMargins(16, 0, 16, 0);
    content->setMaximumWidth(maxContentWidth);
    centring->addWidget(content);
    m_page = new AsyncView(centred);
    m_page->setObjectName(QStringLiteral("pageView"));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(m_header);
    outer->addWidget(m_page, 1);

    connect(m_search, &SearchField::textChanged, this, [this] { emit filterChanged(filter()); });
    // Enter or Down in the search box moves into the list.
    m_search->lineEdit()->installEventFilter(this);
    connect(m_search->lineEdit(), &QLineEdit::returnPressed, m_list, &CardList::focusFirst);
    connect(&AppLocalization::instance(), &AppLocalization::languageChanged, this, [this] {
        setLayoutDirection(textDirection());
        m_search->setHint(tx("search"));
    });
}

void ListScreen::setTitle(const QString& title) { m_header->setTitle(title); }
void ListScreen::setSearchHint(const QString& hint) { m_search->setHint(hint); }
QString ListScreen::filter() const { return m_search->text().trimmed(); }

ColorButton* ListScreen::setAddButton(const QString& text, const QColor& color) {
    if (!m_add) {
        m_add = new ColorButton(text, color);
        m_add->setObjectName(QStringLiteral("addButton"));
        m_column->insertWidget(1, m_add);
        connect(m_add, &QAbstractButton::clicked, this, &ListScreen::addClicked);
    }
    m_add->setText(text);
    m_add->setColor(color);
    return m_add;
}

void ListScreen::addAboveList(QWidget* widget) { m_column->insertWidget(m_column->indexOf(m_listView), widget); }

bool ListScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_search->lineEdit() && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down) {
        m_list->focusFirst();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace kesto
