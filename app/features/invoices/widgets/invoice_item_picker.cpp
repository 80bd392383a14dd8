/*
 * Offers a list of products for choosing one, split by type into tabs and narrowed by a name
 * search. render() refills every tab from m_products on each change of the search text, so
 * switching tabs only changes the visible page. An activated row passes its product id to
 * choose(), which finds the product and emits picked(). When the picker was made by open(), that
 * signal also dismisses the sheet around it.
 */
#include "features/invoices/widgets/invoice_item_picker.h"

#include "core/localization/app_localization.h"
#include "core/theme/neumorphic_theme.h"
#include "features/invoices/data/invoice_form_logic.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/card_list.h"
#include "shared/widgets/search_field.h"
#include "shared/widgets/state_stack.h"
#include "shared/widgets/text_label.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace kesto {

namespace {

// The two arrays run in parallel by tab index: tabTypes is compared with the product's stored
// type, tabKeys is translated for the tab's text. Both must keep tabCount entries in the same
// order, or a tab would list another tab's products.
const char* const tabTypes[] = {"product", "service", "other_income"};
const char* const tabKeys[] = {"products", "services", "other_income"};

QWidget* productRow(const Product& p, const QString& currency) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto* name = new TextLabel(p.name(), 15, QFont::Bold, TextLabel::Tone::Primary, content);
    name->setElided(true);
    auto* price = new TextLabel(tx("price") + QStringLiteral(": ") + currency + QLatin1Char(' ') +
                                    invoiceForm::plainDecimalText(p.salePrice()),
                                12, QFont::Normal, TextLabel::Tone::Secondary, content);
    column->addWidget(name);
    column->addWidget(price);
    return content;
}

}  // namespace

InvoiceItemPicker::InvoiceItemPicker(QList<Product> products, QString currency, QWidget* parent)
    : QWidget(parent), m_products(std::move(products)), m_currency(std::move(currency)) {
    setObjectName(QStringLiteral("invoiceItemPicker"));
    setLayoutDirection(textDirection());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_title = new TextLabel(tx("select_item_to_add"), 18, QFont::Bold, TextLabel::Tone::Primary, this);
    column->addWidget(m_title);
    m_search = new SearchField(this);
    m_search->setHint(QStringLiteral("Search product or service..."));
    column->addWidget(m_search);
    m_tabs = new TabStrip(this);
    m_tabs->setTabPadding(14, 8);
    m_tabs->setObjectName(QStringLiteral("pickerTabs"));
    m_tabs->setExpanding(true);
    m_tabs->setDrawBase(false);
    // The first addTab() already makes tab 0 current, before currentChanged is connected. Nothing
    // is lost, because the stack starts on its first page too.
    for (const char* key : tabKeys) m_tabs->addTab(tx(key));
    column->addWidget(m_tabs);
    m_stack = new QStackedWidget(this);
    for (int i = 0; i < tabCount; ++i) {
        m_lists[size_t(i)] = new CardList;
        m_pages[size_t(i)] = new StateStack(m_lists[size_t(i)]);
        m_stack->addWidget(m_pages[size_t(i)]);
        connect(m_lists[size_t(i)], &CardList::activated, this, &InvoiceItemPicker::choose);
    }
    column->addWidget(m_stack, 1);
    // The tab index serves directly as the page index, since tabs and pages are added in the same
    // order.
    connect(m_tabs, &QTabBar::currentChanged, m_stack, &QStackedWidget::setCurrentIndex);
    connect(m_search, &SearchField::textChanged, this, [this](const QString&) { render(); });
    // Enter moves from the search to the first row of the visible tab, so a product can be reached
    // without the mouse.
    connect(m_search->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { m_lists[size_t(m_tabs->currentIndex())]->focusFirst(); });
    // Must come last: render() reads the search field and fills the lists and pages created above.
    render();
}

BottomSheet* InvoiceItemPicker::open(QWidget* anchor, QList<Product> products, QString currency) {
    auto* picker = new InvoiceItemPicker(std::move(products), std::move(currency));
    BottomSheet* sheet = BottomSheet::open(anchor, picker, 720);
    connect(picker, &InvoiceItemPicker::picked, sheet, [sheet] { sheet->dismiss(); });
    picker->m_search->lineEdit()->setFocus();
    return sheet;
}

// Takes 85 % of the window's height less 60 pixels: a window 1000 high gives 850 - 60 = 790. A
// picker that is its own window has nothing to measure against and uses 520.
int InvoiceItemPicker::heightForWidth(int) const {
    const QWidget* w = window();
    return w && w != this ? int(w->height() * 0.85) - 60 : 520;
}

QStringList InvoiceItemPicker::shownNames(int tab) const {
    QStringList names;
    for (const Product& p : m_shown[size_t(tab)]) names << p.name();
    return names;
}

void InvoiceItemPicker::render() {
    const QString query = m_search->text().toLower();
    for (int i = 0; i < tabCount; ++i) {
        QList<Product>& shown = m_shown[size_t(i)];
        shown.clear();
        for (const Product& p : m_products) {
            // A product whose type is none of the three is shown in no tab.
            if (p.type() != QLatin1String(tabTypes[i])) continue;
            // Both sides are lower-cased, so case doesn't matter; an empty query keeps each
            // product of the type.
            if (!query.isEmpty() && !p.name().toLower().contains(query)) continue;
            shown.append(p);
        }
        // The row builder captures a copy of the currency and so doesn't depend on the picker.
        const QString currency = m_currency;
        m_lists[size_t(i)]->setRecords(shown, [](const Product& p) { return p.id(); }, [currency](const Product& p) {
            auto* row = new CardRow(productRow(p, currency), p.id());
            row->setAccessibleName(p.name());
            return row;
        });
        if (shown.isEmpty())
            m_pages[size_t(i)]->showMessage(tx("no_items_in_category"));
        else
            m_pages[size_t(i)]->showContent();
    }
}

// Searches the full list rather than the filtered one, so the current query has no influence. An
// id that isn't found emits nothing.
void InvoiceItemPicker::choose(const QString& id) {
    for (const Product& p : m_products) {
        if (p.id() == id) {
            emit picked(p);
            return;
        }
    }
}

}  // namespace kesto
