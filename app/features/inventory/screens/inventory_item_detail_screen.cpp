#include "features/inventory/screens/inventory_item_detail_screen.h"

#include "core/localization/app_localization.h"
#include "core/routing/router_provider.h"
#include "features/auth/data/current_company.h"
#include "core/theme/neumorphic_box.h"
#include "core/theme/neumorphic_theme.h"
#include "core/utils/app_exception.h"
#include "core/utils/currency_utils.h"
#include "features/inventory/data/inventory_providers.h"
#include "features/inventory/data/inventory_rules.h"
#include "features/inventory/widgets/item_type_style.h"
#include "shared/widgets/badges.h"
#include "shared/widgets/card_list.h"
#include "shared/widgets/divider.h"
#include "shared/widgets/icon_button.h"
#include "shared/widgets/screen_header.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/state_stack.h"
#include "shared/widgets/text_input_field.h"
#include "shared/widgets/text_label.h"

#include <QCoro/QCoroFuture>
#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace kesto {

namespace {

const QColor movementIn(0xFF4CAF50);
const QColor movementOut(0xFFF44336);

class Glyph : public QWidget {
public:
    Glyph(AppIcon icon, const QColor& color, QWidget* parent) : QWidget(parent), m_icon(icon), m_color(color) {
        setFixedSize(30, 30);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        paintAppIcon(p, m_icon, QRectF(rect()), m_color, 2.0);
    }

private:
    AppIcon m_icon;
    QColor m_color;
};

QWidget* movementCard(const StockMovement& m) {
    const bool in = m.type() == QStringLiteral("in");
    const QColor color = in ? movementIn : movementOut;
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    row->addWidget(new Glyph(in ? AppIcon::AddCircle : AppIcon::RemoveCircle, color, content));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = new TextLabel(m.notes() ? *m.notes() : tx(in ? "stock_in" : "stock_out"), 14, QFont::DemiBold,
                                TextLabel::Tone::Primary, content);
    title->setObjectName(QStringLiteral("movementTitle"));
    title->setElided(true);
    auto* date = new TextLabel(m.movementDate(), 12, QFont::Normal, TextLabel::Tone::Secondary, content);
    date->setObjectName(QStringLiteral("movementDate"));
    texts->addWidget(title);
    texts->addWidget(date);
    row->addLayout(texts, 1);
    auto* quantity = new TextLabel((in ? QStringLiteral("+") : QStringLiteral("-")) + wholeNumberText(m.quantity()), 16,
                                   QFont::Bold, TextLabel::Tone::Primary, content);
    quantity->setObjectName(QStringLiteral("movementQuantity"));
    quantity->setColor(color);
    quantity->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    quantity->setMinimumWidth(80);
    row->addWidget(quantity);
    return content;
}

}  // namespace

InventoryItemDetailScreen::InventoryItemDetailScreen(CellContainer& cells, QString id, QWidget* parent)
    : QWidget(parent), m_cells(cells), m_id(std::move(id)) {
    setObjectName(QStringLiteral("InventoryItemDetailScreen"));
    m_header = new ScreenHeader(this);
    m_header->setBackVisible(true);
    connect(m_header, &ScreenHeader::backClicked, this, [this] { m_cells.read(routerProvider)->pop(); });
    m_action = new IconButton(AppIcon::Pencil, m_header);
    m_action->setObjectName(QStringLiteral("editItemButton"));
    m_header->addAction(m_action);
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

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(8, 0, 8, 8);
    column->setSpacing(0);

    auto* cardBody = new QWidget;
    auto* card = new QVBoxLayout(cardBody);
    card->setContentsMargins(0, 0, 0, 0);
    card->setSpacing(14);
    auto* top = new QHBoxLayout;
    top->setSpacing(18);
    m_tileSlot = new QWidget(cardBody);
    m_tileSlot->setFixedSize(60, 60);
    new QHBoxLayout(m_tileSlot);
    m_tileSlot->layout()->setContentsMargins(0, 0, 0, 0);
    top->addWidget(m_tileSlot, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    m_name = new TextLabel({}, 20, QFont::Bold, TextLabel::Tone::Primary, cardBody);
    m_name->setObjectName(QStringLiteral("itemName"));
    m_name->setWordWrap(true);
    m_category = new TextLabel({}, 13, QFont::Normal, TextLabel::Tone::Secondary, cardBody);
    m_category->setObjectName(QStringLiteral("itemCategory"));
    m_code = new TextLabel({}, 13, QFont::Normal, TextLabel::Tone::Secondary, cardBody);
    m_code->setObjectName(QStringLiteral("itemCode"));
    m_code->setTextInteractionFlags(Qt::TextSelectableByMouse);
    texts->addWidget(m_name);
    texts->addWidget(m_category);
    texts->addWidget(m_code);
    top->addLayout(texts, 1);
    card->addLayout(top);
    auto* divider = new Divider(cardBody);
    card->addWidget(divider);

    auto* figures = new QHBoxLayout;
    figures->setSpacing(24);
    auto* priceColumn = new QVBoxLayout;
    priceColumn->setSpacing(4);
    m_priceLabel = new TextLabel({}, 13, QFont::Medium, TextLabel::Tone::Secondary, cardBody);
    m_price = new TextLabel({}, 24, QFont::Bold, TextLabel::Tone::Primary, cardBody);
    m_price->setObjectName(QStringLiteral("itemPrice"));
    m_priceField = new TextInputField({}, std::nullopt, cardBody);
    m_priceField->setObjectName(QStringLiteral("priceField"));
    m_priceField->setNumeric(true);
    m_priceField->setCaptionVisible(false);
    priceColumn->addWidget(m_priceLabel);
    priceColumn->addWidget(m_price);
    priceColumn->addWidget(m_priceField);
    figures->addLayout(priceColumn, 1);
    m_stockColumn = new QWidget(cardBody);
    auto* stockColumn = new QVBoxLayout(m_stockColumn);
    stockColumn->setContentsMargins(0, 0, 0, 0);
    stockColumn->setSpacing(4);
    m_stockLabel = new TextLabel({}, 13, QFont::Medium, TextLabel::Tone::Secondary, m_stockColumn);
    m_stock = new TextLabel({}, 24, QFont::Bold, TextLabel::Tone::Primary, m_stockColumn);
    m_stock->setObjectName(QStringLiteral("itemStock"));
    m_quantityField = new TextInputField({}, std::nullopt, m_stockColumn);
    m_quantityField->setObjectName(QStringLiteral("quantityField"));
    m_quantityField->setNumeric(true);
    m_quantityField->setCaptionVisible(false);
    for (TextLabel* l : {m_stockLabel, m_stock}) l->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    stockColumn->addWidget(m_stockLabel);
    stockColumn->addWidget(m_stock);
    stockColumn->addWidget(m_quantityField);
    figures->addWidget(m_stockColumn, 1);
    card->addLayout(figures);
    auto* header = new NeumorphicBox(cardBody, content);
    header->setInsets(QMargins(20, 18, 20, 18));
    column->addWidget(header);
    column->addSpacing(12);

    m_movementsTitle = new TextLabel({}, 17, QFont::Bold, TextLabel::Tone::Primary, content);
    auto* titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(NeumorphicBox::shadowMargin + 4, 0, NeumorphicBox::shadowMargin + 4, 0);
    titleRow->addWidget(m_movementsTitle);
    column->addLayout(titleRow);
    m_movements = new CardList;
    m_movementsBody = new StateStack(m_movements);
    column->addWidget(m_movementsBody, 1);

    auto* centred = new QWidget;
    auto* centring = new QHBoxLayout(centred);
    centring->setContentsMargins(16, 0, 16, 0);
    content->setMaximumWidth(960);
    centring->addWidget(content);
    m_body = new StateStack(centred);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(m_header);
    outer->addWidget(m_body, 1);

    for (TextInputField* f : {m_priceField, m_quantityField})
        connect(f->lineEdit(), &QLineEdit::returnPressed, this, [this] { saveChanges(); });
    m_cells.listen(currentCompanyProvider, this, [this](const auto&) { companyChanged(); });
    // Live: a sale or bill posted while the detail is open shows in its stock at once.
    m_cells.listen(inventoryItemProvider(m_id), this, [this](const auto&) { productChanged(); });
    m_cells.listen(stockMovementsProvider(m_id), this, [this](const auto&) { movementsChanged(); });
    connect(&AppLocalization::instance(), &AppLocalization::languageChanged, this, &InventoryItemDetailScreen::retranslate);
    retranslate();
}

InventoryItemDetailScreen::~InventoryItemDetailScreen() { *m_alive = false; }

QString InventoryItemDetailScreen::priceText() const { return m_price->fullText(); }
QString InventoryItemDetailScreen::stockText() const { return m_stock->fullText(); }
QString InventoryItemDetailScreen::categoryText() const { return m_category->fullText(); }
bool InventoryItemDetailScreen::stockShown() const { return m_stockColumn->isVisibleTo(this); }

void InventoryItemDetailScreen::retranslate() {
    setLayoutDirection(textDirection());
    m_header->setTitle(tx("product_details"));
    m_priceLabel->setText(tx("selling_price"));
    m_stockLabel->setText(tx("in_stock"));
    m_priceField->setLabel(tx("selling_price"));
    m_quantityField->setLabel(tx("in_stock"));
    m_movementsTitle->setText(tx("stock_movements"));
    companyChanged();
    movementsChanged();
}

void InventoryItemDetailScreen::companyChanged() {
    const auto company = m_cells.read(currentCompanyProvider);
    m_companyKnown = false;
    if (company.hasError()) {
        m_body->showMessage(tx("error") + QStringLiteral(": ") + failureText(company.error()));
        return;
    }
    if (!company.hasValue()) {
        m_body->showBusy();
        return;
    }
    // Reached from a company's list only; without one there is no currency to show.
    if (!company.value()) {
        m_body->showMessage(tx("no_business_found"));
        return;
    }
    m_companyKnown = true;
    m_currency = company.value()->baseCurrency();
    productChanged();
}

void InventoryItemDetailScreen::productChanged() {
    if (!m_companyKnown) return;
    const auto product = m_cells.read(inventoryItemProvider(m_id));
    if (product.hasError()) {
        m_product.reset();
        m_body->showMessage(tx("error") + QStringLiteral(": ") + failureText(product.error()));
        return;
    }
    if (!product.hasValue()) {
        m_body->showBusy();
        return;
    }
    m_product = product.value();
    showProduct();
    m_body->showContent();
    movementsChanged();
}

void InventoryItemDetailScreen::showProduct() {
    if (!m_product) return;
    const Product& p = *m_product;
    delete m_tileSlot->findChild<IconTile*>();
    m_tileSlot->layout()->addWidget(new IconTile(itemTypeIcon(p.type()), itemTypeColor(p.type()), 60, m_tileSlot));
    m_name->setText(p.name());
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
        m_editBase = p;
    }
    m_price->setVisible(!m_editing);
    m_priceField->setVisible(m_editing);
    const bool quantityEditable = m_editing && p.isInventory();
    m_stock->setVisible(!quantityEditable);
    m_quantityField->setVisible(quantityEditable);
    m_action->setAppIcon(m_editing ? AppIcon::Check : AppIcon::Pencil);
    m_action->setToolTip(tx(m_editing ? "save" : "edit"));
    m_action->setAccessibleName(m_action->toolTip());
}

void InventoryItemDetailScreen::movementsChanged() {
    const auto movements = m_cells.read(stockMovementsProvider(m_id));
    if (movements.hasError()) {
        m_movementsBody->showMessage(tx("error") + QStringLiteral(": ") + failureText(movements.error()));
        return;
    }
    if (!movements.hasValue()) {
        m_movementsBody->showBusy();
        return;
    }
    const QList<StockMovement>& rows = movements.value();
    m_movements->setRecords(rows, [](const StockMovement& m) { return m.id(); },
                            [](const StockMovement& m) { return new CardRow(movementCard(m), m.id()); });
    // Stock that no movement explains is the opening stock the item was created with.
    if (rows.isEmpty() && m_product && m_product->quantityOnHand() != 0)
        m_movementsBody->showMessage(tx("opening_stock") + QStringLiteral(": ") + wholeNumberText(m_product->quantityOnHand()));
    else if (rows.isEmpty())
        m_movementsBody->showMessage(tx("no_stock_history"));
    else
        m_movementsBody->showContent();
}

QCoro::Task<> InventoryItemDetailScreen::saveChanges() {
    // One save at a time; a second press while it runs is ignored.
    if (m_saving || !m_editing || !m_product || !m_editBase) co_return;
    m_saving = true;
    const auto alive = m_alive;
    CellContainer* cells = &m_cells;
    const QString id = m_id;
    // Compared with what the fields were filled from: an untouched field is not written, so
    // neither display rounding nor a stock that moved meanwhile (a sale) is written back.
    const ItemEditValues values = itemEditValues(*m_editBase, m_priceField->text(), m_quantityField->text());
    try {
        const QFuture<void> saved =
            cells->read(inventoryRepositoryProvider)->updateProduct(id, values.quantityToWrite(), values.priceToWrite());
        co_await saved;
    } catch (...) {
        // The screen stays in editing with what was typed.
        const QString text = failureText(std::current_exception());
        qWarning().noquote() << "[InventoryItemDetail] save failed:" << text;
        if (!*alive) co_return;
        m_saving = false;
        SnackBar::show(this, text, SnackBar::Kind::Error);
        co_return;
    }
    if (!*alive) co_return;
    m_saving = false;
    m_editing = false;
    showProduct();
}

}  // namespace kesto
