#include "features/invoices/widgets/invoice_item_card.h"

#include "core/localization/app_localization.h"
#include "core/theme/neumorphic_box.h"
#include "core/utils/amount_parser.h"
#include "core/utils/currency_utils.h"
#include "features/invoices/widgets/invoice_status_style.h"
#include "shared/widgets/icon_button.h"
#include "shared/widgets/line_item_card.h"
#include "shared/widgets/text_input_field.h"
#include "shared/widgets/text_label.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kesto {

namespace {

QString typeCaption(const QString& type) { return QString(type).replace(QLatin1Char('_'), QLatin1Char(' ')).toUpper(); }

// A field's number; text that does not read as one counts as 0.
double numberOf(const QString& text) { return parseAmount(text).value_or(0.0); }

// Whether the card may show the field's text as the number it counts with: an empty field
// (which counts 0) or any number the books hold. Anything else stays as typed.
bool readsAsTyped(const QString& text) {
    return readNumber(text, {.negativeAllowed = true, .whenEmpty = 0.0}).ok();
}

}  // namespace

InvoiceItemCard::InvoiceItemCard(const InvoiceFormItem& item, const QString& currency, QWidget* parent)
    : LineItemCard(AppIcon::RemoveCircle, invoiceStyle::cancelRed(), 34, parent), m_item(item), m_currency(currency) {
    setObjectName(QStringLiteral("invoiceItemCard"));
    QWidget* content = card()->child();
    m_name = name();
    m_name->setText(item.product.name());
    m_type = detail();
    m_type->setText(typeCaption(item.product.type()));
    m_type->setObjectName(QStringLiteral("itemType"));
    m_type->setPixelSize(11);
    m_type->setWeight(QFont::DemiBold);
    m_remove = removeButton();

    auto* figures = new QHBoxLayout;
    figures->setSpacing(0);
    m_quantity = new TextInputField({}, std::nullopt, content);
    m_quantity->setObjectName(QStringLiteral("quantityField"));
    m_quantity->setNumeric(true);
    m_price = new TextInputField({}, std::nullopt, content);
    m_price->setObjectName(QStringLiteral("priceField"));
    m_price->setNumeric(true);
    auto* totals = new QVBoxLayout;
    totals->setSpacing(2);
    totals->setContentsMargins(8, 0, 4, 0);
    m_totalCaption = new TextLabel({}, 12, QFont::Normal, TextLabel::Tone::Secondary, content);
    m_totalCaption->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    m_total = new TextLabel({}, 15, QFont::Bold, TextLabel::Tone::Primary, content);
    m_total->setObjectName(QStringLiteral("lineTotal"));
    m_total->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    totals->addStretch(1);
    totals->addWidget(m_totalCaption);
    totals->addWidget(m_total);
    totals->addStretch(1);
    figures->addWidget(m_quantity, 2);
    figures->addWidget(m_price, 3);
    figures->addLayout(totals, 3);
    body()->addLayout(figures);
    card()->setInsets(QMargins(16, 12, 12, 8));

    connect(m_remove, &QToolButton::clicked, this, &InvoiceItemCard::removeClicked);
    connect(m_quantity->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& t) {
        m_quantity->setError({});
        emit quantityEdited(numberOf(t));
    });
    connect(m_price->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& t) {
        m_price->setError({});
        emit priceEdited(numberOf(t));
    });
    // Leaving a field shows the value the card counts with (an emptied field reads 0.0); a text
    // that is no number stays as typed, with why, and the save refuses it.
    auto leave = [](TextInputField* field, double counted) {
        if (readsAsTyped(field->text())) field->setText(invoiceForm::plainDecimalText(counted));
        else field->setError(tx(readNumber(field->text()).error));
    };
    connect(m_quantity->lineEdit(), &QLineEdit::editingFinished, this, [this, leave] { leave(m_quantity, m_item.quantity); });
    connect(m_price->lineEdit(), &QLineEdit::editingFinished, this, [this, leave] { leave(m_price, m_item.unitPrice); });
    retranslate();
    show(item);
}

void InvoiceItemCard::show(const InvoiceFormItem& item) {
    m_item = item;
    // A field being typed in keeps its text, and so does one holding a refused text until it
    // is mended: the save shows why.
    auto refill = [](TextInputField* field, double value) {
        if (field->lineEdit()->hasFocus() || !readsAsTyped(field->text())) return;
        field->setText(invoiceForm::plainDecimalText(value));
    };
    refill(m_quantity, item.quantity);
    refill(m_price, item.unitPrice);
    m_total->setText(lineTotalText());
}

void InvoiceItemCard::setCurrency(const QString& currency) {
    m_currency = currency;
    m_total->setText(lineTotalText());
}

QString InvoiceItemCard::lineTotalText() const {
    return CurrencyUtils::formatPlain(m_currency, invoiceForm::lineTotal(m_item));
}

bool InvoiceItemCard::checkFields() {
    // An emptied field counts 0: a quantity of nothing is refused, a price of nothing is free.
    const NumberReading quantity = readLineQuantity(m_quantity->text(), m_item.unitPrice, 0.0);
    const NumberReading price = readUnitPrice(m_price->text(), m_item.quantity, 0.0);
    m_quantity->setError(quantity.ok() ? QString() : tx(quantity.error));
    m_price->setError(price.ok() ? QString() : tx(price.error));
    return quantity.ok() && price.ok();
}

void InvoiceItemCard::retranslate() {
    m_quantity->setLabel(tx("qty"));
    m_price->setLabel(tx("price"));
    m_totalCaption->setText(tx("total"));
    m_remove->setToolTip(tx("remove"));
    m_remove->setAccessibleName(tx("remove"));
}

}  // namespace kesto
