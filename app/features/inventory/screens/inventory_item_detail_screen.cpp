/*
 * Shows one stored item live and lets its price and quantity be edited in place. Listeners on the
 * company, the item and its movements lead to companyChanged, productChanged and movementsChanged,
 * which read the present values and redraw; the item is held back until a company, and with it the
 * currency, is known. showProduct turns m_product and m_editing into visible widgets, so whoever
 * changes the flag calls it next. saveChanges is a coroutine that may still be waiting when the
 * screen is destroyed, hence the shared m_alive flag.
 */
#include "features/inventory/screens/inventory_item_detail_screen.h"

#include "core/localization/app_localization.h"
#include "features/auth/data/current_company.h"
#include "core/utils/app_exception.h"
#include "core/utils/currency_utils.h"
#include "features/inventory/data/inventory_providers.h"
#include "features/inventory/data/inventory_rules.h"
#include "features/inventory/widgets/item_type_style.h"
#include "shared/widgets/async_view.h"
#include "shared/widgets/badges.h"
#include "shared/widgets/card_content.h"
#include "shared/widgets/card_list.h"
#include "shared/widgets/company_state.h"
#include "shared/widgets/detail_card.h"
#include "shared/widgets/icon_button.h"
#include "shared/widgets/screen_header.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/text_input_field.h"
#include "shared/widgets/text_label.h"

#include <QCoro/QCoroFuture>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kesto {

namespace {

const QColor movementIn(0xFF4CAF50);
const QColor movementOut(0xFFF44336);

// The sign and colour come from the type, not from the quantity: "in" gives a plus, and every
// other type is drawn as outgoing with a minus. A movement's note takes the title's place when it
// has one; otherwise the translated direction stands there.
QWidget* movementCard(const StockMovement& m) {
    const bool in = m.type() == QStringLiteral("in");
    const QColor color = in ? movementIn : movementOut;
    auto* mark = new QLabel;
    mark->setPixmap(appIcon(in ? AppIcon::AddCircle : AppIcon::RemoveCircle, color, 30).pixmap(30, 30));
    auto* card = new CardContent(mark, 0);
    // A lighter title and a larger figure than a list card's: the quantity is what is read.
    card->addLine(m.notes() ? *m.notes() : tx(in ? "stock_in" : "stock_out"), QStringLiteral("movementTitle"), CardContent::Title)
        .setPixelSize(14)
        .setWeight(QFont::DemiBold);
    card->addLine(m.movementDate(), QStringLiteral("movementDate"));
    card->addFigure((in ? QStringLiteral("+") : QStringLiteral("-")) + wholeNumberText(m.quantity()),
                    QStringLiteral("movementQuantity"), CardContent::Title, color)
        .setPixelSize(16);
    card->setFigureWidth(80);
    return card;
}

}  // namespace

// All widgets are built before the listeners are registered, because the handlers write to them.
// The two edit fields are made inside figuresRow, so that call has to come before the loop that
// connects their return key.
InventoryItemDetailScreen::InventoryItemDetailScreen(CellContainer& cells, QString id, QWidget* parent)
    : ScrollPage(cells, 976, parent), m_id(std::move(id)) {
    setObjectName(QStringLiteral("InventoryItemDetailScreen"));
    setFillsHeight(true);
    m_action = new IconButton(AppIcon::Pencil, header());
    m_action->setObjectName(QStringLiteral("editItemButton"));
    header()->addAction(m_action);
    // One button opens editing and saves it. Without a product, before the first load or after a
    // read error, a press does nothing. Opening only sets the flag, redraws and focuses the price;
    // the fields were already filled while viewing. The save branch leaves m_editing alone, since
    // saveChanges clears it once the write has succeeded.
    connect(m_action, &QToolButton::clicked, this, [this] {
        if (!m_product) return;
        if (!m_editing) {
            m_editing = true;
            showProduct();
            m_priceField->lineEdit()->setFocus();
            m_priceField->lineEdit()->selectAll();
        } else {
            saveChanges();
        }
    });

    QVBoxLayout* column = this->column();
    column->setContentsMargins(16, 0, 16, 8);
    column->setSpacing(0);
    m_card = new DetailCard(60);
    m_card->setSpacing(14);
    m_card->title()->setObjectName(QStringLiteral("itemName"));
    m_category = m_card->addLine(QStringLiteral("itemCategory"), 13);
    m_code = m_card->addLine(QStringLiteral("itemCode"), 13);
    m_card->addDivider();
    m_card->addRow(figuresRow());
    column->addWidget(m_card);
    column->addSpacing(8);
    m_movementsTitle = heading({});
    column->addWidget(m_movementsTitle);
    m_movements = new CardList;
    m_movementsBody = new AsyncView(m_movements);
    column->addWidget(m_movementsBody, 1);

    // Return in either field does the same as the button's save branch; the checks at the top of
    // saveChanges absorb a press that comes at the wrong time.
    for (TextInputField* f : {m_priceField, m_quantityField})
        connect(f->lineEdit(), &QLineEdit::returnPressed, this, [this] { saveChanges(); });
    m_cells.listen(currentCompanyProvider, this, [this](const auto&) { companyChanged(); });
    // Live: a sale or bill posted while the detail is open shows in its stock at once.
    m_cells.listen(inventoryItemProvider(m_id), this, [this](const auto&) { productChanged(); });
    m_cells.listen(stockMovementsProvider(m_id), this, [this](const auto&) { movementsChanged(); });
    connect(&AppLocalization::instance(), &AppLocalization::languageChanged, this, &InventoryItemDetailScreen::retranslate);
    // Doubles as the first fill: it sets the captions, then runs companyChanged and
    // movementsChanged on whatever the cells hold now.
    retranslate();
}

// The sale price at the start and, for a product, the stock at the end; each gives way to its
// field while editing.
QLayout* InventoryItemDetailScreen::figuresRow() {
    // The widgets get their parent here because only the layout is handed back, to be placed on
    // the card by the caller.
    QWidget* body = m_card->child();
    auto* figures = new QHBoxLayout;
    figures->setSpacing(24);
    auto* priceColumn = new QVBoxLayout;
    priceColumn->setSpacing(4);
    m_priceLabel = new TextLabel({}, 13, QFont::Medium, TextLabel::Tone::Secondary, body);
    m_price = new TextLabel({}, 24, QFont::Bold, TextLabel::Tone::Primary, body);
    m_price->setObjectName(QStringLiteral("itemPrice"));
    m_priceField = new TextInputField({}, std::nullopt, body);
    m_priceField->setObjectName(QStringLiteral("priceField"));
    priceColumn->addWidget(m_priceLabel);
    priceColumn->addWidget(m_price);
    priceColumn->addWidget(m_priceField);
    figures->addLayout(priceColumn, 1);
    m_stockColumn = new QWidget(body);
    auto* stockColumn = new QVBoxLayout(m_stockColumn);
    stockColumn->setContentsMargins(0, 0, 0, 0);
    stockColumn->setSpacing(4);
    m_stockLabel = new TextLabel({}, 13, QFont::Medium, TextLabel::Tone::Secondary, m_stockColumn);
    m_stock = new TextLabel({}, 24, QFont::Bold, TextLabel::Tone::Primary, m_stockColumn);
    m_stock->setObjectName(QStringLiteral("itemStock"));
    m_quantityField = new TextInputField({}, std::nullopt, m_stockColumn);
    m_quantityField->setObjectName(QStringLiteral("quantityField"));
    for (TextInputField* f : {m_priceField, m_quantityField}) {
        f->setNumeric(true);
        f->setCaptionVisible(false);
    }
    // Trailing is the end side of the reading direction: right in a left-to-right layout, left in
    // a right-to-left one.
    for (TextLabel* l : {m_stockLabel, m_stock}) l->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    stockColumn->addWidget(m_stockLabel);
    stockColumn->addWidget(m_stock);
    stockColumn->addWidget(m_quantityField);
    figures->addWidget(m_stockColumn, 1);
    return figures;
}

// Tells a save that is still waiting that the screen is gone. The coroutine holds its own share of
// the flag, so it can read it after the members have been destroyed.
InventoryItemDetailScreen::~InventoryItemDetailScreen() { *m_alive = false; }

StateStack* InventoryItemDetailScreen::body() const { return pageView(); }
StateStack* InventoryItemDetailScreen::movementsBody() const { return m_movementsBody; }
QString InventoryItemDetailScreen::priceText() const { return m_price->fullText(); }
QString InventoryItemDetailScreen::stockText() const { return m_stock->fullText(); }
QString InventoryItemDetailScreen::categoryText() const { return m_category->fullText(); }
// isVisibleTo ignores whether the screen itself is on display, so the answer also holds before it
// is first shown.
bool InventoryItemDetailScreen::stockShown() const { return m_stockColumn->isVisibleTo(this); }

// Texts that mix a caption with item data are rebuilt through companyChanged, which goes on to
// productChanged and showProduct. movementsChanged is called separately because that chain reaches
// it only when both a company and a product are there.
void InventoryItemDetailScreen::retranslate() {
    setTitle(tx("product_details"));
    m_priceLabel->setText(tx("selling_price"));
    m_stockLabel->setText(tx("in_stock"));
    m_priceField->setLabel(tx("selling_price"));
    m_quantityField->setLabel(tx("in_stock"));
    m_movementsTitle->setText(tx("stock_movements"));
    companyChanged();
    movementsChanged();
}

void InventoryItemDetailScreen::companyChanged() {
    // Reached from a company's list only; without one there is no currency to show.
    const auto company = showCompanyState(pageView(), m_cells.read(currentCompanyProvider));
    // While this is false productChanged returns at once, so an item update cannot replace the
    // company state on the page.
    m_companyKnown = company.has_value();
    if (!company) return;
    m_currency = company->baseCurrency();
    productChanged();
}

// An error drops m_product, which also stops the edit button and saving. A state that has no value
// yet ends the method early and leaves the last product in place.
void InventoryItemDetailScreen::productChanged() {
    if (!m_companyKnown) return;
    const auto product = m_cells.read(inventoryItemProvider(m_id));
    pageView()->show(product);
    if (product.hasError()) m_product.reset();
    if (!product.valueOrNull()) return;
    m_product = product.value();
    showProduct();
    movementsChanged();
}

void InventoryItemDetailScreen::showProduct() {
    if (!m_product) return;
    const Product& p = *m_product;
    m_card->setMark(new IconTile(itemTypeIcon(p.type()), itemTypeColor(p.type()), 60));
    m_card->title()->setText(p.name());
    // The stored type is made readable by turning underscores into spaces and raising the case:
    // "a_b" becomes "A B".
    m_category->setText(tx("category") + QStringLiteral(": ") + QString(p.type()).replace(QLatin1Char('_'), QLatin1Char(' ')).toUpper());
    m_code->setText(tx("product_code") + QStringLiteral(": ") + p.code());
    // Written plainly: two decimals, no grouping.
    m_price->setText(CurrencyUtils::formatPlain(m_currency, p.salePrice()));
    m_stock->setText(wholeNumberText(p.quantityOnHand()));
    m_stock->setColor(stockColor(p.quantityOnHand()));
    const bool product = p.type() == productType;
    m_stockColumn->setVisible(product);
    // While viewing, the fields follow the stored values; while editing they keep what is typed.
    if (!m_editing) {
        m_priceField->setText(priceFieldText(p));
        m_quantityField->setText(quantityFieldText(p));
        // Moves only together with the fields, so it names the row they were filled from. If
        // editing starts at a stock of 10 and a sale takes 2, m_product holds 8 while this and the
        // quantity field stay at 10, and an untouched field still counts as unchanged.
        m_editBase = p;
    }
    m_price->setVisible(!m_editing);
    m_priceField->setVisible(m_editing);
    // Showing stock and editing it are separate conditions: a product that is not an inventory
    // item keeps its stock as plain text while the price is edited. The field sits inside
    // m_stockColumn, so it stays hidden for the other types in any case.
    const bool quantityEditable = m_editing && p.isInventory();
    m_stock->setVisible(!quantityEditable);
    m_quantityField->setVisible(quantityEditable);
    m_action->setAppIcon(m_editing ? AppIcon::Check : AppIcon::Pencil);
    m_action->setToolTip(tx(m_editing ? "save" : "edit"));
    m_action->setAccessibleName(m_action->toolTip());
}

// The empty text is set on each call so that it follows the language. Cards are replaced only when
// there is a value, and the predicate lets the view tell a loaded but empty history from one with
// rows.
void InventoryItemDetailScreen::movementsChanged() {
    const auto movements = m_cells.read(stockMovementsProvider(m_id));
    m_movementsBody->setEmptyText(tx("no_stock_history"));
    if (const QList<StockMovement>* rows = movements.valueOrNull())
        m_movements->setRecords(*rows, [](const StockMovement& m) { return m.id(); },
                                [](const StockMovement& m) { return new CardRow(movementCard(m), m.id()); });
    m_movementsBody->show(movements, [](const QList<StockMovement>& rows) { return rows.isEmpty(); });
}

// Runs up to the co_await within the caller's press and resumes when the write ends. A refused
// number or a failed write leaves editing open; success closes it. While the screen lives, each of
// these outcomes puts m_saving back, without which no later save could start.
QCoro::Task<> InventoryItemDetailScreen::saveChanges() {
    // One save at a time; a second press while it runs is ignored.
    if (m_saving || !m_editing || !m_product || !m_editBase) co_return;
    m_saving = true;
    // A share of the flag rather than a look through this: after the wait the screen may be gone,
    // and the local copy is what can still be read.
    const auto alive = m_alive;
    CellContainer* cells = &m_cells;
    const QString id = m_id;
    // Compared with what the fields were filled from: an untouched field is not written, so
    // neither display rounding nor a stock that moved meanwhile (a sale) is written back.
    const ItemEditValues values = itemEditValues(*m_editBase, m_priceField->text(), m_quantityField->text());
    // A refused number stays on its field with why; nothing is written.
    m_priceField->setError(values.priceError.isEmpty() ? QString() : tx(values.priceError));
    m_quantityField->setError(values.quantityError.isEmpty() ? QString() : tx(values.quantityError));
    if (!values.ok()) {
        m_saving = false;
        co_return;
    }
    try {
        const QFuture<void> saved =
            cells->read(inventoryRepositoryProvider)->updateProduct(id, values.quantityToWrite(), values.priceToWrite());
        co_await saved;
    } catch (...) {
        // The screen stays in editing with what was typed.
        const QString text = failureText(std::current_exception());
        // Logged before the alive check, so a failed write is recorded even when the screen was
        // closed meanwhile.
        qWarning().noquote() << "[InventoryItemDetail] save failed:" << text;
        if (!*alive) co_return;
        m_saving = false;
        SnackBar::show(this, text, SnackBar::Kind::Error);
        co_return;
    }
    // Members may be touched again only past this check.
    if (!*alive) co_return;
    m_saving = false;
    m_editing = false;
    // Redraws from m_product and, with editing off, refills the fields and m_editBase. The written
    // values appear once productChanged has taken them in.
    showProduct();
}

}  // namespace kesto
